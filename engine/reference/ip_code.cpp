#include "reference/ip_code.h"

#include <string_view>

#include "core/text_util.h"
#include "reference/inst_tables.h"

namespace fl {

namespace {

// C-locale white space and a-z by explicit byte values: the process locale may be Danish,
// and the bytes of multi-byte characters must pass unchanged.
std::string normalise(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// A whole part as "(IP)?[0-6X][0-9X][A-D]?[HMSW]?": the prefix is optional, the additional
// letter comes before the supplementary one. Scanned by hand: std::regex recurses per
// character and warns under the sanitizer build.
bool readCode(std::string_view part, IpCode& code) {
    const auto in = [](char c, std::string_view set) {
        return set.find(c) != std::string_view::npos;
    };
    if (part.starts_with("IP"))
        part.remove_prefix(2);
    if (part.size() < 2 || !in(part[0], "0123456X") || !in(part[1], "0123456789X"))
        return false;
    code.firstDigit = part.substr(0, 1);
    code.secondDigit = part.substr(1, 1);
    part.remove_prefix(2);
    if (!part.empty() && in(part[0], "ABCD")) {
        code.letter = part.substr(0, 1);
        part.remove_prefix(1);
    }
    if (!part.empty() && in(part[0], "HMSW")) {
        code.supplement = part.substr(0, 1);
        part.remove_prefix(1);
    }
    if (!part.empty())
        return false;
    code.code = "IP" + code.firstDigit + code.secondDigit + code.letter + code.supplement;
    return true;
}

std::string digitText(const std::vector<IpDigit>& table, const std::string& digit) {
    for (const auto& row : table) {
        if (row.digit != digit)
            continue;
        std::string html = "<b>" + row.protection + "</b>";
        if (!row.example.empty())
            html += "<br><span class=\"crumb\">" + row.example + "</span>";
        return html;
    }
    return "<b>Ikke angivet (X)</b>";
}

std::string letterCell(const std::string& letter) {
    const auto it = ipLetters.find(letter);
    const std::string text = it == ipLetters.end() ? "" : it->second;
    return "<td class=\"kv\"><span class=\"k\">Bogstav " + letter + "</span><br><b>" + text +
           "</b></td>";
}

} // namespace

bool ipParse(const std::string& text, std::vector<IpCode>& codes) {
    codes.clear();
    for (const auto& part : split(normalise(text), '/')) {
        if (part.empty())
            continue;
        IpCode code;
        if (!readCode(part, code))
            return false;
        codes.push_back(std::move(code));
    }
    return !codes.empty();
}

std::string ipExplain(const std::vector<IpCode>& codes) {
    std::string html;
    for (const auto& c : codes) {
        html += "<p class=\"ipbig\">IP<span class=\"hl\">" + c.firstDigit + c.secondDigit +
                "</span>" + c.letter + c.supplement + "</p><table class=\"kvgrid\"><tr>";
        html += "<td class=\"kv\"><span class=\"k\">1. ciffer: " + c.firstDigit +
                " – faste genstande</span><br>" + digitText(ipFirstDigits, c.firstDigit) + "</td>";
        html += "<td class=\"kv\"><span class=\"k\">2. ciffer: " + c.secondDigit +
                " – vand</span><br>" + digitText(ipSecondDigits, c.secondDigit) + "</td>";
        if (!c.letter.empty())
            html += letterCell(c.letter);
        if (!c.supplement.empty())
            html += letterCell(c.supplement);
        html += "</tr></table>";
    }
    return html;
}

} // namespace fl
