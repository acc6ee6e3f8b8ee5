/*
 * Small text builders that turn keys, numbers and rows into HTML pieces or plain phrases for
 * solver output. They share no state; unreadableMessage is the one that builds on another, calling
 * keyListHtml for its key names.
 */
#include "tools/solver_format.h"

#include <cctype>
#include <cmath>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"

namespace fl {

std::string keyListHtml(const std::vector<std::string>& keys) {
    std::vector<std::string> spans;
    spans.reserve(keys.size());
    for (const auto& k : keys)
        spans.push_back(varSpan(k));
    return join(spans, ", ");
}

std::string unreadableMessage(const KnownValues& kv) {
    const std::vector<std::string> unreadable = unreadableKeys(kv);
    // Both kinds of fault can occur together; the ". " is added only when the first sentence
    // exists, so the text never opens with it.
    std::string text = unreadable.empty() ? "" : "Jeg kan ikke læse " + keyListHtml(unreadable);
    if (!kv.tooLarge.empty())
        text += (text.empty() ? "" : ". ") + tooLargeText(kv.tooLarge);
    return msgBox(text, true);
}

std::string ohmText(double ohms) {
    // The size is judged without its sign, so -4700 picks k just like 4700, and the sign returns
    // in the division as -4.7.
    const double a = std::fabs(ohms);
    double divisor = 1;
    const char* prefix = "";
    // White multiplier rings reach 99 GΩ; read them in GΩ, not thousands of MΩ.
    if (a >= 1e9) {
        divisor = 1e9;
        prefix = "G";
    } else if (a >= 1e6) {
        divisor = 1e6;
        prefix = "M";
    } else if (a >= 1e3) {
        divisor = 1e3;
        prefix = "k";
    }
    return fmtNum(ohms / divisor, 5) + " " + prefix + "Ω";
}

std::string resultTable(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string html = "<div class=\"tbl\"><table>";
    for (const auto& [label, value] : rows)
        html += "<tr><td>" + label + "</td><td class=\"right\"><b>" + value + "</b></td></tr>";
    return html + "</table></div>";
}

std::string plainDescription(std::string text) {
    // Cuts at the first " (", but only when the text ends in ")": "Strøm (A)" becomes "strøm",
    // while "Strøm (A) i alt" keeps its bracket.
    if (text.size() >= 2 && text.back() == ')') {
        const auto cut = text.find(" (");
        if (cut != std::string::npos)
            text.erase(cut);
    }
    // Only ASCII is lowered here; "Æ", "Ø", "Å" start a multi-byte sequence and stay.
    if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80)
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace fl
