#include "core/quantity.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/ascii.h"
#include "core/number_format.h"
#include "core/text_util.h"

namespace fl {

namespace {

// Bytes of the character at i when it may stand in an index after "_": an ASCII letter or
// digit, a Latin-1 letter (æ, ø, å) or a Greek letter (Δ, φ); else 0.
std::size_t indexCharBytes(const std::string& text, std::size_t i) {
    if (i >= text.size())
        return 0;
    const auto c = static_cast<unsigned char>(text[i]);
    if (isAsciiLetter(text[i]) || isAsciiDigit(text[i]))
        return 1;
    // Both scripts are two-byte sequences: a lead byte 110xxxxx and a continuation 10xxxxxx.
    if ((c & 0xE0) != 0xC0 || i + 1 >= text.size())
        return 0;
    const auto d = static_cast<unsigned char>(text[i + 1]);
    if ((d & 0xC0) != 0x80)
        return 0;
    const unsigned cp = ((c & 0x1Fu) << 6) | (d & 0x3Fu);
    const bool latin1Letter = cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7;
    const bool greekLetter = cp >= 0x391 && cp <= 0x3C9 && cp != 0x3A2;
    return latin1Letter || greekLetter ? 2 : 0;
}

std::string sub(const std::string& base, const std::string& index) {
    return base + "<sub>" + index + "</sub>";
}

// Letters followed by digits, as in "R12": the position of the first digit, or 0.
std::size_t lettersThenDigits(const std::string& key) {
    std::size_t i = 0;
    while (i < key.size() && isAsciiLetter(key[i]))
        ++i;
    if (i == 0 || i == key.size())
        return 0;
    for (std::size_t j = i; j < key.size(); ++j)
        if (!isAsciiDigit(key[j]))
            return 0;
    return i;
}

// Replaces every open-tag, shortest content without a line break, close-tag (as the
// pattern "<sub>(.*?)</sub>") by before + content + after.
std::string replaceTagged(const std::string& text, std::string_view open, std::string_view close,
                          std::string_view before, std::string_view after) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const auto start = text.find(open, pos);
        if (start == std::string::npos)
            break;
        const auto inner = start + open.size();
        const auto end = text.find(close, inner);
        if (end == std::string::npos || text.find_first_of("\n\r", inner) < end) {
            out.append(text, pos, start + 1 - pos);
            pos = start + 1;
            continue;
        }
        out.append(text, pos, start - pos);
        out.append(before);
        out.append(text, inner, end - inner);
        out.append(after);
        pos = end + close.size();
    }
    out.append(text, pos);
    return out;
}

} // namespace

std::string symHtml(const std::string& key) {
    const auto& table = symbolHtmlTable();
    if (auto it = table.find(key); it != table.end())
        return it->second;
    // cos φ, sin φ and tan φ, with or without an index: "tanphi", "cosphi_k", "sinphi2".
    for (std::string_view fn : {"cos", "sin", "tan"}) {
        const std::string name = std::string(fn) + "phi";
        if (!startsWith(key, name))
            continue;
        const std::string symbol = std::string(fn) + " φ";
        const std::string rest = key.substr(name.size());
        if (rest.empty())
            return symbol;
        if (rest[0] == '_')
            return sub(symbol, rest.substr(1));
        if (std::all_of(rest.begin(), rest.end(), isAsciiDigit))
            return sub(symbol, rest);
    }
    if (startsWith(key, "phi_"))
        return sub("φ", key.substr(4));
    // Iw_, Ib_ and Ih_: active, reactive and harmonic current with a further index.
    if (key.size() >= 4 && key[0] == 'I' && key[2] == '_') {
        const char* kind = key[1] == 'w' ? "v" : key[1] == 'b' ? "r" : key[1] == 'h' ? "h" : "";
        if (*kind)
            return sub("I", std::string(kind) + "," + key.substr(3));
    }
    if (auto u = key.find('_'); u != std::string::npos && u != 0 && u + 1 != key.size())
        return sub(key.substr(0, u), key.substr(u + 1));
    if (auto d = lettersThenDigits(key))
        return sub(key.substr(0, d), key.substr(d));
    return key;
}

std::string subscripts(const std::string& text) {
    // Scanned without a regex engine, whose recursion overflows the stack on long texts.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i + 1;
        if (text[i] == '_') {
            while (std::size_t n = indexCharBytes(text, end))
                end += n;
            // "I_start,Y": a comma straight before another index character joins the index.
            while (end > i + 1 && end < text.size() && text[end] == ',')
                if (std::size_t n = indexCharBytes(text, end + 1)) {
                    end += 1 + n;
                    while (std::size_t more = indexCharBytes(text, end))
                        end += more;
                } else {
                    break;
                }
        }
        if (end > i + 1)
            out += sub("", text.substr(i + 1, end - i - 1));
        else
            out += text[i];
        i = end;
    }
    return out;
}

std::string svgSubSup(const std::string& html) {
    std::string out = replaceTagged(html, "<sub>", "</sub>", R"(<tspan dy="4" font-size="11">)",
                                    R"(</tspan><tspan dy="-4"> </tspan>)");
    out = replaceTagged(out, "<sup>", "</sup>", R"(<tspan dy="-6" font-size="11">)",
                        R"(</tspan><tspan dy="6"> </tspan>)");
    out = replaceAll(out, R"(<tspan dy="-4"> </tspan>)", R"(<tspan dy="-4"></tspan>)");
    return replaceAll(out, R"(<tspan dy="6"> </tspan>)", R"(<tspan dy="6"></tspan>)");
}

std::string svgSymbol(const std::string& key) {
    return svgSubSup(symHtml(key));
}

std::string symFnName(const std::string& key) {
    const std::string html = symHtml(key);
    for (std::string_view name : {"cos", "sin", "tan", "ln", "log"})
        if (html.size() > name.size() && html.compare(0, name.size(), name) == 0 &&
            html[name.size()] == ' ')
            return std::string(name);
    return "";
}

std::string symFnHtml(const std::string& key) {
    const std::string name = symFnName(key);
    const std::string html = symHtml(key);
    return name.empty() ? html
                        : "<span class=\"fn\">" + name + "</span>" + html.substr(name.size());
}

bool symReadsAsOne(const std::string& key) {
    const std::string html = symHtml(key);
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, 5, "<sub>") == 0) {
            const std::size_t end = html.find("</sub>", i);
            if (end == std::string::npos)
                return false;
            i = end + 6;
            continue;
        }
        const std::size_t bytes = indexCharBytes(html, i);
        // Σ and Δ are operators in notation: ΣR² would read as a sum of squares.
        if (bytes == 0 || html.compare(i, bytes, "Σ") == 0 || html.compare(i, bytes, "Δ") == 0)
            return false;
        i += bytes;
    }
    return !html.empty();
}

std::string varSpan(const std::string& key) {
    return "<span class=\"v\">" + symFnHtml(key) + "</span>";
}

std::string svgEqLabel(const std::string& key, double value, const std::string& unit) {
    std::string label = svgSymbol(key);
    if (std::isfinite(value))
        label += " = " + fmtValUnit(value, unit);
    return label;
}

namespace {

// The value with the SI prefix that leaves 1 to 999 in front; "" when it needs none, which is
// from 0.1 up to `upper`.
std::string withPrefix(double value, const std::string& unit, double upper) {
    const auto& units = prefixableUnits();
    const double a = std::fabs(value);
    if (std::find(units.begin(), units.end(), unit) == units.end() || a == 0 || !std::isfinite(a) ||
        (a >= 0.1 && roundSignificant(a, 5) < upper))
        return "";
    int p = std::clamp(3 * static_cast<int>(std::floor(std::log10(a) / 3)), -12, 9);
    // 999.996 µF rounds to 1000 at five digits: show it as 1 mF.
    if (p < 9 && a / std::pow(10.0, p) >= 999.995)
        p += 3;
    const auto prefix = siPrefixForExponent().find(p);
    if (prefix == siPrefixForExponent().end())
        return "";
    return fmtNum(value / std::pow(10.0, p), 5) + " " + prefix->second + unit;
}

} // namespace

std::string fmtPrefixed(double value, const std::string& unit) {
    // Below pico there is no prefix; the power of ten shows the value. From 1000 up a value is
    // written as a person writes it: 4,7 kΩ, not 4700 Ω.
    const std::string shown = std::fabs(value) < 1e-12 ? "" : withPrefix(value, unit, 1000);
    return shown.empty() ? fmtValUnit(value, unit) : shown;
}

std::string siCrumb(double value, const std::string& unit) {
    const std::string shown = withPrefix(value, unit, 10000);
    if (shown.empty())
        return "";
    return " <span class=\"crumb\">(= " + shown + ")</span>";
}

} // namespace fl
