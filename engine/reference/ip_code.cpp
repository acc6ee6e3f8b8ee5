#include "reference/ip_code.h"

#include <regex>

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
    static const std::regex pattern("^(?:IP)?([0-6X])([0-9X])([A-D])?([HMSW])?$",
                                    std::regex::ECMAScript);
    // The longest code is "IP" and four characters; a longer part cannot match, and the
    // recursive matcher is kept away from long junk.
    constexpr size_t longestCode = 6;
    codes.clear();
    for (const auto& part : split(normalise(text), '/')) {
        if (part.empty())
            continue;
        std::smatch m;
        if (part.size() > longestCode || !std::regex_match(part, m, pattern))
            return false;
        IpCode code{"", m[1].str(), m[2].str(), m[3].str(), m[4].str()};
        code.code = "IP" + code.firstDigit + code.secondDigit + code.letter + code.supplement;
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
