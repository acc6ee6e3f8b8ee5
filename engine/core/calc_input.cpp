#include "core/calc_input.h"

#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/settings.h"
#include "core/text_util.h"
#include "core/typeset.h"

// The rewriting is done by small scanners rather than regular expressions: std::regex
// recurses per character and overflows the stack on long input.

namespace fl {

namespace {

const std::map<std::string, double> kNoValues;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isWordChar(char c) {
    return isAlpha(c) || isDigit(c) || c == '_';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isSeparator(char c) {
    return c == '.' || c == ',';
}

bool at(const std::string& s, std::size_t i, std::string_view word) {
    return s.compare(i, word.size(), word) == 0;
}
std::size_t skipDigits(const std::string& s, std::size_t i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}
std::size_t skipBlanks(const std::string& s, std::size_t i) {
    while (i < s.size() && isBlank(s[i]))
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
                end = skipDigits(s, start);
                if (end > start && end + 1 < s.size() && isSeparator(s[end]) && isDigit(s[end + 1]))
                    end = skipDigits(s, end + 1);
            } else {
                while (end < s.size() && (isDigit(s[end]) || s[end] == '.'))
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
    std::size_t j = skipDigits(s, i);
    bool separator = false;
    if (j + 1 < s.size() && isSeparator(s[j]) && isDigit(s[j + 1])) {
        separator = true;
        j = skipDigits(s, j + 1);
    }
    bool exponent = false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-'))
            ++k;
        std::size_t e = skipDigits(s, k);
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
            return k < s.size() && (isAlpha(s[k]) || s[k] == '_' || s[k] == '(');
        };
        if (after < s.size() && isDigit(s[after])) {
            std::size_t f = skipDigits(s, after);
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
        if (isAlpha(s[i]) || s[i] == '_') {
            std::size_t j = i;
            while (j < s.size() && isWordChar(s[j]))
                ++j;
            out.append(s, i, j - i);
            i = j;
        } else if (isDigit(s[i]) || (isSeparator(s[i]) && i + 1 < s.size() && isDigit(s[i + 1]))) {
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
        if (isDigit(s[i]) || s[i] == ')') {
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
    return c < 0x80 && (isWordChar(char(c)) || isBlank(char(c)) ||
                        std::string_view("+-*/().").find(char(c)) != std::string_view::npos);
}

} // namespace

double calcEval(const std::string& text, const std::map<std::string, double>* values) {
    checkLength(text);
    std::string s = rewriteForEval(text);
    for (unsigned char c : s)
        if (!allowedByte(c))
            throw std::runtime_error("Ukendt tegn");
    std::vector<std::string> tokens;
    try {
        tokens = tokenize(s);
    } catch (const std::runtime_error&) {
        // A lone "." is left for parse to report with its own message.
    }
    for (const std::string& token : tokens) {
        if (!isAlpha(token[0]) && token[0] != '_')
            continue;
        if (!knownNames().count(token) && !(values && values->count(token)))
            throw std::runtime_error("Ukendt navn: " + token);
    }
    NodePtr tree = parse(s);
    return evaluate(tree, values ? *values : kNoValues);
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
