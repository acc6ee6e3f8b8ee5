#include "core/calc_input.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ascii.h"
#include "core/number_format.h"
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

// A root sign before a number gets brackets round the number: "√2.25" → "sqrt(2.25)".
// The calculator takes any run of digits and points; the typesetter digits with at most
// one "." or "," followed by digits.
std::string rewriteRootNumbers(const std::string& s, bool typeset) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (at(s, i, "√")) {
            std::size_t start = skipBlanks(s, i + std::string_view("√").size());
            std::size_t end = start;
            if (typeset) {
                end = skipAsciiDigits(s, start);
                if (end > start && end + 1 < s.size() && isSeparator(s[end]) &&
                    isAsciiDigit(s[end + 1]))
                    end = skipAsciiDigits(s, end + 1);
            } else {
                while (end < s.size() && (isAsciiDigit(s[end]) || s[end] == '.'))
                    ++end;
            }
            if (end > start) {
                out += "sqrt(" + s.substr(start, end - start) + ")";
                i = end;
                continue;
            }
        }
        out += s[i++];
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

// Implicit multiplication: a digit before a constant, a function, "ans" or "(", and two
// brackets in a row.
std::string insertProducts(const std::string& s) {
    static const std::string_view kFollowers[] = {"PI",   "pi",   "sqrt", "sin", "cos", "tan",
                                                  "asin", "acos", "atan", "ans", "("};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (isAsciiDigit(s[i]) || s[i] == ')') {
            std::size_t j = skipBlanks(s, i + 1);
            bool product = false;
            if (s[i] == ')')
                product = at(s, j, "(");
            else
                for (std::string_view f : kFollowers)
                    product = product || at(s, j, f);
            out += s[i];
            if (product) {
                out += '*';
                i = j;
                continue;
            }
            ++i;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// The typed signs that stand for an operator, π or the micro prefix, in the language's spelling.
std::string replaceSigns(std::string s) {
    for (const auto& [sign, plain] : {std::pair{"^", "**"},
                                      {"×", "*"},
                                      {"·", "*"},
                                      {"÷", "/"},
                                      {"−", "-"},
                                      {"π", "PI"},
                                      {"μ", "µ"}})
        s = replaceAll(s, sign, plain);
    return s;
}

std::string rewriteForEval(const std::string& text) {
    std::string s = replaceSigns(rewriteInverses(text));
    s = replaceAll(s, ",", ".");
    s = rewriteRootNumbers(s, false);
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
    std::string s = replaceSigns(rewriteInverses(text));
    s = rewriteRootNumbers(s, true);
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
    return insertProducts(s);
}

// Gives the Num nodes, in the order of the text, the display texts in turn.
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

// The typed line in a message: quoted, or "udtrykket" when it is too long to read in one.
std::string quotedTyped(const std::string& typed) {
    constexpr std::size_t longest = 60;
    return typed.size() <= longest ? "„" + typed + "“" : std::string("udtrykket");
}

// The separator ("," or ".") that a number in the typed line has a second time ("2,5,3"); 0
// for none.
char secondSeparator(const std::string& typed) {
    for (std::size_t i = 0; i < typed.size();) {
        if (!isAsciiDigit(typed[i])) {
            ++i;
            continue;
        }
        std::size_t j = skipAsciiDigits(typed, i);
        int separators = 0;
        while (j + 1 < typed.size() && isSeparator(typed[j]) && isAsciiDigit(typed[j + 1])) {
            if (++separators == 2)
                return typed[j];
            j = skipAsciiDigits(typed, j + 1);
        }
        i = j;
    }
    return 0;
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
std::string typedProblem(const std::string& typed, const std::string& message, bool tokenized) {
    const std::string line = quotedTyped(typed);
    if (message.starts_with("rest i ")) {
        if (const char sep = secondSeparator(typed))
            return std::string("Et tal kan kun have ét ") + (sep == ',' ? "komma" : "punktum") +
                   ": " + line + " kan ikke læses.";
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

NodePtr evalTree(const std::string& text, const std::map<std::string, double>* values) {
    checkLength(text);
    const std::string typed = trim(text);
    std::string s = rewriteForEval(text);
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!allowedByte(static_cast<unsigned char>(s[i])))
            throw std::runtime_error("Ukendt tegn: „" + characterAt(s, i) + "“");
    std::vector<std::string> tokens;
    bool tokenized = true;
    try {
        tokens = tokenize(s);
    } catch (const std::runtime_error&) {
        // A lone "." is left for parse to report.
        tokenized = false;
    }
    for (const std::string& token : tokens) {
        if (!isAsciiLetter(token[0]) && token[0] != '_')
            continue;
        if (!knownNames().count(token) && !(values && values->count(token)))
            throw std::runtime_error("Ukendt navn: " + token);
    }
    try {
        return parse(s);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(typedProblem(typed, e.what(), tokenized));
    }
}

} // namespace

double calcEval(const std::string& text, const std::map<std::string, double>* values) {
    return evaluate(evalTree(text, values), values ? *values : kNoValues);
}

std::string calcNoAnswerText(const std::string& text, const std::map<std::string, double>* values) {
    const NonFinite cause = nonFiniteCause(evalTree(text, values), values ? *values : kNoValues);
    if (cause.tooLarge)
        return std::string(
                   "Tallene bliver for store – lommeregneren kan regne med tal op til ca. ") +
               (settings().decimalComma ? "1,8" : "1.8") + "·10³⁰⁸.";
    if (cause.byZero)
        return "Der divideres med 0 – det giver intet svar.";
    const std::string& fn = cause.noRealIn;
    if (fn == "sqrt")
        return "Intet reelt svar: der findes ingen kvadratrod af et negativt tal.";
    if (fn == "asin" || fn == "acos")
        return "Intet reelt svar: sin⁻¹ og cos⁻¹ kan kun regnes for tal fra −1 til 1.";
    if (fn == "log" || fn == "ln")
        return "Intet reelt svar: log og ln kan kun regnes for tal over 0.";
    if (fn == "**")
        return "Intet reelt svar: et negativt tal kan ikke opløftes i en brøk.";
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
