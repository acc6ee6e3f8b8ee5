/*
 * Filters, shortens or flattens HTML in a single forward pass each, without building a tree.
 * safeHtml, htmlExcerpt and htmlPlainText share one scanner: markupAt decides whether a "<" begins
 * markup and where that ends, and a "<" it rejects is treated as text. safeHtml writes its tags
 * anew from an allowed list, while htmlExcerpt copies tags as they stand, so filtering is left to
 * safeHtml. Both keep a stack of open element names, which closeTo and closeAll unwind so that the
 * output ends with its elements closed.
 */
#include "core/safe_html.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/html_entity.h"
#include "core/text_util.h"

namespace fl {
namespace {

// Deeper nesting is dropped: nothing a message needs, and every layout step pays for it.
constexpr std::size_t kMaxOpen = 64;

// attributes is a view into the scanned HTML, so a Tag must not outlive that text.
struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::string_view attributes; // between the name and ">"
    std::size_t end = 0;         // just behind ">"
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The digits are needed for tags such as h1 and for entity names such as frac12.
bool isHtmlNameChar(char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// Compares exactly, so name has to be in lower case already, as readTag delivers it.
bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that have no closing tag. On the stack of open elements they would make closeAll write
// one, such as "</img>".
bool isVoid(std::string_view name) {
    return oneOf(
        name, {"br", "img", "hr", "meta", "link", "input", "wbr", "col", "area", "base", "source"});
}

bool startsLine(std::string_view name) {
    return oneOf(name, {"br", "p", "li", "div", "tr"});
}

// A comment, a declaration or a processing instruction at html[at]: where it ends, else 0.
std::size_t markupDeclarationEnd(std::string_view html, std::size_t at) {
    // Comments are tested first because they also begin with "<!" but may contain ">": "<!-- a > b
    // -->" must not end at the first one. An unclosed comment or declaration takes the rest of the
    // text with it. Every real end lies behind at, so 0 is free to mean that there is none.
    if (html.substr(at, 4) == "<!--") {
        const std::size_t end = html.find("-->", at + 4);
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    if (html.substr(at, 2) == "<!" || html.substr(at, 2) == "<?") {
        const std::size_t end = html.find('>', at + 2);
        return end == std::string_view::npos ? html.size() : end + 1;
    }
    return 0;
}

// The tag at html[at] ("<"); nothing when the "<" starts no tag and is text.
std::optional<Tag> readTag(std::string_view html, std::size_t at) {
    std::size_t i = at + 1;
    Tag tag;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // A letter must follow directly, so the "<" in "a < b" or "<3" stays text.
    if (i >= html.size() || !isLetter(html[i]))
        return std::nullopt;
    const std::size_t nameStart = i;
    while (i < html.size() && isHtmlNameChar(html[i]))
        ++i;
    tag.name = lower(html.substr(nameStart, i - nameStart));
    const std::size_t attributesStart = i;
    // Holds the quote character while inside a quoted value, where ">" does not end the tag:
    // title="a>b" is read as one attribute. A quote that is never closed runs to the end of the
    // text, and the "<" then counts as text.
    char quote = 0;
    for (; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag.attributes = html.substr(attributesStart, i - attributesStart);
            tag.end = i + 1;
            return tag;
        }
    }
    return std::nullopt; // never closed: the rest is text
}

// What a "<" at html[at] begins when it is not text: where that ends, and the tag it is (none
// for a comment, a declaration or a processing instruction, which are passed over).
struct Markup {
    std::size_t end = 0;
    std::optional<Tag> tag;
};

std::optional<Markup> markupAt(std::string_view html, std::size_t at) {
    if (const std::size_t end = markupDeclarationEnd(html, at))
        return Markup{end, std::nullopt};
    std::optional<Tag> tag = readTag(html, at);
    if (!tag)
        return std::nullopt;
    const std::size_t end = tag->end;
    return Markup{end, std::move(tag)};
}

// The value of one attribute as written (entities unread), or nothing.
std::optional<std::string_view> attribute(std::string_view attributes, std::string_view wanted) {
    std::size_t i = 0;
    while (i < attributes.size()) {
        while (i < attributes.size() && (isSpace(attributes[i]) || attributes[i] == '/'))
            ++i;
        const std::size_t nameStart = i;
        while (i < attributes.size() && !isSpace(attributes[i]) && attributes[i] != '=' &&
               attributes[i] != '/')
            ++i;
        const std::string name = lower(attributes.substr(nameStart, i - nameStart));
        while (i < attributes.size() && isSpace(attributes[i]))
            ++i;
        std::string_view value;
        if (i < attributes.size() && attributes[i] == '=') {
            ++i;
            while (i < attributes.size() && isSpace(attributes[i]))
                ++i;
            if (i < attributes.size() && (attributes[i] == '"' || attributes[i] == '\'')) {
                const char quote = attributes[i++];
                // Without a closing quote the value runs to the end. i may then land one past the
                // size, which the bounds tests that follow allow for.
                const std::size_t end = std::min(attributes.find(quote, i), attributes.size());
                value = attributes.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t start = i;
                while (i < attributes.size() && !isSpace(attributes[i]))
                    ++i;
                value = attributes.substr(start, i - start);
            }
        }
        if (!name.empty() && name == wanted)
            return value;
        if (name.empty() && i < attributes.size())
            ++i; // a stray "=" or "/"
    }
    return std::nullopt;
}

// An entity worth keeping: one that names a character, or a named one the reader may know.
std::size_t keptEntityLength(std::string_view html, std::size_t at) {
    const HtmlEntity entity = htmlEntityAt(html, at);
    if (entity.length == 0)
        return 0;
    if (entity.c != 0)
        return entity.length;
    const std::string_view body = html.substr(at + 1, entity.length - 2);
    return !body.empty() && std::all_of(body.begin(), body.end(), isHtmlNameChar) &&
                   isLetter(body[0])
               ? entity.length
               : 0;
}

// Text with its entities kept, for element content or a double-quoted attribute.
void appendEscaped(std::string& out, std::string_view text, bool attributeValue) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&') {
            // Keeping a whole entity prevents double escaping: "&amp;" would otherwise become
            // "&amp;amp;".
            const std::size_t length = keptEntityLength(text, i);
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length - 1;
            } else {
                out += "&amp;";
            }
        } else if (c == '<') {
            out += "&lt;";
        } else if (attributeValue && c == '"') {
            out += "&quot;";
        } else if (attributeValue && c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
}

// Builds the complete opening tag with href as its only attribute, or returns nothing when the
// address does not begin with one of the two accepted prefixes.
std::optional<std::string> safeLink(std::string_view attributes) {
    const std::optional<std::string_view> href = attribute(attributes, "href");
    if (!href)
        return std::nullopt;
    const std::string address = trim(*href);
    const std::string start = lower(std::string_view(address).substr(0, 8));
    if (!startsWith(start, "go:") && !startsWith(start, "https://"))
        return std::nullopt;
    std::string out = "<a href=\"";
    appendEscaped(out, address, true);
    out += "\">";
    return out;
}

// Where the content of a dropped element such as script ends: behind its closing tag.
std::size_t skipContent(std::string_view html, std::size_t from, std::string_view name) {
    for (std::size_t i = html.find('<', from); i != std::string_view::npos;
         i = html.find('<', i + 1)) {
        const std::optional<Tag> tag = readTag(html, i);
        if (tag && tag->closing && tag->name == name)
            return tag->end;
    }
    return html.size();
}

// Encodes one code point in one to four bytes: U+20AC is below 0x10000 and gives e2 82 ac. The
// range is not checked here, so c has to be a valid code point.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

// Writes the closing tags innermost first, the reverse of the order in which the elements were
// opened.
void closeAll(std::string& out, std::vector<std::string>& open) {
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out += "</" + *it + ">";
    open.clear();
}

// Closes name and everything opened inside it; false when it is not open.
bool closeTo(std::string& out, std::vector<std::string>& open, std::string_view name, bool write) {
    const auto found = std::find(open.rbegin(), open.rend(), name);
    if (found == open.rend())
        return false;
    // found counts from the top of the stack. With p, b, i open and b to close, it is 1 from the
    // top, keep becomes 3 − 1 − 1 = 1, and i and b are popped while p stays.
    const std::size_t keep = open.size() - 1 - std::size_t(found - open.rbegin());
    while (open.size() > keep) {
        // safeHtml lets the tags be written here. htmlExcerpt has already copied the closing tag
        // from its source and only needs the stack brought up to date.
        if (write)
            out += "</" + open.back() + ">";
        open.pop_back();
    }
    return true;
}

// Whether anything but white space and markup follows html[from]; after a few kilobytes of
// markup it is taken that something does.
bool textFollows(std::string_view html, std::size_t from) {
    std::size_t i = from;
    while (i < html.size()) {
        // Bounds the look ahead, so a long tail of empty markup is not scanned to its end.
        if (i - from > 4096)
            return true;
        if (isSpace(html[i])) {
            ++i;
            continue;
        }
        if (html[i] != '<')
            return true;
        const std::optional<Markup> markup = markupAt(html, i);
        if (!markup)
            return true;
        i = markup->end;
    }
    return false;
}

// " …" behind the last text, inside the elements that close after it.
void markLineCut(std::string& out) {
    std::size_t at = out.size();
    while (at > 0) {
        if (isSpace(out[at - 1])) {
            --at;
            continue;
        }
        const std::size_t open = out.rfind('<', at - 1);
        if (out[at - 1] != '>' || open == std::string::npos || out.compare(open, 2, "</") != 0)
            break;
        at = open;
    }
    std::size_t textEnd = at;
    while (textEnd > 0 && isSpace(out[textEnd - 1]))
        --textEnd;
    out.replace(textEnd, at - textEnd, " …");
}

} // namespace

std::string safeHtml(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < html.size()) {
        // Everything up to the next "<" or "&" is copied in one go, as only these two need a
        // decision in element content.
        const std::size_t next = std::min(html.find_first_of("<&", i), html.size());
        out.append(html.substr(i, next - i));
        i = next;
        if (i >= html.size())
            break;
        if (html[i] == '&') {
            const std::size_t length = keptEntityLength(html, i);
            if (length > 0)
                out.append(html.substr(i, length));
            else
                out += "&amp;";
            // A bare "&" has length 0 but must still move i on by one, or the loop would never
            // end.
            i += std::max<std::size_t>(1, length);
            continue;
        }
        const std::optional<Markup> markup = markupAt(html, i);
        if (!markup) {
            out += "&lt;";
            ++i;
            continue;
        }
        // Moved on before the tag is judged, so each continue below drops the tag simply by
        // writing nothing.
        i = markup->end;
        if (!markup->tag)
            continue;
        const Tag& tag = *markup->tag;
        const std::string& name = tag.name;
        // For these four the content is no text for a reader, so it goes too. Other tags that are
        // not allowed lose only the tag itself.
        if (!tag.closing && oneOf(name, {"script", "style", "head", "title"})) {
            i = skipContent(html, i, name);
            continue;
        }
        if (!oneOf(name, {"b", "strong", "i", "em", "br", "p", "ul", "ol", "li", "a"}))
            continue;
        if (name == "br") {
            // br never enters the stack, as it has nothing to close.
            if (!tag.closing)
                out += "<br>";
            continue;
        }
        // Handled before the depth limit, so elements can still be closed when the stack is full.
        // Closing an outer element closes the inner ones first, and a closing tag with no open
        // partner is dropped.
        if (tag.closing) {
            closeTo(out, open, name, true);
            continue;
        }
        if (open.size() >= kMaxOpen)
            continue;
        if (name == "a") {
            const std::optional<std::string> link = safeLink(tag.attributes);
            // A refused link is not pushed, and its text goes on as ordinary text.
            if (!link)
                continue;
            out += *link;
        } else {
            // Written from the name alone, which is how all the attributes disappear.
            out += "<" + name + ">";
        }
        open.push_back(name);
    }
    closeAll(out, open);
    return out;
}

HtmlExcerpt htmlExcerpt(std::string_view html, std::size_t maxChars, int maxLines) {
    HtmlExcerpt result;
    std::string& out = result.html;
    std::vector<std::string> open;
    std::size_t chars = 0;
    int lines = 1;
    // Carried across tags, so blanks on both sides of a tag count as one character, like any other
    // run of white space.
    bool inSpace = false;
    std::size_t runStart = 0;                  // where the text since the last tag begins
    std::size_t lastSpace = std::string::npos; // in out, within that text
    std::size_t charsAtSpace = 0;
    // A limit on the output that grows with the text allowed: 100 characters give 16 · 100 + 1024
    // = 2624 bytes.
    const std::size_t maxBytes = 16 * maxChars + 1024;
    std::size_t i = 0;
    // Goes back to the last space if fewer than 30 characters follow it, otherwise cuts inside the
    // word. With a limit of 10, "Hello wonderful" stops after "Hello wond"; the count at the space
    // was 6, 10 − 6 = 4, and "Hello…" remains. lastSpace and runStart both lie behind the last
    // tag, so shortening never removes part of one.
    const auto endWithCut = [&] {
        if (lastSpace != std::string::npos && chars - charsAtSpace < 30)
            out.resize(lastSpace);
        while (out.size() > runStart && isSpace(out.back()))
            out.pop_back();
        out += "…";
        result.cut = true;
    };
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (const std::optional<Markup> markup = markupAt(html, i)) {
                if (!markup->tag) {
                    i = markup->end;
                    continue;
                }
                const Tag& tag = *markup->tag;
                // Markup without text counts too, or empty elements could fill megabytes.
                const bool full = out.size() >= maxBytes;
                if (full || (!tag.closing && startsLine(tag.name) && chars > 0)) {
                    if (full || lines >= maxLines) {
                        // Only text that is really left out makes a cut; trailing empty markup
                        // ends the excerpt without a mark.
                        if (textFollows(html, i)) {
                            markLineCut(out);
                            result.cut = true;
                        }
                        break;
                    }
                    ++lines;
                }
                out.append(html.substr(i, tag.end - i));
                if (tag.closing)
                    closeTo(out, open, tag.name, false);
                else if (!isVoid(tag.name))
                    open.push_back(tag.name);
                i = tag.end;
                runStart = out.size();
                // A space before this tag may no longer serve as a cut point, since cutting there
                // would remove the tag while the stack still reflects it.
                lastSpace = std::string::npos;
                continue;
            }
        }
        // One character of text: a byte, a whole UTF-8 sequence or an entity.
        std::size_t length = 1;
        if (c == '&')
            length = std::max<std::size_t>(1, htmlEntityAt(html, i).length);
        else
            while (i + length < html.size() &&
                   (static_cast<unsigned char>(html[i + length]) & 0xc0) == 0x80)
                ++length;
        const bool space = isSpace(c);
        if (!(space && inSpace)) {
            // Tested only when another character is due, so text of exactly maxChars characters is
            // not cut.
            if (chars >= maxChars) {
                endWithCut();
                break;
            }
            ++chars;
        }
        if (space) {
            lastSpace = out.size();
            charsAtSpace = chars;
        }
        inSpace = space;
        out.append(html.substr(i, length));
        i += length;
    }
    // Each way out of the loop comes here, so elements still open are closed whether or not the
    // text was cut.
    closeAll(out, open);
    return result;
}

std::string htmlPlainText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    // A space is held back until a visible character follows, so none is written before a line
    // break or at the end.
    bool pendingSpace = false;
    // br always adds a line, so two in a row leave an empty one. Block tags add one only when the
    // current line has content: "<p>a</p><p>b</p>" gives a and b on neighbouring lines.
    const auto newLine = [&](bool always) {
        if (always || (!out.empty() && out.back() != '\n'))
            out += '\n';
        pendingSpace = false;
    };
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (const std::optional<Markup> markup = markupAt(html, i)) {
                i = markup->end;
                const std::optional<Tag>& tag = markup->tag;
                if (!tag)
                    continue;
                if (!tag->closing && oneOf(tag->name, {"script", "style", "head", "title"}))
                    i = skipContent(html, i, tag->name);
                else if (tag->name == "br" && !tag->closing)
                    newLine(true);
                else if (oneOf(tag->name, {"p", "div", "ul", "ol", "li", "tr", "h1", "h2", "h3",
                                           "h4", "h5", "h6"}))
                    newLine(false);
                if (tag->name == "li" && !tag->closing)
                    out += "• ";
                continue;
            }
        }
        if (isSpace(c)) {
            // No space is due at the start, after a line break or after another space, so "<li> a"
            // gives "• a" with a single blank.
            pendingSpace = !out.empty() && out.back() != '\n' && out.back() != ' ';
            ++i;
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        if (c == '&') {
            // A no-break space becomes a plain one but bypasses pendingSpace, so several in a row
            // are all kept. An entity without a known character falls through and is copied as
            // written.
            if (const HtmlEntity entity = htmlEntityAt(html, i); entity.c != 0) {
                appendUtf8(out, entity.c == U'\u00a0' ? U' ' : entity.c);
                i += entity.length;
                continue;
            }
        }
        out += c;
        ++i;
    }
    // Removes the line break left by the last closing block tag, along with trailing blanks.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace fl
