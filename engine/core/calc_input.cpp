#include "core/calc_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/calc_advice.h"
#include "core/calc_decimal.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/overflow.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/typeset.h"

// The rewriting is done by small scanners rather than regular expressions: std::regex
// recurses per character and overflows the stack on long input.

namespace fl {

namespace {

const std::map<std::string, double> kNoValues;

bool isWordChar(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}
bool isSeparator(char c) {
    return c == '.' || c == ',';
}

bool at(const std::string& s, std::size_t i, std::string_view word) {
    return s.compare(i, word.size(), word) == 0;
}
std::size_t skipBlanks(const std::string& s, std::size_t i) {
    while (i < s.size() && isAsciiBlank(s[i]))
        ++i;
    return i;
}

void checkLength(const std::string& text) {
    if (text.size() > maxCalcInputLength)
        throw std::runtime_error("Udtrykket er for langt");
}

// "sin⁻¹", "sin ⁻¹" → "asin"; likewise cos and tan.
std::string rewriteInverses(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        bool done = false;
        for (std::string_view fn : {"sin", "cos", "tan"}) {
            if (!at(s, i, fn))
                continue;
            std::size_t j = skipBlanks(s, i + fn.size());
            if (at(s, j, "⁻¹")) {
                out += "a";
                out += fn;
                i = j + std::string_view("⁻¹").size();
                done = true;
            }
            break;
        }
        if (!done)
            out += s[i++];
    }
    return out;
}

// The superscript characters of a pasted power ("10⁻¹²", "x²"), as plain text.
std::pair<std::string, std::size_t> superscriptAt(const std::string& s, std::size_t i) {
    static const std::pair<std::string_view, char> kSigns[] = {
        {"⁰", '0'}, {"¹", '1'}, {"²", '2'}, {"³", '3'}, {"⁴", '4'}, {"⁵", '5'},
        {"⁶", '6'}, {"⁷", '7'}, {"⁸", '8'}, {"⁹", '9'}, {"⁻", '-'}, {"⁺", '+'}};
    for (const auto& [sign, plain] : kSigns)
        if (at(s, i, sign))
            return {std::string(1, plain), sign.size()};
    return {"", 0};
}

// A run of superscripts is a power: "2,5·10³" → "2,5·10^(3)", as the program writes results.
std::string rewriteSuperscripts(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::string run;
        std::size_t j = i;
        for (;;) {
            const auto [plain, size] = superscriptAt(s, j);
            if (size == 0)
                break;
            run += plain;
            j += size;
        }
        if (run.empty()) {
            out += s[i++];
            continue;
        }
        out += "^(" + run + ")";
        i = j;
    }
    return out;
}

// A number literal as typed, with an SI prefix that no letter, "_" or "(" follows.
struct TypedNumber {
    std::string number;   // digits, one "." or ",", exponent
    std::string prefix;   // empty when none
    std::string fraction; // the digits after the prefix in "4k7" (4,7k), else empty
    std::size_t end = 0;
};

// A root sign gets brackets round what it takes: a number with its exponent and prefix
// ("√2.25" → "sqrt(2.25)", "√4,7k" → "sqrt(4,7k)"), a name ("√x"), a function call
// ("√sin(30)"), another root ("√√16" → "sqrt(sqrt(16))") and a sign before any of them
// ("√-4" is the root of −4). A bracket after the root is its own ("√(2+2)").
TypedNumber readTypedNumber(const std::string& s, std::size_t i);

// The end of the bracket that opens at i, after its ")"; i when it is never closed (the
// parser says so).
std::size_t bracketEnd(const std::string& s, std::size_t i) {
    int depth = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        depth += s[k] == '(' ? 1 : s[k] == ')' ? -1 : 0;
        if (depth == 0)
            return k + 1;
    }
    return i;
}

// The end of the operand of a root whose operand starts at i; i when there is none to take.
std::size_t rootOperandEnd(const std::string& s, std::size_t i) {
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        const std::size_t end = rootOperandEnd(s, skipBlanks(s, i + 1));
        return end == skipBlanks(s, i + 1) ? i : end;
    }
    if (at(s, i, "√")) {
        const std::size_t start = skipBlanks(s, i + std::string_view("√").size());
        // The inner root keeps its bracket: "√√(2+2)".
        const std::size_t end = at(s, start, "(") ? bracketEnd(s, start) : rootOperandEnd(s, start);
        return end == start ? i : end;
    }
    if (i < s.size() && isAsciiDigit(s[i]))
        return readTypedNumber(s, i).end;
    if (i >= s.size() || !isAsciiLetter(s[i]))
        return i;
    std::size_t end = i;
    while (end < s.size() && isWordChar(s[end]))
        ++end;
    const std::size_t open = skipBlanks(s, end);
    if (!at(s, open, "("))
        return end;
    if (!functionNames().count(s.substr(i, end - i)))
        return i; // "√x(2)": left as it was typed
    const std::size_t close = bracketEnd(s, open);
    return close == open ? i : close;
}

std::string rewriteRootNumbers(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (at(s, i, "√")) {
            const std::size_t start = skipBlanks(s, i + std::string_view("√").size());
            if (start < s.size() && s[start] != '(') {
                const std::size_t end = rootOperandEnd(s, start);
                if (end > start) {
                    out += "sqrt(" + rewriteRootNumbers(s.substr(start, end - start)) + ")";
                    i = end;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// Reads the literal at i (a digit, or a separator before a digit). A prefix after an
// exponent is not taken ("2e3k" stays a number and the name k). A prefix followed by digits
// is the electrician's decimal mark ("4k7" is 4,7k) when an integer stands before it and
// no letter, "_", "(" or separator after; otherwise it is not taken either, so "4.7k2" is
// refused rather than read as 4,7·10³².
TypedNumber readTypedNumber(const std::string& s, std::size_t i) {
    TypedNumber n;
    std::size_t j = skipAsciiDigits(s, i);
    bool separator = false;
    if (j + 1 < s.size() && isSeparator(s[j]) && isAsciiDigit(s[j + 1])) {
        separator = true;
        j = skipAsciiDigits(s, j + 1);
    }
    bool exponent = false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
            ++k;
        std::size_t e = skipAsciiDigits(s, k);
        if (e > k) {
            j = e;
            exponent = true;
        }
    }
    n.number = s.substr(i, j - i);
    n.end = j;
    if (exponent)
        return n;
    for (const auto& entry : siPrefixExponent()) {
        const std::string& prefix = entry.first;
        if (!at(s, j, prefix))
            continue;
        std::size_t after = j + prefix.size();
        auto stops = [&](std::size_t k) {
            return k < s.size() && (isAsciiLetter(s[k]) || s[k] == '_' || s[k] == '(');
        };
        if (after < s.size() && isAsciiDigit(s[after])) {
            std::size_t f = skipAsciiDigits(s, after);
            if (separator || stops(f) || (f < s.size() && isSeparator(s[f])))
                return n;
            n.fraction = s.substr(after, f - after);
            after = f;
        } else if (stops(after)) {
            return n;
        }
        n.prefix = prefix;
        n.end = after;
        return n;
    }
    return n;
}

std::string powerText(const std::string& prefix) {
    return "e" + std::to_string(siPrefixExponent().at(prefix));
}

// Calls onNumber(literal, out) for every number literal outside a name, copying the rest.
template <class OnNumber> std::string rewriteNumbers(const std::string& s, OnNumber onNumber) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (isAsciiLetter(s[i]) || s[i] == '_') {
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j]))
                ++j;
            out.append(s, i, j - i);
            i = j;
        } else if (isAsciiDigit(s[i]) ||
                   (isSeparator(s[i]) && i + 1 < s.size() && isAsciiDigit(s[i + 1]))) {
            TypedNumber n = readTypedNumber(s, i);
            onNumber(n, out);
            i = n.end;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Implicit multiplication, as on paper: a number or ")" before a constant, a function, "ans"
// or "(" ("2log(100)", "√3√3", "(1+2)(3+4)"), and a constant or "ans" before a number, a name
// or "(" ("π2", "πr²"). Numbers and names are read as the tokenizer reads them. A variable
// before a bracket is a factor too ("R1(2)"), unless variablesCall: then it stays a call of a
// function that does not exist ("Sin(30)"), which the parser refuses.
std::string insertProducts(const std::string& s, bool variablesCall = false) {
    static const std::string_view kFollowers[] = {"PI",  "pi",   "sqrt", "sin",  "cos",
                                                  "tan", "asin", "acos", "atan", "abs",
                                                  "log", "ln",   "ans",  "("};
    const auto followed = [&s](std::size_t j) {
        for (std::string_view f : kFollowers)
            if (at(s, j, f))
                return true;
        return false;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        bool value = false; // a number, a constant or ")": a factor may follow
        bool constant = false;
        if (isAsciiDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isAsciiDigit(s[i + 1]))) {
            j = skipAsciiDigits(s, i);
            if (j < s.size() && s[j] == '.')
                j = skipAsciiDigits(s, j + 1);
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (skipAsciiDigits(s, k) > k)
                    j = skipAsciiDigits(s, k);
            }
            value = true;
        } else if (isAsciiLetter(s[i]) || s[i] == '_') {
            while (j < s.size() && isWordChar(s[j]))
                ++j;
            const std::string name = s.substr(i, j - i);
            // A variable is a factor too: "U sin(30)", "R1(2)".
            value = !functionNames().count(name);
            constant = name == "PI" || name == "pi" || name == "ans";
            if (variablesCall && !constant && at(s, skipBlanks(s, j), "("))
                value = false;
        } else {
            j = i + 1;
            value = s[i] == ')';
        }
        out.append(s, i, j - i);
        const std::size_t k = skipBlanks(s, j);
        const bool product =
            value &&
            (followed(k) || (constant && k < s.size() && (isWordChar(s[k]) || s[k] == '.')));
        if (product) {
            out += '*';
            j = k;
        }
        i = j;
    }
    return out;
}

// The typed signs that stand for an operator, π or the micro prefix, in the language's spelling;
// a degree sign is a blank.
// π stands apart from what follows, so "π2" is π times 2 and not a name.
std::string replaceSigns(std::string s) {
    for (const auto& [sign, plain] : {std::pair{"^", "**"},
                                      {"×", "*"},
                                      {"·", "*"},
                                      {"⋅", "*"},
                                      {"÷", "/"},
                                      {"−", "-"},
                                      {"π", " PI "},
                                      // Every angle is in degrees: the sign changes nothing.
                                      {"°", " "},
                                      {"μ", "µ"}})
        s = replaceAll(s, sign, plain);
    return s;
}

std::string rewriteForEval(const std::string& text) {
    std::string s = withoutDigitGroups(text);
    s = replaceSigns(rewriteSuperscripts(rewriteInverses(s)));
    s = replaceAll(s, ",", ".");
    s = rewriteRootNumbers(s);
    s = replaceAll(s, "√", "sqrt");
    s = rewriteNumbers(s, [](const TypedNumber& n, std::string& out) {
        out += n.number;
        if (!n.fraction.empty())
            out += "." + n.fraction;
        if (!n.prefix.empty())
            out += powerText(n.prefix);
    });
    return insertProducts(s);
}

// The typed numbers become plain literals; their display texts are collected in order.
std::string rewriteForTypeset(const std::string& text, std::vector<std::string>& shown) {
    std::string s = replaceSigns(rewriteSuperscripts(rewriteInverses(withoutDigitGroups(text))));
    s = rewriteRootNumbers(s);
    s = replaceAll(s, "√", "sqrt");
    bool comma = settings().decimalComma;
    s = rewriteNumbers(s, [&](const TypedNumber& n, std::string& out) {
        std::string number = replaceAll(n.number, ",", ".");
        std::size_t e = number.find_first_of("eE");
        std::string mantissa = number.substr(0, e);
        std::string display = comma ? replaceAll(mantissa, ".", ",") : mantissa;
        out += mantissa;
        if (e != std::string::npos) {
            std::string exponent = number.substr(e + 1);
            out += "e" + exponent;
            display += "·10<sup>" + replaceAll(replaceAll(exponent, "-", "−"), "+", "") + "</sup>";
        }
        if (!n.prefix.empty()) {
            display += n.prefix == "u" ? "µ" : n.prefix;
            if (!n.fraction.empty()) {
                display += n.fraction;
                out += "." + n.fraction;
            }
            out += powerText(n.prefix);
        }
        shown.push_back(display);
    });
    // The line shown is the calculator's, which knows no names but its own: "Sin(30)" is not
    // drawn as the product Sin · 30.
    return insertProducts(s, true);
}

// Gives the Num nodes, in the order of the text, the display texts in turn, and marks the
// trigonometric calls as reading their argument in degrees.
NodePtr withTypedNumbers(const NodePtr& node, const std::vector<std::string>& shown,
                         std::size_t& next) {
    auto rec = [&](const NodePtr& child) { return withTypedNumbers(child, shown, next); };
    switch (node->kind) {
    case Node::Num: {
        if (next >= shown.size())
            return node;
        auto copy = std::make_shared<Node>(*node);
        copy->text = shown[next++];
        copy->hasText = true;
        return copy;
    }
    case Node::Pow: {
        // The base comes before the exponent in the text.
        NodePtr base = rec(node->base);
        NodePtr exponent = rec(node->exponent);
        return makePow(base, exponent);
    }
    case Node::Fn: {
        // The calculator reads every angle in degrees, so its line says so for any argument.
        auto copy = std::make_shared<Node>(*node);
        copy->arg = rec(node->arg);
        copy->degrees = node->name == "sin" || node->name == "cos" || node->name == "tan";
        return copy;
    }
    default:
        return mapChildren(node, rec);
    }
}

bool allowedByte(unsigned char c) {
    return c < 0x80 && (isWordChar(char(c)) || isAsciiBlank(char(c)) ||
                        std::string_view("+-*/().").find(char(c)) != std::string_view::npos);
}

// The whole UTF-8 character around byte i.
std::string characterAt(const std::string& s, std::size_t i) {
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        --i;
    std::size_t end = i + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        ++end;
    return s.substr(i, end - i);
}

// The separator ("," or ".") that a number in the typed line has a second time ("2,5,3"), 'x'
// for a number with both ("1,5.3"); 0 for none.
char secondSeparator(const std::string& typed) {
    for (std::size_t i = 0; i < typed.size();) {
        if (!isAsciiDigit(typed[i])) {
            ++i;
            continue;
        }
        std::size_t j = skipAsciiDigits(typed, i);
        char first = 0;
        while (j + 1 < typed.size() && isSeparator(typed[j]) && isAsciiDigit(typed[j + 1])) {
            if (first != 0)
                return typed[j] == first ? first : 'x';
            first = typed[j];
            j = skipAsciiDigits(typed, j + 1);
        }
        i = j;
    }
    return 0;
}

// True when a ")" closes a bracket that was never opened ("2+3)", "(2+3))").
bool closesTooOften(const std::string& typed) {
    int depth = 0;
    for (char c : typed) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0)
            return true;
    }
    return false;
}

// An operator token as the student typed it: "^" for "**", and the product and division sign
// of the line ("·", "×", "÷") where it holds one.
std::string typedSign(const std::string& token, const std::string& typed) {
    const auto firstOf = [&typed](std::initializer_list<const char*> signs, const char* fallback) {
        for (const char* sign : signs)
            if (typed.find(sign) != std::string::npos)
                return std::string(sign);
        return std::string(fallback);
    };
    if (token == "**")
        return "^";
    if (token == "*")
        return firstOf({"*", "·", "×"}, "·");
    if (token == "/")
        return firstOf({"/", "÷"}, "/");
    return token;
}

// The parser's message about the rewritten line, said about the line as the student typed it.
std::string typedProblem(const std::string& typed, const std::string& message, bool tokenized,
                         const CalcValues* values) {
    const std::string line = quotedTyped(typed);
    if (message.starts_with("rest i ")) {
        if (closesTooOften(typed))
            return strayBracketProblem(typed, values);
        if (const char sep = secondSeparator(typed))
            return std::string("Et tal kan kun have ét ") +
                   (sep == ','   ? "komma"
                    : sep == '.' ? "punktum"
                                 : "decimaltegn") +
                   ": " + line + " kan ikke læses.";
        if (twoNumbersApart(typed))
            return "Der står to tal i " + line +
                   " – skriv ét tal uden mellemrum, eller et regnetegn mellem tallene.";
        return "Der mangler et regnetegn i " + line + " – skriv +, −, · eller / mellem delene.";
    }
    if (message.starts_with("forventede ) "))
        return "Der mangler en slutparentes „)“ i " + line + ".";
    if (message.starts_with("forventede ( "))
        return "Der mangler en parentes efter funktionen i " + line + " – skriv fx sin(30).";
    if (message == "uventet slut")
        return typed.empty() ? "Skriv et regnestykke."
                             : line + " er ikke skrevet færdigt – der mangler noget til sidst.";
    if (message.starts_with("uventet "))
        return "Der mangler et tal før „" + typedSign(message.substr(8), typed) + "“ i " + line +
               ".";
    if (message.starts_with("parse: "))
        return tokenized ? std::string("Der er for mange parenteser inde i hinanden.")
                         : "Et komma eller punktum skal stå i et tal, fx 0,5 – tjek " + line + ".";
    return message;
}

// A name of the rewritten line as the student typed it.
std::string typedName(const std::string& name) {
    for (const auto& [plain, typed] :
         {std::pair{"asin", "sin⁻¹"}, {"acos", "cos⁻¹"}, {"atan", "tan⁻¹"}, {"sqrt", "√"}})
        if (name.starts_with(plain))
            return typed + name.substr(std::string_view(plain).size());
    return name;
}

// A number of the rewritten line as the student reads it: the decimal sign by the settings.
std::string shownLiteral(const std::string& token) {
    return settings().decimalComma ? replaceAll(token, ".", ",") : token;
}

// "%" said with how a percentage is written, with the student's own number where one stands
// before the sign: "5 % er 5/100 eller 0,05".
std::string percentProblem(const std::string& typed) {
    std::string number = "5";
    const std::size_t sign = typed.find('%');
    std::size_t start = sign;
    while (start > 0 && isAsciiBlank(typed[start - 1]))
        --start;
    const std::size_t end = start;
    while (start > 0 && (isAsciiDigit(typed[start - 1]) || isSeparator(typed[start - 1])))
        --start;
    if (end > start && isAsciiDigit(typed[end - 1]))
        number = typed.substr(start, end - start);
    const double value = parseNumber(number);
    const std::string hundredth =
        std::isfinite(value) ? fmtPrecise(value / 100) : std::string(shownLiteral("0.05"));
    return "Ukendt tegn: „%“ – procent skrives som en brøk: " + number + " % er " + number +
           "/100 eller " + hundredth + ".";
}

// A function as the student typed it ("√", "sin⁻¹") with an argument in brackets: the number
// after it when there is one ("sin 30" → "sin(30)"), else an example of its own.
std::string functionExample(const std::string& fn, const std::string& next) {
    std::string arg = next;
    if (arg.empty() || !(isAsciiDigit(arg[0]) || arg[0] == '.')) {
        static const std::map<std::string, std::string> kExamples{
            {"sqrt", "16"}, {"asin", "0.5"}, {"acos", "0.5"}, {"atan", "1"},
            {"log", "100"}, {"ln", "2"},     {"abs", "-3"}};
        const auto it = kExamples.find(fn);
        arg = it == kExamples.end() ? "30" : it->second;
    }
    return typedName(fn) + "(" + replaceAll(shownLiteral(arg), "-", "−") + ")";
}

// A built-in name with digits glued on ("sin30", "ans5"), said with how to write it; "" when
// the name is no such thing.
std::string gluedNameProblem(const std::string& token, const std::string& next) {
    std::size_t digits = token.size();
    while (digits > 0 && isAsciiDigit(token[digits - 1]))
        --digits;
    const std::string name = token.substr(0, digits);
    if (digits == token.size() || (!knownNames().count(name) && name != "ans"))
        return "";
    // "sin30.5" is read as the name "sin30" and the number ".5".
    const std::string number =
        token.substr(digits) + (!next.empty() && next[0] == '.' ? next : std::string());
    if (functionNames().count(name))
        return "„" + typedName(name) + shownLiteral(number) + "“ kan ikke læses – skriv " +
               functionExample(name, number) + ": tallet til en funktion står i parentes.";
    const std::string shown = name == "ans" ? name : "π";
    return "Ukendt navn: " + token + " – skriv " + shown + "·" + shownLiteral(number) +
           ", hvis du mener " + shown + " gange " + shownLiteral(number) + ".";
}

// The number typed right before the first "word" standing after a number ("0,5" for "rad" in
// "sin(0,5rad)"); "" when there is none.
std::string numberBefore(const std::string& typed, const std::string& word) {
    for (std::size_t at = typed.find(word); at != std::string::npos;
         at = typed.find(word, at + 1)) {
        std::size_t end = at;
        while (end > 0 && isAsciiBlank(typed[end - 1]))
            --end;
        std::size_t start = end;
        while (start > 0 && (isAsciiDigit(typed[start - 1]) || isSeparator(typed[start - 1])))
            --start;
        if (end > start && isAsciiDigit(typed[end - 1]))
            return typed.substr(start, end - start);
    }
    return "";
}

// The typed line with every "x" or "K" that stands right after a digit (blanks allowed)
// replaced, the blanks round it dropped: "2x3" → "2·3", "4,7 K" → "4,7k".
std::string afterDigitsReplaced(const std::string& typed, char letter, const std::string& by) {
    std::string out;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        std::size_t before = out.size();
        while (before > 0 && isAsciiBlank(out[before - 1]))
            --before;
        if (typed[i] == letter && before > 0 && isAsciiDigit(out[before - 1])) {
            out.resize(before);
            out += by;
            i = letter == 'K' ? i : skipBlanks(typed, i + 1) - 1;
            continue;
        }
        out += typed[i];
    }
    return out;
}

// An unknown name said with what the student most likely meant: a function or ans in capitals,
// an angle unit, "x" for times, Euler's e, a capital K for kilo.
std::string unknownName(const std::string& token, const std::string& typed, const std::string& next,
                        const CalcValues* values) {
    const std::string said = "Ukendt navn: " + token;
    const std::string low = lower(token);
    if (low != token && (knownNames().count(low) || low == "ans")) {
        const std::string example =
            functionNames().count(low) ? ", fx " + functionExample(low, next) : std::string();
        return said + " – skriv " + low + " med små bogstaver" + example + ".";
    }
    if (token == "rad") {
        const std::string n = numberBefore(typed, "rad");
        return said + " – lommeregneren regner vinkler i grader: skriv " +
               (n.empty() ? std::string("radianer") : n + " rad") + " som " +
               (n.empty() ? std::string("tal") : n) + "·180/π.";
    }
    if (token == "deg" || token == "grad" || token == "grader") {
        const std::string n = numberBefore(typed, token);
        return said + " – lommeregneren regner altid vinkler i grader: skriv bare " +
               (n.empty() ? std::string("tallet") : n) + ".";
    }
    const bool numberAfter = !next.empty() && (isAsciiDigit(next[0]) || next[0] == '.');
    const bool timesSign = (token[0] == 'x' || token[0] == 'X') &&
                           (token.size() > 1 || numberAfter) &&
                           std::all_of(token.begin() + 1, token.end(), isAsciiDigit) &&
                           afterDigitsReplaced(typed, token[0], "·") != typed;
    if (timesSign) {
        const std::string instead =
            writeInstead(typed, afterDigitsReplaced(typed, token[0], "·"), values);
        return said + " – gange skrives med * eller ·" +
               (instead.empty() ? std::string(".") : ": " + instead + ".");
    }
    if (token == "e" || token == "E")
        return said + " – skriv Eulers tal e som " + shownLiteral("2.718281828") + ".";
    const bool kilo = token[0] == 'K' &&
                      std::all_of(token.begin() + 1, token.end(), isAsciiDigit) &&
                      afterDigitsReplaced(typed, 'K', "k") != typed;
    if (kilo) {
        const std::string instead =
            writeInstead(typed, afterDigitsReplaced(typed, 'K', "k"), values);
        return said + " – kilo skrives med lille k" +
               (instead.empty() ? std::string(".") : ": " + instead + ".");
    }
    return typed.find(token) != std::string::npos ? said : "Ukendt navn: " + typedName(token);
}

// "!" said with the product it stands for: "5! skrives 5·4·3·2·1".
std::string factorialProblem(const std::string& typed) {
    const std::string n = numberBefore(typed, "!");
    int value = 0;
    const bool whole = !n.empty() && n.find_first_of(".,") == std::string::npos &&
                       std::from_chars(n.data(), n.data() + n.size(), value).ec == std::errc() &&
                       value >= 2 && value <= 12;
    std::string product = whole ? n : "4";
    for (int k = (whole ? value : 4) - 1; k >= 1; --k)
        product += "·" + std::to_string(k);
    return "Ukendt tegn: „!“ – lommeregneren regner ikke fakultet: skriv " +
           (whole ? n : std::string("fx 4")) + "! som " + product + ".";
}

struct EvalLine {
    NodePtr tree;
    std::vector<std::string> literals; // the number tokens, in the order of the text
};

EvalLine evalTree(const std::string& text, const std::map<std::string, double>* values) {
    checkLength(text);
    const std::string typed = trim(text);
    std::string s = rewriteForEval(text);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!allowedByte(static_cast<unsigned char>(s[i]))) {
            // What is pasted first: a line of working, a grouped number.
            if (std::string equals = equalsSignProblem(typed, values); !equals.empty())
                throw std::runtime_error(equals);
            if (std::string space = hardSpaceProblem(typed, values); !space.empty())
                throw std::runtime_error(space);
            if (s[i] == '%')
                throw std::runtime_error(percentProblem(typed));
            if (std::string units = unitProblem(typed, values); !units.empty())
                throw std::runtime_error(units);
            const std::string sign = characterAt(s, i);
            const std::string said = "Ukendt tegn: „" + sign + "“";
            if (sign == "µ")
                if (std::string spaced = spacedPrefixProblem(typed, said, values); !spaced.empty())
                    throw std::runtime_error(spaced);
            if (s[i] == '!')
                throw std::runtime_error(factorialProblem(typed));
            throw std::runtime_error(said);
        }
    std::vector<std::string> tokens;
    bool tokenized = true;
    try {
        tokens = tokenize(s);
    } catch (const std::runtime_error&) {
        // A lone "." is left for parse to report.
        tokenized = false;
    }
    EvalLine line;
    const auto after = [&tokens](std::size_t i) {
        return i + 1 < tokens.size() ? tokens[i + 1] : std::string();
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (isAsciiDigit(token[0]) || token[0] == '.')
            line.literals.push_back(token);
        if (!isAsciiLetter(token[0]) && token[0] != '_')
            continue;
        if (knownNames().count(token) || (values && values->count(token)))
            continue;
        if (std::string glued = gluedNameProblem(token, after(i)); !glued.empty())
            throw std::runtime_error(glued);
        if (std::string units = unitProblem(typed, values); !units.empty())
            throw std::runtime_error(units);
        if (siPrefixExponent().count(token))
            if (std::string spaced = spacedPrefixProblem(typed, "Ukendt navn: " + token, values);
                !spaced.empty())
                throw std::runtime_error(spaced);
        throw std::runtime_error(unknownName(token, typed, after(i), values));
    }
    try {
        line.tree = parse(s);
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // A function without its bracket, said with that function: "skriv fx cos(45)".
        if (message.starts_with("forventede ( "))
            for (std::size_t i = 0; i < tokens.size(); ++i)
                if (functionNames().count(tokens[i]) && after(i) != "(")
                    throw std::runtime_error("Der mangler en parentes efter " +
                                             typedName(tokens[i]) + " i " + quotedTyped(typed) +
                                             " – skriv fx " + functionExample(tokens[i], after(i)) +
                                             ".");
        throw std::runtime_error(typedProblem(typed, message, tokenized, values));
    }
    return line;
}

CalcDecimal computeLine(const std::string& text, const std::map<std::string, double>* values) {
    const EvalLine line = evalTree(text, values);
    return calcDecimal(line.tree, line.literals, values ? *values : kNoValues);
}

// The number in a typed root of a negative number, "√-4", "√ −4", "√(−4)" or "sqrt(-4)": "4"; ""
// when the line holds no such root.
std::string negativeRoot(const std::string& typed) {
    for (std::string_view root : {"√", "sqrt"}) {
        for (std::size_t i = typed.find(root); i != std::string::npos;
             i = typed.find(root, i + 1)) {
            std::size_t j = skipBlanks(typed, i + root.size());
            const bool bracket = at(typed, j, "(");
            if (bracket)
                j = skipBlanks(typed, j + 1);
            if (at(typed, j, "-"))
                j += 1;
            else if (at(typed, j, "−"))
                j += std::string_view("−").size();
            else
                continue;
            j = skipBlanks(typed, j);
            std::size_t end = j;
            while (end < typed.size() && (isAsciiDigit(typed[end]) || isSeparator(typed[end])))
                ++end;
            if (end == j || !isAsciiDigit(typed[end - 1]))
                continue;
            if (bracket && !at(typed, skipBlanks(typed, end), ")"))
                continue;
            return typed.substr(j, end - j);
        }
    }
    return "";
}

} // namespace

std::string withoutDigitGroups(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const bool numberStart = isAsciiDigit(text[i]) && text[i] != '0' &&
                                 (i == 0 || !(isWordChar(text[i - 1]) || isSeparator(text[i - 1])));
        if (!numberStart) {
            out += text[i++];
            continue;
        }
        const std::size_t lead = skipAsciiDigits(text, i);
        // Groups of three digits after the same separator.
        char sep = 0;
        int groups = 0;
        std::size_t j = lead;
        while (j + 3 < text.size() + 0 && isSeparator(text[j]) && (sep == 0 || text[j] == sep) &&
               skipAsciiDigits(text, j + 1) == j + 4) {
            sep = text[j];
            ++groups;
            j += 4;
        }
        // What follows: a decimal part after the other separator, or the end of the number.
        const bool otherDecimal = groups > 0 && j + 1 < text.size() && isSeparator(text[j]) &&
                                  text[j] != sep && isAsciiDigit(text[j + 1]);
        const bool sameAgain = groups > 0 && j < text.size() && isSeparator(text[j]) &&
                               text[j] == sep && j + 1 < text.size() && isAsciiDigit(text[j + 1]);
        const bool exponent = j < text.size() && (text[j] == 'e' || text[j] == 'E');
        // One group alone ("1.125") is a decimal, as "1.5" is: said by markReadingNote.
        const bool grouped =
            lead - i <= 3 && groups > 0 && !sameAgain && !exponent && (otherDecimal || groups > 1);
        if (!grouped) {
            out.append(text, i, lead - i);
            i = lead;
            continue;
        }
        for (std::size_t k = i; k < j; ++k)
            if (!isSeparator(text[k]))
                out += text[k];
        i = j;
    }
    return out;
}

std::string thousandsMeant(const std::string& text) {
    const bool comma = settings().decimalComma;
    const char mark = comma ? '.' : ',';
    for (std::size_t i = 0; i < text.size();) {
        const bool numberStart = isAsciiDigit(text[i]) && text[i] != '0' &&
                                 (i == 0 || !(isWordChar(text[i - 1]) || isSeparator(text[i - 1])));
        if (!numberStart) {
            ++i;
            continue;
        }
        const std::size_t lead = skipAsciiDigits(text, i);
        const std::size_t end = lead + 4;
        const bool oneGroup = lead - i <= 3 && lead < text.size() && text[lead] == mark &&
                              skipAsciiDigits(text, lead + 1) == end;
        // Anything more makes the reading plain: "1.000.000", "1.000,5", "1.125e3".
        const bool more =
            end < text.size() &&
            ((isSeparator(text[end]) && end + 1 < text.size() && isAsciiDigit(text[end + 1])) ||
             text[end] == 'e' || text[end] == 'E');
        if (!oneGroup || more) {
            // Past the whole number, its separators and exponent digits included.
            i = lead;
            while (i < text.size() &&
                   (isAsciiDigit(text[i]) || text[i] == 'e' || text[i] == 'E' ||
                    (isSeparator(text[i]) && i + 1 < text.size() && isAsciiDigit(text[i + 1]))))
                ++i;
            continue;
        }
        std::string prefix;
        for (const auto& entry : siPrefixExponent())
            if (at(text, end, entry.first) && !(end + entry.first.size() < text.size() &&
                                                isWordChar(text[end + entry.first.size()])))
                prefix = entry.first;
        return text.substr(i, lead - i) + text.substr(lead + 1, 3) + prefix;
    }
    return "";
}

std::string markReadingNote(const std::string& text) {
    const std::string meant = thousandsMeant(text);
    if (meant.empty())
        return "";
    return std::string(settings().decimalComma ? "punktummet er læst som decimalkomma"
                                               : "kommaet er læst som decimaltegn") +
           " – mener du " + meant + ", så skriv " + meant;
}

bool twoNumbersApart(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            continue;
        const std::size_t j = skipBlanks(text, i + 1);
        if (j > i + 1 && j < text.size() && isAsciiDigit(text[j]))
            return true;
    }
    return false;
}

double calcEval(const std::string& text, const std::map<std::string, double>* values) {
    return computeLine(text, values).value;
}

NonFinite calcNoAnswerCause(const std::string& text, const std::map<std::string, double>* values) {
    return computeLine(text, values).cause;
}

std::string calcNoAnswerText(const std::string& text, const std::map<std::string, double>* values) {
    const NonFinite cause = calcNoAnswerCause(text, values);
    if (cause.tooLarge)
        return std::string(
                   "Tallene bliver for store – lommeregneren kan regne med tal op til ca. ") +
               (settings().decimalComma ? "1,8" : "1.8") + "·10³⁰⁸.";
    if (cause.tooSmall)
        return std::string(
                   "Tallene bliver for små – lommeregneren kan regne med tal ned til ca. ") +
               (settings().decimalComma ? "2,2" : "2.2") + "·10⁻³⁰⁸.";
    if (cause.byZero)
        return "Der divideres med 0 – det giver intet svar.";
    const std::string& fn = cause.noRealIn;
    if (fn == "sqrt") {
        const std::string said = "Intet reelt svar: der findes ingen kvadratrod af et negativt tal";
        const std::string root = negativeRoot(trim(text));
        return said + (root.empty() ? std::string(" – tjek fortegnet under √.")
                                    : " – mener du −√" + root + ", så skriv minus foran √.");
    }
    if (fn == "asin" || fn == "acos")
        return "Intet reelt svar: sin⁻¹ og cos⁻¹ kan kun regnes for tal fra −1 til 1.";
    if (fn == "log" || fn == "ln")
        return "Intet reelt svar: log og ln kan kun regnes for tal over 0.";
    if (fn == "tan")
        return "Intet svar: tan findes ikke ved 90°, 270° osv. – der er cos 0, og tan = sin/cos.";
    if (fn == "**")
        return "Intet reelt svar: et negativt tal kan kun opløftes i et helt tal eller en brøk med "
               "ulige nævner, fx (−8)^(1/3).";
    return "Intet reelt svar";
}

NodePtr calcInputTree(const std::string& text) {
    checkLength(text);
    std::vector<std::string> shown;
    NodePtr tree = parse(rewriteForTypeset(text, shown));
    std::size_t next = 0;
    return withTypedNumbers(tree, shown, next);
}

std::string calcInputHtml(const std::string& text) {
    // What the student typed is shown whole, however long its sums.
    return mathImgWhole(calcInputTree(text));
}

} // namespace fl
