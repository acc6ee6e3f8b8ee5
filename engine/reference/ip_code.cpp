#include "reference/ip_code.h"

#include <string_view>

#include "core/text_util.h"
#include "reference/inst_tables.h"
#include "reference/ip_access.h"

namespace fl {

namespace {

// C-locale white space, the no-break space of a pasted data sheet and a-z by explicit byte
// values: the process locale may be Danish, and the bytes of other multi-byte characters must
// pass unchanged.
std::string normalise(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            continue;
        if (text.compare(i, 2, "\u00a0") == 0) {
            ++i;
            continue;
        }
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// The dash some write between the letters and the digits ("IP-44", "IP–44"): not part of the
// code.
void dropDash(std::string_view& part) {
    for (const std::string_view dash : {"-", "\u2013"})
        if (part.starts_with(dash)) {
            part.remove_prefix(dash.size());
            return;
        }
}

bool in(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

// The first character of text, with the continuation bytes of a multi-byte one.
std::string_view firstChar(std::string_view text) {
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return text.substr(0, n);
}

// In quotes for a message; a long text is cut after a few characters, at a character's start.
std::string quotedCode(std::string_view text) {
    constexpr std::size_t shown = 16;
    if (text.size() <= shown)
        return "„" + htmlEscape(text) + "“";
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "„" + htmlEscape(text.substr(0, cut)) + "…“";
}

// What cannot be read in a part that is left over after the digits and the letters read.
std::string restFault(const std::string& whole, std::string_view rest, const IpCode& code) {
    const std::string head =
        "Jeg kan ikke læse " + quotedCode(rest) + " i " + quotedCode(whole) + ": ";
    if (!code.supplement.empty() && in(rest[0], "ABCD"))
        return head + quotedCode(firstChar(rest)) + " skal stå før " + quotedCode(code.supplement) +
               " – først A, B, C eller D, så H, M, S eller W (fx IP44DH).";
    if (rest == "K")
        return head + "K efter cifrene hører til køretøjsstandarden ISO 20653 (fx IP69K, "
                      "højtryks- og damprensning) og står ikke i tabellerne her, som følger "
                      "IEC 60529.";
    return head + "efter cifrene kan der kun stå ét af bogstaverne A, B, C eller D og derefter "
                  "ét af H, M, S eller W.";
}

// A whole part as "(IP)?[0-6X][0-9X][A-D]?[HMSW]?": the prefix is optional, the additional
// letter comes before the supplementary one. Scanned by hand: std::regex recurses per
// character and warns under the sanitizer build. Returns what cannot be read, "" for a code.
std::string readCode(const std::string& whole, IpCode& code) {
    std::string_view part = whole;
    if (part.starts_with("IP")) {
        part.remove_prefix(2);
        dropDash(part);
    }
    const std::string head = "Jeg kan ikke læse " + quotedCode(whole) + ": ";
    if (part.empty())
        return head + "cifrene mangler – skriv fx IP44.";
    if (!in(part[0], "0123456X"))
        return head + "første ciffer kan ikke være " + quotedCode(firstChar(part)) +
               " – det er 0–6 eller X.";
    if (part.size() < 2)
        return head + "andet ciffer mangler – det er 0–9 eller X.";
    if (!in(part[1], "0123456789X"))
        return head + "andet ciffer kan ikke være " + quotedCode(firstChar(part.substr(1))) +
               " – det er 0–9 eller X.";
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
        return restFault(whole, part, code);
    code.code = "IP" + code.firstDigit + code.secondDigit + code.letter + code.supplement;
    return "";
}

// Reads the codes into the list; returns what could not be read, "" when every part read.
std::string readCodes(const std::string& text, std::vector<IpCode>& codes) {
    codes.clear();
    for (const auto& part : split(normalise(text), '/')) {
        if (part.empty())
            continue;
        IpCode code;
        if (std::string fault = readCode(part, code); !fault.empty())
            return fault;
        codes.push_back(std::move(code));
    }
    if (codes.empty())
        return "Skriv en IP-kode som IP44, IPX4, IP2X eller IP65 (første ciffer 0–6, andet "
               "ciffer 0–9).";
    return "";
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

std::string letterCell(const std::string& letter, const std::string& firstDigit) {
    const auto it = ipLetters.find(letter);
    const std::string text = it == ipLetters.end() ? "" : it->second;
    const std::string remark = ipLetterRemark(firstDigit, letter);
    return "<td class=\"kv\"><span class=\"k\">Bogstav " + letter + "</span><br><b>" + text +
           "</b>" + (remark.empty() ? "" : "<br><span class=\"crumb\">" + remark + "</span>") +
           "</td>";
}

} // namespace

bool ipParse(const std::string& text, std::vector<IpCode>& codes) {
    return readCodes(text, codes).empty();
}

std::string ipReadFault(const std::string& text) {
    std::vector<IpCode> codes;
    return readCodes(text, codes);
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
            html += letterCell(c.letter, c.firstDigit);
        if (!c.supplement.empty())
            html += letterCell(c.supplement, c.firstDigit);
        html += "</tr></table>";
    }
    return html;
}

} // namespace fl
