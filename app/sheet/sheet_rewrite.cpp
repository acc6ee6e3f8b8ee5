/*
 * Rewrites sheet HTML by searching its text, mostly turning divs marked by a class word into
 * tables with inline attributes. findDivByClass locates a block, divEnd finds its matching close,
 * and blockOf or wrapBlocks cut out or replace it; the class-based passes build on these.
 * resolveSpoilers picks which spoiler content stays and then runs rewriteBoxes, whose last pass
 * makes the step tables. layoutRewrites is a separate chain for formula tables and colour
 * swatches, and its order matters because its passes match exact tags. Colours are read from
 * fl::palette() during the call, so the result carries the palette of that moment.
 */
#include "sheet/sheet_rewrite.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include <QByteArray>

#include "core/palette.h"
#include "sheet/figure_tags.h"
#include "sheet/formula_spaces.h"
#include "sheet/text_splice.h"

namespace app {

namespace {

constexpr std::string_view kDivOpen = "<div";
constexpr std::string_view kDivClose = "</div>";
constexpr std::string_view kClassAttr = "class=\"";

// inner is a view into the HTML the block was found in, so it is valid only until that string
// changes.
struct Block {
    std::size_t end = 0;    // just after the closing tag (or the text's end)
    std::string_view inner; // content between the opening tag and its "</div>"
};

// For "<div class="card">ab</div>" the content starts at 18 and divEnd gives 26. The last 6
// characters are the closing tag, so inner is the 2 characters from 18 to 20.
Block blockOf(const std::string& html, const DivMatch& m) {
    Block b;
    b.end = divEnd(html, m.start);
    std::size_t innerEnd = b.end;
    // An unclosed block (never written by the engine) keeps everything to the end as content.
    if (b.end >= m.contentStart + kDivClose.size() &&
        std::string_view(html).substr(b.end - kDivClose.size(), kDivClose.size()) == kDivClose)
        innerEnd = b.end - kDivClose.size();
    b.inner = std::string_view(html).substr(m.contentStart, innerEnd - m.contentStart);
    return b;
}

std::string q(const std::string& value) {
    return "\"" + value + "\"";
}

// Replaces the block by head + inner + tail and returns where its inner HTML now starts.
std::size_t wrapBlock(std::string& html, const DivMatch& m, const std::string& head,
                      const std::string& tail) {
    const Block b = blockOf(html, m);
    // The new text is built in full before html is touched, because b.inner points into html.
    std::string replacement = head;
    replacement.append(b.inner);
    replacement += tail;
    html.replace(m.start, b.end - m.start, replacement);
    // Going on from the inner HTML, not from behind the block, lets the caller find blocks of the
    // same class nested in this one.
    return m.start + head.size();
}

// Where the block opened at each "<div" closes (its "</div>"), when every one is closed and
// every opening tag ends before another tag starts; empty otherwise. A stray "</div>" that
// closes nothing is passed over, as divEnd passes it over.
std::vector<std::pair<std::size_t, std::size_t>> pairedDivs(const std::string& html) {
    // Pairs stand in the order of their opening tags, which wrapBlocks relies on.
    // "<div><div></div></div>" gives (0, 16) and (5, 10).
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> open; // indices into pairs
    // Each search goes on from where it found the last, so the text is read once.
    std::size_t opening = html.find(kDivOpen);
    std::size_t closing = html.find(kDivClose);
    while (opening != std::string::npos || closing != std::string::npos) {
        // npos is the largest value, so once one kind of tag has run out the other is taken.
        if (opening < closing) {
            const std::size_t gt = html.find('>', opening);
            // A "<" before the tag's ">" means the tag cannot be read simply, for example when an
            // attribute value holds markup. The empty result sends wrapBlocks to its slower way.
            if (gt == std::string::npos || html.find('<', opening + 1) < gt)
                return {};
            open.push_back(pairs.size());
            pairs.emplace_back(opening, std::string::npos);
            opening = html.find(kDivOpen, opening + kDivOpen.size());
        } else {
            if (!open.empty()) {
                pairs[open.back()].second = closing;
                open.pop_back();
            }
            closing = html.find(kDivClose, closing + kDivClose.size());
        }
    }
    // A block left open makes the whole list useless, not just its own entry.
    if (!open.empty())
        pairs.clear();
    return pairs;
}

// Every block with the class word with its opening tag replaced by the head `headOf` gives and
// its closing tag by `tail`, blocks inside such blocks as well, as wrapBlock does one at a time.
// Built once, left to right, where the blocks pair up as written; one at a time otherwise, so
// that unclosed text comes out as it always has.
std::string wrapBlocks(std::string html, const std::string& word,
                       const std::function<std::string(const DivMatch&)>& headOf,
                       const std::string& tail) {
    // Searches again after each replacement, in the text as it then stands. It handles unclosed
    // blocks because blockOf treats the end of the text as their end.
    const auto oneByOne = [&](std::string text) {
        std::size_t pos = 0;
        for (DivMatch m; (m = findDivByClass(text, pos, word)).found;)
            pos = wrapBlock(text, m, headOf(m), tail);
        return text;
    };
    if (!findDivByClass(html, 0, word).found)
        return html;
    const auto pairs = pairedDivs(html);
    if (pairs.empty())
        return oneByOne(std::move(html));
    std::string out;
    // Everything in html before this position is already in out, either copied or replaced.
    std::size_t copied = 0;
    std::vector<std::size_t> closes; // of the blocks open here, the innermost last
    // Writes the tail for each open block that closes before `at`, innermost first, and skips its
    // "</div>". Other closing tags are copied along with the text around them.
    const auto closeBefore = [&](std::size_t at) {
        while (!closes.empty() && closes.back() < at) {
            out.append(html, copied, closes.back() - copied);
            out += tail;
            copied = closes.back() + kDivClose.size();
            closes.pop_back();
        }
    };
    std::size_t pos = 0;
    auto pair = pairs.begin();
    for (DivMatch m; (m = findDivByClass(html, pos, word)).found; pos = m.contentStart) {
        if (out.empty())
            out.reserve(html.size() + html.size() / 8);
        // Blocks that ended before this one must be closed first, or their tails would land inside
        // the new table.
        closeBefore(m.start);
        out.append(html, copied, m.start - copied);
        out += headOf(m);
        copied = m.contentStart;
        // Matches and pairs both come in text order, so this position only moves forward and the
        // pairs are walked once.
        while (pair != pairs.end() && pair->first < m.start)
            ++pair;
        // The partial result is dropped and the work starts over from html, which is still
        // unchanged. headOf may therefore run twice for one block and has to give the same answer
        // without side effects.
        if (pair == pairs.end() || pair->first != m.start)
            return oneByOne(std::move(html));
        closes.push_back(pair->second);
    }
    if (out.empty())
        return html;
    // npos lies behind every closing tag, so this finishes all the blocks still open.
    closeBefore(std::string::npos);
    out.append(html, copied);
    return out;
}

} // namespace

// Compares whole words parted by blanks: "spoiler" is not found in "spoiler-alt", and "ok" is not
// found in "ok-box". Runs of blanks give empty words, which are skipped.
bool hasClassWord(const std::string& classValue, const std::string& word) {
    std::size_t pos = 0;
    for (;;) {
        const std::size_t blank = classValue.find(' ', pos);
        const std::size_t len = (blank == std::string::npos ? classValue.size() : blank) - pos;
        if (len > 0 && classValue.compare(pos, len, word) == 0)
            return true;
        if (blank == std::string::npos)
            return false;
        pos = blank + 1;
    }
}

// Looks from `from` on and returns the first div whose class value holds the word. When there is
// none the result is a default DivMatch, which callers tell by `found`. The offsets refer to html
// as passed in and go stale when it is edited.
DivMatch findDivByClass(const std::string& html, std::size_t from, const std::string& word) {
    std::size_t pos = from;
    for (;;) {
        const std::size_t open = html.find(kDivOpen, pos);
        if (open == std::string::npos)
            return {};
        const std::size_t close = html.find('>', open);
        if (close == std::string::npos)
            return {};
        const std::string_view tag = std::string_view(html).substr(open, close - open);
        const std::size_t attr = tag.find(kClassAttr);
        if (tag.size() > 6 && attr != std::string_view::npos) {
            const std::size_t valueStart = attr + kClassAttr.size();
            std::size_t valueEnd = tag.find('"', valueStart);
            // A class value without its closing quote runs to the end of the tag.
            if (valueEnd == std::string_view::npos)
                valueEnd = tag.size();
            std::string value(tag.substr(valueStart, valueEnd - valueStart));
            if (hasClassWord(value, word))
                return {true, open, close + 1, std::move(value)};
        }
        // The search resumes at the end of this opening tag, so divs inside a block that did not
        // match are looked at too.
        pos = close;
    }
}

// `start` must be the "<" of the block's opening tag, since that tag is the one that raises the
// depth to 1. In "<div><div></div></div>" the depth goes 1, 2, 1, and the close at 16 gives 22. An
// unclosed block gives the text's size, so callers that strip the closing tag first check that it
// is there.
std::size_t divEnd(const std::string& html, std::size_t start) {
    int depth = 0;
    // Each search goes on from where it found the last, so the block is read once.
    std::size_t open = html.find(kDivOpen, start);
    std::size_t close = html.find(kDivClose, start);
    for (;;) {
        if (close == std::string::npos)
            return html.size();
        if (open < close) {
            ++depth;
            open = html.find(kDivOpen, open + kDivOpen.size());
        } else {
            if (depth == 1)
                return close + kDivClose.size();
            --depth;
            close = html.find(kDivClose, close + kDivClose.size());
        }
    }
}

// After an erase the text behind the block has moved to m.start, so the search goes on from there.
// Nested blocks of any class go with the outer one.
std::string removeDivs(std::string html, const std::string& word) {
    std::size_t pos = 0;
    for (DivMatch m; (m = findDivByClass(html, pos, word)).found; pos = m.start)
        html.erase(m.start, divEnd(html, m.start) - m.start);
    return html;
}

// Keeps the content and drops only the tags around it. The search resumes where the content now
// starts, so nested blocks of the class are unwrapped as well.
std::string unwrapDivs(std::string html, const std::string& word) {
    std::size_t pos = 0;
    for (DivMatch m; (m = findDivByClass(html, pos, word)).found; pos = m.start) {
        const std::size_t end = divEnd(html, m.start);
        // The closing tag goes first: erasing the opening tag would shift `end`. An unclosed block
        // has no closing tag to erase and loses just its opening one.
        if (end >= m.contentStart + kDivClose.size() &&
            html.compare(end - kDivClose.size(), kDivClose.size(), kDivClose) == 0)
            html.erase(end - kDivClose.size(), kDivClose.size());
        html.erase(m.start, m.contentStart - m.start);
    }
    return html;
}

std::string rewriteCards(std::string html) {
    const fl::Palette& p = fl::palette();
    // The head opens a table, a row and a cell, and the tail has to close exactly these, so a
    // card's content sits in one cell. It is the same for every card and is built once.
    const std::string head =
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"14\" border=\"1\" bordercolor=" +
        q(p.line) +
        " style=\"border-collapse:collapse;margin-top:6px;margin-bottom:14px\"><tr><td bgcolor=" +
        q(p.panel) + " align=\"left\" style=\"text-align:left;border:1px solid " + p.line + "\">";
    return wrapBlocks(
        std::move(html), "card", [&head](const DivMatch&) { return head; }, "</td></tr></table>");
}

// Gives the card's inner HTML when the text is one closed card with nothing but white space around
// it. Blank text, other content before or after the card, and an unclosed card all give nothing.
std::optional<std::string> soleCardContent(const std::string& html) {
    const std::size_t first = html.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    const DivMatch m = findDivByClass(html, first, "card");
    if (!m.found || m.start != first)
        return std::nullopt;
    const Block b = blockOf(html, m);
    // For an unclosed card the inner text already reaches b.end, so adding the length of a closing
    // tag overshoots and the sum does not match.
    if (html.find_first_not_of(" \t\r\n", b.end) != std::string::npos ||
        b.end != m.contentStart + b.inner.size() + kDivClose.size())
        return std::nullopt;
    return std::string(b.inner);
}

// An empty `text` writes no colour, so the box takes the text colour of its surroundings.
std::string boxToTable(std::string html, const std::string& word, const std::string& background,
                       const std::string& text) {
    const fl::Palette& p = fl::palette();
    const auto headOf = [&](const DivMatch& m) {
        std::string bg = background;
        std::string fg = text;
        if (word == "msg") {
            if (hasClassWord(m.classValue, "bad"))
                fg = p.bad;
            // Checked after "bad", so a message with both words gets the ok colours.
            if (hasClassWord(m.classValue, "ok-box")) {
                fg = p.ok;
                bg = p.soft;
            }
        }
        std::string head = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\" "
                           "style=\"margin-top:6px;margin-bottom:6px\"><tr><td align=\"left\" "
                           "bgcolor=" +
                           q(bg) + " style=\"text-align:left";
        if (!fg.empty())
            head += ";color:" + fg;
        head += "\">";
        return head;
    };
    return wrapBlocks(std::move(html), word, headOf, "</td></tr></table>");
}

namespace {

// A header cell over a column whose body cells all read left is set left too: the sheet's style
// sets header and body cells right, which suits number columns only.
std::string alignHeadersToColumns(std::string table) {
    // Cells are collected first and changed later, because a header stands before the body cells
    // that decide about it.
    struct Cell {
        std::size_t tagEnd; // the ">" of the opening tag
        bool header;
        bool left; // a body cell set left; for a header, one with an alignment of its own
        int column;
        int span;
    };
    // The name must be followed by ">" or a blank, so "<th" does not match "<thead>".
    const auto attrAt = [&table](std::size_t at, std::string_view name) {
        return table.compare(at, name.size(), name) == 0 && at + name.size() < table.size() &&
               (table[at + name.size()] == '>' || table[at + name.size()] == ' ');
    };
    std::vector<Cell> cells;
    int column = 0;
    for (std::size_t at = table.find('<'); at != std::string::npos; at = table.find('<', at + 1)) {
        if (attrAt(at, "<tr")) {
            column = 0;
            continue;
        }
        const bool td = attrAt(at, "<td");
        if (!td && !attrAt(at, "<th"))
            continue;
        const std::size_t end = table.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string_view tag = std::string_view(table).substr(at, end - at);
        int span = 1;
        if (const std::size_t c = tag.find("colspan=\""); c != std::string_view::npos) {
            // The 9 is the length of colspan=" before the digits. from_chars leaves span at 1 when
            // it can read no number, and the line below lifts zero or less to 1.
            std::from_chars(tag.data() + c + 9, tag.data() + tag.size(), span);
            span = std::max(span, 1);
        }
        const bool left = tag.find("align=\"left\"") != std::string_view::npos ||
                          tag.find("text-align:left") != std::string_view::npos ||
                          tag.find("text-align: left") != std::string_view::npos;
        // A header that mentions "align" at all keeps what it has; a body cell is judged only by
        // whether it is set left.
        const bool aligned = left || tag.find("align") != std::string_view::npos;
        cells.push_back({end, !td, td ? left : aligned, column, span});
        column += span;
    }
    std::vector<int> votes; // per column: 1 every body cell left, -1 one is not, 0 none seen
    for (const Cell& c : cells) {
        // Headers have no vote, and a cell over several columns says nothing certain about one of
        // them.
        if (c.header || c.span != 1)
            continue;
        if (votes.size() <= std::size_t(c.column))
            votes.resize(std::size_t(c.column) + 1, 0);
        int& v = votes[std::size_t(c.column)];
        // One cell that is not left decides the column for good: left, left, right, left runs 1,
        // 1, -1, -1.
        v = c.left && v >= 0 ? 1 : -1;
    }
    // From the last cell back, since an insertion shifts only what follows it and the tagEnd of
    // earlier cells stays right.
    for (auto c = cells.rbegin(); c != cells.rend(); ++c) {
        if (c->header && !c->left && c->span == 1 && std::size_t(c->column) < votes.size() &&
            votes[std::size_t(c->column)] == 1)
            table.insert(c->tagEnd, " align=\"left\"");
    }
    return table;
}

} // namespace

// Handles each table that directly follows its "tbl" div: it adds the class "data", shades every
// second data row, sets the first cell of each row left and then aligns the headers. All offsets
// given to result are offsets in html, which the loop does not change.
std::string rewriteDataTables(std::string html) {
    static constexpr std::string_view marker = "<div class=\"tbl\"><table";
    const std::string stripe = fl::palette().dark ? "#1f232a" : "#f4f6f9";
    TextSplice result(html);
    std::size_t pos = 0;
    for (;;) {
        const std::size_t a = html.find(marker, pos);
        if (a == std::string::npos)
            break;
        // The opening tag: from the word "table" up to its ">".
        const std::size_t tagStart = a + marker.size() - 5;
        const std::size_t tagEnd = html.find('>', tagStart);
        if (tagEnd == std::string::npos)
            break;
        std::string tag = html.substr(tagStart, tagEnd - tagStart);
        if (tag.find(kClassAttr) != std::string::npos) {
            // class="wide" becomes class="data wide". The next search starts 5 further on, the
            // length of the inserted "data ".
            for (std::size_t at = tag.find(kClassAttr); at != std::string::npos;
                 at = tag.find(kClassAttr, at + kClassAttr.size() + 5))
                tag.insert(at + kClassAttr.size(), "data ");
        } else {
            tag += " class=\"data\"";
        }
        const std::size_t tableEnd = html.find("</table>", tagEnd);
        // Without a closing tag the extent of the rows is unknown, so only the opening tag is
        // changed and the search ends.
        if (tableEnd == std::string::npos) {
            result.put(tagStart, tagEnd, tag);
            break;
        }
        std::string table = html.substr(a, tagStart - a);
        table += tag;
        table.append(html, tagEnd, tableEnd - tagEnd);
        // A view into table, which must stay unchanged until out is complete.
        const std::string_view region = table;
        std::string out;
        out.reserve(region.size() + 64);
        int dataRows = 0;
        std::size_t c = 0;
        for (;;) {
            const std::size_t tr = region.find("<tr", c);
            if (tr == std::string_view::npos)
                break;
            const std::size_t gt = region.find('>', tr);
            if (gt == std::string_view::npos)
                break;
            const std::size_t cell = region.find("<t", gt + 1);
            // The letter after the next "<t" tells what the row begins with: d or h is a cell,
            // while an empty row runs into the following "<tr" and gives r.
            const char kind = cell != std::string_view::npos && cell + 2 < region.size()
                                  ? region[cell + 2]
                                  : '\0';
            if (kind == 'd' || kind == 'h') {
                std::string rowTag(region.substr(tr, gt - tr));
                if (kind == 'd') {
                    // Only rows that start with a data cell are counted, so a header row does not
                    // shift the stripes: of four data rows the second and fourth are shaded. A row
                    // with a bgcolor of its own keeps it but still counts.
                    if (dataRows % 2 == 1 && rowTag.find("bgcolor") == std::string::npos)
                        rowTag += " bgcolor=" + q(stripe);
                    ++dataRows;
                }
                out.append(region.substr(c, tr - c));
                out += rowTag;
                out += '>';
                // Copies up to and including "<td" or "<th", so that the alignment becomes the
                // cell's first attribute and the rest of the tag follows in the next copy.
                out.append(region.substr(gt + 1, cell + 3 - (gt + 1)));
                out += " align=\"left\"";
                c = cell + 3;
            } else {
                out.append(region.substr(c, gt + 1 - c));
                c = gt + 1;
            }
        }
        out.append(region.substr(c));
        // Comes after the row pass because it reads the align="left" that pass has just written
        // into the first cells.
        result.put(a, tableEnd, alignHeadersToColumns(std::move(out)));
        pos = tableEnd;
    }
    if (!result.changed())
        return html;
    return result.take();
}

// Puts each block of the class into a table of one cell that draws nothing itself: no border,
// colour, spacing or padding, only the two margins given in pixels.
std::string keepTables(std::string html, const std::string& word) {
    const std::string head = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                             "style=\"margin-top:" +
                             std::to_string(kKeepTableTop) +
                             "px;margin-bottom:" + std::to_string(kKeepTableBottom) +
                             "px\"><tr><td align=\"left\" style=\"text-align:left\">";
    return wrapBlocks(
        std::move(html), word, [&head](const DivMatch&) { return head; }, "</td></tr></table>");
}

std::string rewriteBoxes(std::string html) {
    const fl::Palette& p = fl::palette();
    // Data tables go first, while boxes in their cells are still divs. Once a box is a table, its
    // "</table>" would be taken for the end of the data table around it.
    html = rewriteDataTables(std::move(html));
    // Each call replaces the opening tag together with its classes, so a div with two of these
    // words is turned into a table by the first call that matches.
    html = boxToTable(std::move(html), "msg", p.chip, "");
    html = boxToTable(std::move(html), "note", p.soft, "");
    html = boxToTable(std::move(html), "facit", p.soft, "");
    html = boxToTable(std::move(html), "txstory", p.chip, "");
    html = boxToTable(std::move(html), "wsbox", p.chip, "");
    return stepTables(std::move(html));
}

// Returns the start and end offsets of the outermost steps, in order. A nested step belongs to the
// range of its parent, as in stepTables. It needs the HTML before rewriteBoxes, which replaces
// these divs by tables.
std::vector<std::pair<std::size_t, std::size_t>> splitSteps(const std::string& html) {
    std::vector<std::pair<std::size_t, std::size_t>> steps;
    std::size_t pos = 0;
    for (DivMatch m; (m = findDivByClass(html, pos, "step")).found;) {
        pos = divEnd(html, m.start);
        steps.emplace_back(m.start, pos);
    }
    return steps;
}

std::string stepTables(std::string html) {
    static constexpr std::string_view numOpen = "<span class=\"stnum\">";
    static constexpr std::string_view spanClose = "</span>";
    int counter = 0;
    std::size_t pos = 0;
    // A step inside a step goes with its table.
    TextSplice out(html);
    for (DivMatch m; (m = findDivByClass(html, pos, "step")).found;) {
        const Block b = blockOf(html, m);
        // The counter also advances for steps that bring their own number: a plain step, one
        // marked "2b" and another plain one show 1, 2b and 3.
        std::string number = std::to_string(++counter);
        std::string body(b.inner);
        if (const std::size_t s = body.find(numOpen); s != std::string::npos) {
            const std::size_t e = body.find(spanClose, s + numOpen.size());
            if (e != std::string::npos) {
                number = body.substr(s + numOpen.size(), e - s - numOpen.size());
                // The number moves to the badge cell, so its span is taken out of the body, where
                // it would show a second time.
                body.erase(s, e + spanClose.size() - s);
            }
        }
        // The first row is a line one pixel high across both columns; the second holds the badge
        // and the step's content.
        const std::string table =
            "<table class=\"stept\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
            "style=\"margin-top:6px\"><tr><td class=\"stline\" colspan=\"2\" height=\"1\" "
            "bgcolor=" +
            q(fl::palette().line) +
            "></td></tr><tr><td class=\"stbadge\" width=\"34\" valign=\"top\"><span "
            "class=\"stnum\">&nbsp;" +
            number + "&nbsp;</span></td><td class=\"stbody\" valign=\"top\">" + body +
            "</td></tr></table>";
        out.put(m.start, b.end, table);
        pos = b.end;
    }
    if (!out.changed())
        return html;
    return out.take();
}

QString resolveSpoilers(const std::string& html, bool reveal) {
    // Exactly one of the two variants survives: with reveal the "spoiler" blocks lose their tags
    // and the "spoiler-alt" blocks go entirely, otherwise the reverse. The boxes are rewritten
    // afterwards, so no work goes into content that is dropped.
    std::string h = reveal ? unwrapDivs(removeDivs(html, "spoiler-alt"), "spoiler")
                           : unwrapDivs(removeDivs(html, "spoiler"), "spoiler-alt");
    return QString::fromStdString(rewriteBoxes(std::move(h)));
}

std::string alignFormulas(std::string html) {
    struct Edit {
        std::string_view from;
        std::string_view to;
    };
    // Matched as exact text, so a cell with further attributes is left alone. A changed cell tag
    // no longer matches, but the changed image tag still does, so a second run would add its align
    // attribute again.
    static constexpr Edit edits[] = {
        {"<td class=\"l\">", "<td class=\"l\" valign=\"middle\">"},
        {"<td class=\"m\">", "<td class=\"m\" valign=\"middle\">"},
        {"<td class=\"r\">", "<td class=\"r\" valign=\"middle\">"},
        {"<td class=\"r\" colspan=\"2\">", "<td class=\"r\" colspan=\"2\" valign=\"middle\">"},
        {"<td class=\"n\">", "<td class=\"n\" valign=\"middle\">"},
        {"<img class=\"math\" ", "<img class=\"math\" align=\"middle\" "},
    };
    // One pass: every tag the edits change opens with "<" and none of them makes another.
    TextSplice out(html);
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const std::string_view rest = std::string_view(html).substr(at);
        for (const Edit& e : edits)
            if (rest.starts_with(e.from)) {
                out.put(at, at + e.from.size(), e.to);
                break;
            }
    }
    if (!out.changed())
        return html;
    return out.take();
}

// Removes empty note cells from formula tables. If no row has a note the whole column disappears;
// if some do, the formulas beside removed notes span both columns. The tags are matched without
// valign, so it must run before alignFormulas.
std::string dropEmptyNotes(std::string html) {
    static constexpr std::string_view open = "<table class=\"eqs\">";
    static constexpr std::string_view note = "<td class=\"n\"></td>";
    static constexpr std::string_view formula = "<td class=\"r\">";
    static constexpr std::string_view spanning = "<td class=\"r\" colspan=\"2\">";
    TextSplice out(html);
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t end = html.find("</table>", at);
        if (end == std::string::npos)
            break;
        const std::string_view table = std::string_view(html).substr(at, end - at);
        // A table inside, or no empty note: the table stays as it is.
        if (table.find("<table", open.size()) != std::string_view::npos ||
            table.find(note) == std::string_view::npos)
            continue;
        bool column = false; // a note with text keeps the column
        // A cell that opens like a note but is not closed at once has content, and one such cell
        // is enough.
        for (std::size_t cell = table.find("<td class=\"n\">"); cell != std::string_view::npos;
             cell = table.find("<td class=\"n\">", cell + 1))
            column = column || table.compare(cell, note.size(), note) != 0;
        std::string thinned(table);
        for (std::size_t cell = thinned.find(note); cell != std::string::npos;
             cell = thinned.find(note, cell)) {
            thinned.erase(cell, note.size());
            // Qt shares a table's width out among its columns by their widest cells, so a note
            // column would take its room from the formula of every other row as well.
            const std::size_t r = thinned.rfind(formula, cell);
            // The formula cell has to lie behind the start of the same row; otherwise a row
            // without one would widen the formula of the row above.
            const std::size_t row = thinned.rfind("<tr", cell);
            if (column && r != std::string::npos && (row == std::string::npos || r > row)) {
                thinned.replace(r, formula.size(), spanning);
                // The replacement is 12 characters longer and lies before `cell`, so the position
                // moves along with the text.
                cell += spanning.size() - formula.size();
            }
        }
        out.put(at, end, thinned);
        // The thinned table holds no other opening, so the next one lies after it.
        at = end - 1;
    }
    if (!out.changed())
        return html;
    return out.take();
}

std::string scaleFigures(const std::string& html, int maxWidth, int maxHeight) {
    return resizeFigureTags(html, [&](const FigureTag& tag) {
        // The narrower of the two limits wins; a figure is never enlarged.
        double width = double(tag.width);
        // A limit of 0 or less is no limit. A figure of 720 by 480 with limits 600 and 300 first
        // gets width 600, which makes it 400 high, so the height limit cuts the width to 300 * 720
        // / 480 = 450.
        if (maxWidth > 0 && width > maxWidth)
            width = maxWidth;
        // Rounded down, so that the height worked out from the width stays within the limit.
        if (maxHeight > 0 && width * double(tag.height) / double(tag.width) > maxHeight)
            width = std::floor(double(maxHeight) * double(tag.width) / double(tag.height));
        return std::min(tag.width, static_cast<long long>(width));
    });
}

namespace {

// A swatch cell is this opening, a hex colour and the closing below, with nothing between. The
// closing begins with the quote that ends the style value.
constexpr std::string_view kSwatchOpen = "<span style=\"background-color:";
constexpr std::string_view kSwatchClose = "\">&nbsp;</span>";
// One cell is about as wide as the blank it stood for; the height is a line of sheet text.
constexpr int kSwatchCell = 5;
constexpr int kSwatchHeight = 14;

// Takes "#" with 3 or 6 hex digits. swatchPicture writes the colour into an SVG attribute as it
// stands, so nothing else may pass.
bool isHexColour(std::string_view text) {
    if ((text.size() != 4 && text.size() != 7) || text[0] != '#')
        return false;
    for (const char c : text.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The colour of the swatch cell at `at`, empty when no cell starts there.
std::string_view swatchCellAt(const std::string& html, std::size_t at, std::size_t& end) {
    // `end` is set only on success, and the colour returned is a view into html.
    if (html.compare(at, kSwatchOpen.size(), kSwatchOpen) != 0)
        return {};
    const std::size_t colourStart = at + kSwatchOpen.size();
    const std::size_t colourEnd = html.find('"', colourStart);
    if (colourEnd == std::string::npos)
        return {};
    const std::string_view colour(html.data() + colourStart, colourEnd - colourStart);
    if (!isHexColour(colour) || html.compare(colourEnd, kSwatchClose.size(), kSwatchClose) != 0)
        return {};
    end = colourEnd + kSwatchClose.size();
    return colour;
}

std::string swatchPicture(const std::vector<std::string_view>& colours, const std::string& line) {
    // Each colour gets a stripe 5 wide, so three colours make a picture of 15 by 14.
    const int width = kSwatchCell * int(colours.size());
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(kSwatchHeight) + "\">";
    for (std::size_t i = 0; i < colours.size(); ++i)
        svg += "<rect x=\"" + std::to_string(kSwatchCell * int(i)) + "\" y=\"0\" width=\"" +
               std::to_string(kSwatchCell) + "\" height=\"" + std::to_string(kSwatchHeight) +
               "\" fill=\"" + std::string(colours[i]) + "\"/>";
    // The frame as a filled ring on whole pixels: a stroke would be blurred at the corners.
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(kSwatchHeight);
    // The even-odd rule leaves the inner rectangle open. At width 15 the outer one runs from 0 to
    // 15 and 0 to 14, the inner from 1 to 14 and 1 to 13, which leaves a ring one pixel wide over
    // the edge of the stripes.
    svg += "<path fill-rule=\"evenodd\" fill=\"" + line + "\" d=\"M0 0H" + w + "V" + h +
           "H0Z M1 1V" + std::to_string(kSwatchHeight - 1) + "H" + std::to_string(width - 1) +
           "V1Z\"/></svg>";
    // Base64 keeps the quotes and angle brackets of the SVG from ending the src attribute.
    const QByteArray data = QByteArray::fromStdString(svg).toBase64();
    return "<img src=\"data:image/svg+xml;base64," + data.toStdString() + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(kSwatchHeight) +
           "\" align=\"middle\">";
}

} // namespace

std::string layoutRewrites(std::string html) {
    // Runs from the inside out. dropEmptyNotes must come before alignFormulas, which adds valign
    // to the tags it looks for and also knows the colspan form it leaves behind.
    return outlineSwatches(alignFormulas(dropEmptyNotes(bindFormulaSpaces(html))));
}

// Each run of swatch cells that touch becomes one framed picture; text between two runs keeps them
// apart.
std::string outlineSwatches(std::string html) {
    std::size_t pos = html.find(kSwatchOpen);
    if (pos == std::string::npos)
        return html;
    // Muted, not the faint line colour: a black swatch must stand out from a dark page and a
    // white one from a light page.
    const std::string line = fl::palette().muted;
    std::string out;
    out.reserve(html.size() + 512);
    std::size_t copied = 0;
    for (; pos != std::string::npos; pos = html.find(kSwatchOpen, pos)) {
        std::vector<std::string_view> colours;
        std::size_t end = pos;
        // `end` moves on only after a cell was read, so when the run stops it lies just behind the
        // last good cell.
        for (std::size_t next = 0;; end = next) {
            const std::string_view colour = swatchCellAt(html, end, next);
            if (colour.empty())
                break;
            colours.push_back(colour);
        }
        // The opening was there but no full cell followed. The search steps past it, and the text
        // goes out unchanged with the next copy.
        if (colours.empty()) {
            pos += kSwatchOpen.size();
            continue;
        }
        out.append(html, copied, pos - copied);
        out += swatchPicture(colours, line);
        copied = pos = end;
    }
    out.append(html, copied);
    return out;
}

// Turns <img src="f:3" width="720" into <img src="f:3@720" width="720", the form sheetFigureWidth
// reads, so the width is known from the source alone.
std::string nameFigureWidths(const std::string& html) {
    static constexpr std::string_view open = "<img src=\"f:";
    static constexpr std::string_view width = "\" width=\"";
    std::string out;
    out.reserve(html.size() + html.size() / 64);
    std::size_t copied = 0;
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        std::size_t pos = at + open.size();
        const std::size_t first = pos;
        while (pos < html.size() && html[pos] >= '0' && html[pos] <= '9')
            ++pos;
        // The width has to follow the source directly. A source that already has "@" fails here as
        // well, so a second run changes nothing.
        if (pos == first || html.compare(pos, width.size(), width) != 0)
            continue;
        const std::size_t valueStart = pos + width.size();
        std::size_t valueEnd = valueStart;
        while (valueEnd < html.size() && html[valueEnd] >= '0' && html[valueEnd] <= '9')
            ++valueEnd;
        if (valueEnd == valueStart || valueEnd >= html.size() || html[valueEnd] != '"')
            continue;
        out.append(html, copied, pos - copied);
        out += '@';
        out.append(html, valueStart, valueEnd - valueStart);
        // Set to the end of the index, not of the width, so that the width attribute itself is
        // still copied.
        copied = pos;
    }
    out.append(html, copied);
    return out;
}

} // namespace app
