/*
 * Supplies small helpers for joining, cutting, escaping and dating text, working on UTF-8 bytes
 * without decoding them or asking the locale. They keep no state between calls; callers pass views
 * and get new strings, except that appendHtmlEscaped writes into the caller's buffer. The date
 * functions without an argument read the clock and pass the time to the overload that lays down
 * the format.
 */
#include "core/text_util.h"

#include "core/clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fl {

namespace {

bool isBlankByte(char c) {
    // Without the cast, the bytes of "ø" would be negative where char is signed, and trim would
    // take them for blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

// Thread-safe conversion: localtime would share one static buffer across threads.
std::tm localTime(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    return tm;
}

void appendInt(std::string& out, int n, int width = 0) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, n);
    const auto len = static_cast<int>(res.ptr - buf);
    if (len < width)
        out.append(static_cast<std::size_t>(width - len), '0');
    out.append(buf, res.ptr);
}

} // namespace

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += separator;
        out += parts[i];
    }
    return out;
}

std::string joinParts(const std::vector<std::string>& parts) {
    return join(parts, "");
}

// One piece more than there are separators: "a,,b" gives "a", "" and "b", and an empty text gives
// one empty piece.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        // When nothing is found, the length is far past the end and substr clips it to the rest of
        // the text.
        pieces.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos)
            return pieces;
        start = at + 1;
    }
}

std::string trim(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && isBlankByte(text[first]))
        ++first;
    std::size_t last = text.size();
    // The bound at first makes a text of blanks only end as an empty string.
    while (last > first && isBlankByte(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

std::string lower(std::string_view text) {
    std::string out(text);
    // Only A to Z change; the bytes of "Ø" stay, so the length never changes.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Makes the first letter small only when a small letter follows: "Strøm" becomes "strøm", while
// "RMS" and a lone "U" keep their capitals.
std::string inSentence(std::string_view name) {
    std::string text(name);
    // Æ, Ø and Å (C3 86, C3 98, C3 85) lie 0x20 below æ, ø and å.
    const auto lead = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    const bool danish = lead == 0xC3 && text.size() > 1 &&
                        (text[1] == '\x86' || text[1] == '\x98' || text[1] == '\x85');
    // The byte length of the leading capital: 2 for a Danish letter, 1 for A to Z, 0 when there is
    // none.
    const std::size_t first = danish ? 2 : lead >= 'A' && lead <= 'Z' ? 1 : 0;
    if (first == 0 || first >= text.size())
        return text;
    // A small letter next: ASCII, or æ, ø, å (C3 A6, C3 B8, C3 A5).
    const auto next = static_cast<unsigned char>(text[first]);
    const bool small =
        (next >= 'a' && next <= 'z') ||
        (next == 0xC3 && first + 1 < text.size() &&
         (text[first + 1] == '\xA6' || text[first + 1] == '\xB8' || text[first + 1] == '\xA5'));
    if (!small)
        return text;
    if (danish)
        text[1] = static_cast<char>(static_cast<unsigned char>(text[1]) + 0x20);
    else
        text[0] = static_cast<char>(lead - 'A' + 'a');
    return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern is found at every position without moving start on, so the loop would never
    // end.
    if (from.empty())
        return std::string(text);
    // Built by appending: replacing in place moves the rest of the text at every hit, which
    // takes minutes for a message of megabytes with many hits.
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t pos = text.find(from); pos != std::string_view::npos;
         pos = text.find(from, start)) {
        out.append(text.substr(start, pos - start));
        out.append(to);
        // The search goes on after the hit in the source text, so inserted text is not searched
        // again: "a" to "aa" ends, and "aaa" with "aa" to "b" gives "ba".
        start = pos + from.size();
    }
    out.append(text.substr(start));
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string countText(std::size_t n, std::string_view one, std::string_view many) {
    // Zero takes the plural form too.
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string htmlEscape(std::string_view text) {
    std::string out;
    appendHtmlEscaped(out, text);
    return out;
}

void appendHtmlEscaped(std::string& out, std::string_view text) {
    // Room for all at once: growing a text of megabytes copies it again.
    const auto hits =
        std::count_if(text.begin(), text.end(), [](char c) { return c == '&' || c == '<'; });
    // "&amp;" adds four bytes and "&lt;" three, so four per hit is enough for both.
    out.reserve(out.size() + text.size() + 4 * std::size_t(hits));
    std::size_t start = 0;
    for (std::size_t pos = text.find_first_of("&<"); pos != std::string_view::npos;
         pos = text.find_first_of("&<", start)) {
        out.append(text.substr(start, pos - start));
        out.append(text[pos] == '&' ? "&amp;" : "&lt;");
        start = pos + 1;
    }
    out.append(text.substr(start));
}

// For attribute values: both kinds of quote are escaped, which htmlEscape leaves alone, so the
// result fits between either.
std::string htmlAttrEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string dropUnknowns(std::string_view text) {
    // Each occurrence goes, wherever it stands: "U = ?, I = 2 A" becomes "U, I = 2 A".
    return replaceAll(text, " = ?", "");
}

std::string todayText(std::time_t when) {
    const std::tm tm = localTime(when);
    std::string out;
    appendInt(out, tm.tm_mday);
    out += '.';
    appendInt(out, tm.tm_mon + 1);
    out += '.';
    appendInt(out, tm.tm_year + 1900);
    return out;
}

std::string todayText() {
    return todayText(static_cast<std::time_t>(nowMs() / 1000));
}

// Gives "2026-03-05 14.07": padded fields make the text sort by time, and two stamps within one
// minute are equal.
std::string nowStampText(std::time_t when) {
    const std::tm tm = localTime(when);
    std::string out;
    appendInt(out, tm.tm_year + 1900, 4);
    out += '-';
    appendInt(out, tm.tm_mon + 1, 2);
    out += '-';
    appendInt(out, tm.tm_mday, 2);
    out += ' ';
    appendInt(out, tm.tm_hour, 2);
    out += '.';
    appendInt(out, tm.tm_min, 2);
    return out;
}

std::string nowStampText() {
    return nowStampText(static_cast<std::time_t>(nowMs() / 1000));
}

double snapZero(double x) {
    // The limit is absolute, so a real 5e-13 becomes 0 too and tiny quantities must not pass
    // through here. NaN fails the comparison and is returned as it is.
    return std::fabs(x) < 1e-12 ? 0.0 : x;
}

} // namespace fl
