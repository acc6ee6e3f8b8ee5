#include "core/calc_advice.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/ascii.h"
#include "core/calc_input.h"
#include "core/number_format.h"
#include "core/text_util.h"

namespace fl {

namespace {

bool isWordByte(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}
bool isSeparatorByte(char c) {
    return c == '.' || c == ',';
}
bool adviceTextAt(const std::string& s, std::size_t i, std::string_view word) {
    return s.compare(i, word.size(), word) == 0;
}

// A suggestion is checked by computing it, and its own messages are not wanted: within that
// check no further suggestion is checked.
thread_local int checkingSuggestion = 0;

bool calcTakes(const std::string& line, const CalcValues* values) {
    if (checkingSuggestion > 0)
        return true;
    struct Checking {
        Checking() { ++checkingSuggestion; }
        ~Checking() { --checkingSuggestion; }
    } checking;
    try {
        calcEval(line, values);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The spaces a number is grouped with when it is pasted from formatted text: no-break, narrow
// no-break, figure and thin space. Their length in bytes at i; 0 for none.
std::size_t hardSpaceAt(const std::string& s, std::size_t i) {
    for (std::string_view space : {"\u00a0", "\u202f", "\u2007", "\u2009"})
        if (adviceTextAt(s, i, space))
            return space.size();
    return 0;
}

// Hard spaces as the calculator takes them: gone before a group of three digits that follows a
// digit ("12 500" → "12500"), a plain blank anywhere else. grouped tells whether a number was.
std::string hardSpacesOut(const std::string& s, bool* grouped = nullptr) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (hardSpaceAt(s, i) == 0) {
            out += s[i++];
            continue;
        }
        std::size_t j = i;
        while (std::size_t size = hardSpaceAt(s, j))
            j += size;
        const bool group = i > 0 && isAsciiDigit(s[i - 1]) && skipAsciiDigits(s, j) == j + 3;
        if (!group)
            out += ' ';
        else if (grouped)
            *grouped = true;
        i = j;
    }
    return out;
}

// SI prefixes standing apart after a number, written on it: "4,7 k" → "4,7k", "50 µ" → "50µ".
// With dropMetre an "m" apart is taken as metres and dropped instead: "2 m" → "2".
std::string prefixesGlued(const std::string& s, bool dropMetre) {
    static const std::string_view kPrefixes[] = {"p", "n", "u", "\u00b5", "\u03bc",
                                                 "m", "k", "M", "G"};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (!isAsciiBlank(s[i]) || out.empty() || !isAsciiDigit(out.back())) {
            out += s[i++];
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && isAsciiBlank(s[j]))
            ++j;
        bool glued = false;
        for (std::string_view prefix : kPrefixes) {
            const std::size_t after = j + prefix.size();
            const bool alone =
                adviceTextAt(s, j, prefix) &&
                (after == s.size() ||
                 !(isWordByte(s[after]) || s[after] == '(' || isSeparatorByte(s[after]) ||
                   adviceTextAt(s, after, "\u00b5") || adviceTextAt(s, after, "\u03bc")));
            if (!alone)
                continue;
            if (!(dropMetre && prefix == "m"))
                out += prefix;
            i = after;
            glued = true;
            break;
        }
        if (!glued)
            out += s[i++];
    }
    return out;
}

// The letters (ASCII, Ω, µ) of a word starting at i; its end in bytes.
std::size_t unitWordEnd(const std::string& s, std::size_t i) {
    for (;;) {
        if (i < s.size() && isAsciiLetter(s[i]))
            ++i;
        else if (adviceTextAt(s, i, "\u2126"))
            i += std::string_view("\u2126").size();
        else if (adviceTextAt(s, i, "\u03a9") || adviceTextAt(s, i, "\u00b5") ||
                 adviceTextAt(s, i, "\u03bc"))
            i += std::string_view("\u03a9").size();
        else
            return i;
    }
}

// The unit of a word after a number ("V", "mA", "kΩ") with its prefix as the line reads it
// ("", "m", "k"); false when the word is no unit.
bool unitOfWord(const std::string& word, std::string& prefix, std::string& unit) {
    static const std::set<std::string> kUnits{"V",  "A", "W", "\u03a9", "\u2126", "ohm", "Hz",
                                              "F",  "H", "J", "Wh",     "VA",     "var", "VAr",
                                              "Ah", "s", "S", "h",      "min"};
    if (kUnits.count(word)) {
        prefix.clear();
        unit = word;
        return true;
    }
    for (std::string_view p : {"p", "n", "u", "\u00b5", "\u03bc", "m", "k", "K", "M", "G"})
        if (word.starts_with(p) && kUnits.count(word.substr(p.size()))) {
            // As the line reads them: a capital K is kilo, the Greek mu micro.
            prefix = p == "K" ? "k" : p == "\u03bc" ? "\u00b5" : std::string(p);
            unit = word.substr(p.size());
            return true;
        }
    return false;
}

struct WithoutUnits {
    std::string plain;              // the line with its units left out
    std::vector<std::string> units; // the units, each once, in the order of the line
};

// "12 V" → "12", "4,7 kΩ" → "4,7k": every unit that stands after a number is left out, its
// prefix kept on the number.
WithoutUnits withoutUnits(const std::string& typed) {
    WithoutUnits out;
    std::string& plain = out.plain;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t end = unitWordEnd(typed, i);
        const bool wordStart =
            end > i && (i == 0 || !isWordByte(typed[i - 1]) || isAsciiDigit(typed[i - 1]));
        std::size_t before = plain.size();
        while (before > 0 && isAsciiBlank(plain[before - 1]))
            --before;
        const bool afterNumber = before > 0 && isAsciiDigit(plain[before - 1]);
        const bool ends = end == typed.size() || !(isWordByte(typed[end]) || typed[end] == '(' ||
                                                   isSeparatorByte(typed[end]));
        std::string prefix, unit;
        if (wordStart && afterNumber && ends &&
            unitOfWord(typed.substr(i, end - i), prefix, unit)) {
            plain.resize(before);
            plain += prefix;
            if (std::find(out.units.begin(), out.units.end(), unit) == out.units.end())
                out.units.push_back(unit);
            i = end;
            continue;
        }
        if (end > i) {
            plain.append(typed, i, end - i);
            i = end;
        } else {
            plain += typed[i++];
        }
    }
    return out;
}

// A pasted line as the calculator takes it, as far as that can be told: hard spaces out,
// prefixes on their numbers, units left out.
std::string pastedCleaned(const std::string& typed, bool dropMetre = false) {
    return trim(withoutUnits(prefixesGlued(hardSpacesOut(typed), dropMetre)).plain);
}

bool isPlainName(const std::string& text) {
    return !text.empty() && (isAsciiLetter(text[0]) || text[0] == '_') &&
           std::all_of(text.begin(), text.end(), isWordByte);
}

// More than a number: an operator, a bracket, a root, π or ans.
bool isCalculation(const std::string& line) {
    if (line.find_first_of("+-*/^(") != std::string::npos)
        return true;
    for (std::string_view sign : {"·", "×", "÷", "−", "√", "π", "pi", "ans"})
        if (line.find(sign) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string quotedTyped(const std::string& typed) {
    constexpr std::size_t longest = 60;
    return typed.size() <= longest ? "„" + typed + "“" : std::string("udtrykket");
}

std::string writeInstead(const std::string& typed, const std::string& fixed,
                         const CalcValues* values) {
    if (quotedTyped(typed) == "udtrykket" || fixed.empty() || fixed == trim(typed) ||
        !calcTakes(fixed, values))
        return "";
    return "skriv „" + fixed + "“";
}

std::string equalsSignProblem(const std::string& typed, const CalcValues* values) {
    if (typed.find('=') == std::string::npos)
        return "";
    // "U = 230 V" is the name of what is computed, then the calculation; a line of working
    // ("I = U/R = 230/10 = 23 A") offers the first part the calculator computes, a value
    // ("0,8 = cos(36,87)") only where no part is a calculation.
    const std::vector<std::string> parts = split(typed, '=');
    std::string fixed, value;
    for (std::size_t k = 0; k < parts.size() && fixed.empty(); ++k) {
        const std::string part = trim(parts[k]);
        if (part.empty() || (k == 0 && isPlainName(part)))
            continue;
        const std::string cleaned = pastedCleaned(part);
        if (!calcTakes(cleaned, values))
            continue;
        if (isCalculation(cleaned))
            fixed = cleaned;
        else if (value.empty())
            value = cleaned;
    }
    if (fixed.empty())
        fixed = value;
    const std::string said = "Ukendt tegn: „=“ – lommeregneren skal kun have selve regnestykket";
    const std::string instead = writeInstead(typed, fixed, values);
    return said + (instead.empty() ? ", uden lighedstegn." : ": " + instead + ".");
}

std::string hardSpaceProblem(const std::string& typed, const CalcValues* values) {
    std::size_t at = 0;
    while (at < typed.size() && hardSpaceAt(typed, at) == 0)
        ++at;
    if (at == typed.size())
        return "";
    const std::string space =
        adviceTextAt(typed, at, "\u2009") ? "et smalt mellemrum" : "et hårdt mellemrum";
    bool grouped = false;
    hardSpacesOut(typed, &grouped);
    // The sign itself cannot be seen in the message: it is named.
    if (!grouped)
        return "Ukendt tegn: " + space + " i " + quotedTyped(typed) +
               " – skriv et almindeligt mellemrum i stedet, eller slet det.";
    const std::string instead = writeInstead(typed, pastedCleaned(typed), values);
    return "Ukendt tegn: " + space + " mellem cifrene i " + quotedTyped(typed) +
           " – tal skrives uden mellemrum" + (instead.empty() ? "." : ": " + instead + ".");
}

std::string unitProblem(const std::string& typed, const CalcValues* values) {
    const WithoutUnits found = withoutUnits(typed);
    if (found.units.empty())
        return "";
    const std::string instead = writeInstead(typed, pastedCleaned(typed), values);
    std::string named = found.units.front();
    for (std::size_t k = 1; k < found.units.size(); ++k)
        named += (k + 1 == found.units.size() ? " og " : ", ") + found.units[k];
    return "Lommeregneren regner med tal uden enheder – " +
           (instead.empty() ? "slet " + named + " fra udtrykket."
                            : instead + " i stedet for " + quotedTyped(typed) + ".");
}

std::string spacedPrefixProblem(const std::string& typed, const std::string& said,
                                const CalcValues* values) {
    if (prefixesGlued(typed, false) == typed)
        return "";
    const std::string fixed = pastedCleaned(typed);
    const std::string instead = writeInstead(typed, fixed, values);
    std::string out = said + " – et præfiks skal stå lige efter tallet" +
                      (instead.empty() ? "." : ": " + instead + ".");
    // "2 m" may be 2 metres as well as 2 milli.
    if (const std::string metres = pastedCleaned(typed, true); metres != fixed)
        if (const std::string other = writeInstead(typed, metres, values); !other.empty())
            out += " Mener du meter, så " + other + ".";
    return out;
}

std::string strayBracketProblem(const std::string& typed, const CalcValues* values) {
    std::string fixed;
    std::size_t firstStray = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == ')' && depth == 0) {
            firstStray = std::min(firstStray, i);
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        fixed += c;
    }
    if (firstStray == std::string::npos)
        return "";
    const std::string said = "Der er en slutparentes „)“ for meget i " + quotedTyped(typed);
    // At the end it closes the whole line, which reads the same without it; inside, the "(" it
    // closes may be what is missing ("2+3)·4"), and only the student knows where.
    const bool atEnd = typed.find_first_not_of(") \t\n\v\f\r", firstStray) == std::string::npos;
    if (!atEnd)
        return said + " – sæt den startparentes „(“, der hører til, eller slet „)“.";
    const std::string instead = writeInstead(typed, trim(fixed), values);
    return said + (instead.empty() ? "." : " – " + instead + ".");
}

} // namespace fl
