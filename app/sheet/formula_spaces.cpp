#include "sheet/formula_spaces.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QChar>

#include "core/html_entity.h"

namespace app {

namespace {

// Stands for the edge of a block (a paragraph, a cell, a picture): no blank beside it is bound.
constexpr char32_t kEdge = U'\u2029';
constexpr char32_t kOpaque = U'\ufffc';

// One character as a reader sees it: tags left out, an entity as the character it names.
struct Shown {
    std::uint32_t at; // its first byte in the HTML; half the size keeps a long sheet's list small
    char32_t c;
};

bool isInlineTag(std::string_view name) {
    static constexpr std::array<std::string_view, 14> names = {
        "a",    "b", "big",   "code", "em",     "font", "i",
        "nobr", "s", "small", "span", "strong", "sub",  "sup"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

char32_t decodeUtf8(const std::string& s, std::size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    const std::size_t extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    if (lead >= 0x80 && (extra == 0 || i + extra >= s.size())) {
        ++i;
        return kOpaque;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3f >> extra);
    for (std::size_t n = 1; n <= extra; ++n)
        c = (c << 6) | (static_cast<unsigned char>(s[i + n]) & 0x3f);
    i += extra + 1;
    return c;
}

std::vector<Shown> shownText(const std::string& html) {
    std::vector<Shown> text;
    // At most one a byte: never moved while it grows.
    text.reserve(html.size() + 1);
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string::npos)
                break;
            std::size_t name = i + 1 + (i + 1 < close && html[i + 1] == '/' ? 1 : 0);
            std::size_t nameEnd = name;
            while (nameEnd < close && std::isalnum(static_cast<unsigned char>(html[nameEnd])))
                ++nameEnd;
            if (!isInlineTag(std::string_view(html).substr(name, nameEnd - name)))
                text.push_back({std::uint32_t(i), kEdge});
            i = close + 1;
            continue;
        }
        if (const fl::HtmlEntity e = fl::htmlEntityAt(html, i); e.length > 0) {
            text.push_back({std::uint32_t(i), e.c ? e.c : kOpaque});
            i += e.length;
            continue;
        }
        const auto at = std::uint32_t(i);
        text.push_back({at, decodeUtf8(html, i)});
    }
    return text;
}

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\u00a0' || c == U'\n' || c == U'\r' || c == U'\t' || c == kEdge;
}

// Superscript digits and signs, as in "10⁻³".
bool isSuperscript(char32_t c) {
    return c == U'¹' || c == U'²' || c == U'³' || (c >= U'\u2070' && c <= U'\u207b');
}

bool isDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (isSuperscript(c) && c != U'⁺' && c != U'⁻');
}

bool isLetter(char32_t c) {
    return QChar::isLetter(c);
}

bool isOperator(char32_t c) {
    static constexpr std::u32string_view operators = U"·⋅×÷/+−±=≈≠<>≤≥";
    return operators.find(c) != std::u32string_view::npos;
}

// The blank at k follows a function name, its exponent aside: "cos φ", "cos² φ".
bool followsFunction(const std::vector<Shown>& text, std::size_t k) {
    std::size_t end = k;
    while (end > 0 && isDigit(text[end - 1].c))
        --end;
    std::size_t start = end;
    while (start > 0 && isLetter(text[start - 1].c))
        --start;
    std::string word;
    for (std::size_t i = start; i < end; ++i)
        word += text[i].c < 0x80 ? char(text[i].c) : '?';
    return word == "cos" || word == "sin" || word == "tan";
}

// "1,5 · 10³": the blank after the dot between a number and a power of ten, which read as one
// number.
bool beforePowerOfTen(const std::string& html, const std::vector<Shown>& text, std::size_t k) {
    if (k < 3 || k + 3 >= text.size() || (text[k - 1].c != U'·' && text[k - 1].c != U'×') ||
        text[k - 2].c != U' ' || !isDigit(text[k - 3].c) || text[k + 1].c != U'1' ||
        text[k + 2].c != U'0')
        return false;
    return isSuperscript(text[k + 3].c) || html.compare(text[k + 2].at + 1, 5, "<sup>") == 0;
}

// The word that ends just before `end`, letters and dots, as ASCII ('?' for any other letter).
std::string wordBefore(const std::vector<Shown>& text, std::size_t end) {
    std::size_t start = end;
    while (start > 0 && (isLetter(text[start - 1].c) || text[start - 1].c == U'.'))
        --start;
    std::string word;
    for (std::size_t i = start; i < end; ++i)
        word += text[i].c < 0x80 ? char(text[i].c) : '?';
    return word;
}

// "formelsamlingen s. 12", "tabel G.52.1": a reference to a page or a table reads as one.
bool inReference(const std::vector<Shown>& text, std::size_t k) {
    const auto digitAt = [&](std::size_t i) { return i < text.size() && isDigit(text[i].c); };
    const std::string before = wordBefore(text, k);
    if ((before == "s." && digitAt(k + 1)) ||
        ((before == "tabel" || before == "Tabel") && k + 1 < text.size() &&
         (isDigit(text[k + 1].c) || (text[k + 1].c >= U'A' && text[k + 1].c <= U'Z'))))
        return true;
    // The blank in front of "s. 12".
    return k + 4 < text.size() && text[k + 1].c == U's' && text[k + 2].c == U'.' &&
           isBlank(text[k + 3].c) && text[k + 3].c != kEdge && digitAt(k + 4);
}

// Nothing but blanks between the character at i and the edge of its block.
bool opensBlock(const std::vector<Shown>& text, std::size_t i) {
    while (i > 0 && text[i - 1].c != kEdge && isBlank(text[i - 1].c))
        --i;
    return i == 0 || text[i - 1].c == kEdge;
}

// The blank at k follows the operator of a product or a sum in a worked equation's right side
// ("U · I = 15,333 · 0,10952 = 1,6794 W"), within a part short enough for any line: such a
// line ends only after an "=", between whole parts, never inside one.
bool insideWorkedPart(const std::string& html, const std::vector<Shown>& text, std::size_t k) {
    constexpr std::size_t kShortPart = 20; // shown characters
    const char32_t op = text[k - 1].c;
    if (k < 2 || !isOperator(op) || op == U'=' || op == U'≈' || !isBlank(text[k - 2].c) ||
        text[k - 2].c == kEdge)
        return false;
    // The cell it stands in, pictures in it passed over.
    std::size_t start = k;
    while (start > 0 &&
           (text[start - 1].c != kEdge || html.compare(text[start - 1].at, 4, "<img") == 0))
        --start;
    static constexpr std::string_view rightSide = "<td class=\"r\"";
    if (start == 0 || html.compare(text[start - 1].at, rightSide.size(), rightSide) != 0)
        return false;
    const auto partEdge = [&](std::size_t i) {
        return text[i].c == U'=' || text[i].c == U'≈' ||
               (text[i].c == kEdge && html.compare(text[i].at, 4, "<img") != 0);
    };
    std::size_t from = k;
    while (from > start && !partEdge(from - 1))
        --from;
    std::size_t to = k;
    while (to + 1 < text.size() && !partEdge(to + 1))
        ++to;
    return to - from < kShortPart;
}

bool mustNotBreak(const std::string& html, const std::vector<Shown>& text, std::size_t k) {
    const char32_t before = text[k - 1].c;
    const char32_t after = text[k + 1].c;
    if (isBlank(before) || isBlank(after))
        return false;
    if (beforePowerOfTen(html, text, k) || inReference(text, k) || insideWorkedPart(html, text, k))
        return true;
    // A binary operator: the line may end after it, never in front of it.
    if (isOperator(after) && (k + 2 == text.size() || isBlank(text[k + 2].c)))
        return true;
    // A number and its unit, written in one run of text: no tag between the digit and the blank
    // (a step's number badge is followed by its title, not by a unit).
    const std::string_view between =
        std::string_view(html).substr(text[k - 1].at, text[k].at - text[k - 1].at);
    if (isDigit(before) && (isLetter(after) || after == U'%' || after == U'‰') &&
        between.find('<') == std::string_view::npos)
        return true;
    // The engine's angles are Greek letters; Danish "sin" before a word is no function.
    const bool greek = after >= U'\u0370' && after <= U'\u03ff';
    return greek && followsFunction(text, k);
}

} // namespace

std::string bindFormulaSpaces(const std::string& html) {
    if (html.size() >= UINT32_MAX)
        return html;
    const std::vector<Shown> text = shownText(html);
    std::string out;
    out.reserve(html.size() + 64);
    std::size_t copied = 0;
    for (std::size_t k = 1; k + 1 < text.size(); ++k) {
        // "U<sub>N</sub>/√3", "Q<sub>C</sub>/3": Qt may end a line after a slash; a word joiner
        // keeps the two sides of a written-out fraction together ("16/17" may break). Only a
        // slash written as such.
        // "G.52.1": Qt may end a line after the dot that follows a table's letter.
        const bool tableName = text[k].c == U'.' && html[text[k].at] == '.' &&
                               text[k - 1].c >= U'A' && text[k - 1].c <= U'Z' &&
                               isDigit(text[k + 1].c);
        // "PoE++": nor between the two signs of a name.
        const bool doubled = text[k].c == U'+' && text[k + 1].c == U'+' && !isBlank(text[k - 1].c);
        // "0,84211": Qt ends a line after the first comma or dot of a number whose one digit
        // opens a paragraph or a cell, though nowhere else inside a number.
        const bool inNumber = (text[k].c == U',' || text[k].c == U'.') &&
                              (html[text[k].at] == ',' || html[text[k].at] == '.') &&
                              isDigit(text[k - 1].c) && isDigit(text[k + 1].c) &&
                              opensBlock(text, k - 1);
        if (tableName || doubled || inNumber ||
            (text[k].c == U'/' && html[text[k].at] == '/' && !isBlank(text[k - 1].c) &&
             !isBlank(text[k + 1].c) && (!isDigit(text[k + 1].c) || isLetter(text[k - 1].c)))) {
            out.append(html, copied, text[k].at + 1 - copied);
            out += "\u2060";
            copied = text[k].at + 1;
            continue;
        }
        // Only a blank written as such; an entity is left as it stands.
        if (text[k].c != U' ' || html[text[k].at] != ' ' || !mustNotBreak(html, text, k))
            continue;
        out.append(html, copied, text[k].at - copied);
        out += "&nbsp;";
        copied = text[k].at + 1;
    }
    out.append(html, copied);
    return out;
}

QString bindLabelSpaces(const QString& html) {
    return QString::fromStdString(bindFormulaSpaces(html.toStdString()));
}

} // namespace app
