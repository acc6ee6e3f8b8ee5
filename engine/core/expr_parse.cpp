/*
 * Turns the text of an expression into a tree by recursive descent. tokenize first splits the
 * text, then parseExpr, parseTerm, parsePower and parsePrimary call each other from the loosest
 * binding to the tightest, all moving one shared position through the tokens. Nest guards the
 * recursion at each parenthesis, prefix sign in parsePrimary, function call and power, so deep
 * input ends in an exception. parse ties the steps together and refuses tokens left over.
 */
#include "core/ascii.h"
#include "core/expr.h"
#include "core/expr_parser.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace fl {

namespace {

// Character classes of the "C" locale, independent of the process locale.
bool isNameChar(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '_';
}

// from_chars leaves the value alone when the literal is out of range: one too large reads as
// infinity, one too small as 0.
double outOfRangeValue(std::string_view tok) {
    std::size_t e = tok.find_first_of("eE");
    long long exp10 = 0;
    if (e != std::string_view::npos) {
        // The tokenizer takes an "e" into a number only when a digit follows, directly or after a
        // sign, so this text is not empty.
        std::string_view ex = tok.substr(e + 1);
        bool negative = ex.front() == '-';
        // The sign is taken off by hand because from_chars accepts no "+", and so that the
        // substitute for an overflowing exponent gets its sign too.
        if (ex.front() == '-' || ex.front() == '+')
            ex.remove_prefix(1);
        if (std::from_chars(ex.data(), ex.data() + ex.size(), exp10).ec != std::errc())
            exp10 = 1'000'000'000; // beyond any double either way
        if (negative)
            exp10 = -exp10;
    }
    std::string_view mantissa = tok.substr(0, e);
    std::size_t dot = mantissa.find('.');
    std::string_view whole = mantissa.substr(0, dot);
    std::string_view frac =
        dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
    // The decimal exponent of the first significant digit.
    long long lead = 0;
    if (std::size_t nz = whole.find_first_not_of('0'); nz != std::string_view::npos)
        lead = static_cast<long long>(whole.size() - nz) - 1;
    else
        lead = -static_cast<long long>(frac.find_first_not_of('0')) - 1;
    // "1e400" gives 0 + 400, so infinity; "0.001e-400" gives -3 - 400, so 0.
    return lead + exp10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

double readNumber(const std::string& tok) {
    double v = 0;
    auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return outOfRangeValue(tok);
    return v;
}

// Counts one nesting level for as long as it lives.
struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
        // A constructor that throws gets no destructor call, so the level is given back here
        // before the throw.
        if (++p.depth > maxParseDepth) {
            --p.depth;
            throw std::runtime_error("parse: " + p.src);
        }
    }
    ~Nest() { --p.depth; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
};

// A minus is a sum of one term with sign -1; the tree has no node kind of its own for it.
NodePtr negate(NodePtr node) {
    return makeSum({Term{-1, std::move(node)}});
}

} // namespace

std::vector<std::string> tokenize(const std::string& text) {
    std::vector<std::string> out;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (isAsciiBlank(c)) {
            ++i;
            continue;
        }
        // A point starts a number only when a digit follows: ".5" is one token, while a lone "."
        // reaches the throw at the end.
        if (isAsciiDigit(c) || (c == '.' && i + 1 < n && isAsciiDigit(text[i + 1]))) {
            std::size_t j = i;
            while (j < n && isAsciiDigit(text[j]))
                ++j;
            if (j < n && text[j] == '.') {
                ++j;
                while (j < n && isAsciiDigit(text[j]))
                    ++j;
            }
            // The exponent is looked at ahead with k and taken only if it has a digit: "2e3" is
            // one token, "2e" becomes "2" and the name "e".
            if (j < n && (text[j] == 'e' || text[j] == 'E')) {
                std::size_t k = j + 1;
                if (k < n && (text[k] == '+' || text[k] == '-'))
                    ++k;
                if (k < n && isAsciiDigit(text[k])) {
                    while (k < n && isAsciiDigit(text[k]))
                        ++k;
                    j = k;
                }
            }
            out.push_back(text.substr(i, j - i));
            i = j;
            continue;
        }
        if (isAsciiLetter(c) || c == '_') {
            std::size_t j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            out.push_back(text.substr(i, j - i));
            i = j;
            continue;
        }
        // Must be tested before the single characters, or "**" would come out as two
        // multiplications.
        if (c == '*' && i + 1 < n && text[i + 1] == '*') {
            out.emplace_back("**");
            i += 2;
            continue;
        }
        if (std::string_view("-+*/(),").find(c) != std::string_view::npos) {
            out.emplace_back(1, c);
            ++i;
            continue;
        }
        throw std::runtime_error("parse: " + text);
    }
    return out;
}

const std::string& Parser::peek() const {
    static const std::string end;
    // Tokens hold at least one character, so the empty text matches no operator and the parsing
    // loops stop at the end.
    return pos < tokens.size() ? tokens[pos] : end;
}

void Parser::expect(const std::string& wanted) {
    if (pos >= tokens.size() || tokens[pos] != wanted)
        throw std::runtime_error("forventede " + wanted + " i " + src);
    ++pos;
}

NodePtr Parser::parseExpr() {
    std::vector<Term> terms;
    int sign = 1;
    if (peek() == "-" || peek() == "+") {
        sign = peek() == "-" ? -1 : 1;
        ++pos;
    }
    terms.push_back({sign, parseTerm()});
    while (peek() == "+" || peek() == "-") {
        sign = peek() == "-" ? -1 : 1;
        ++pos;
        terms.push_back({sign, parseTerm()});
    }
    // A lone positive term needs no Sum around it, so "+5" and "(5)" both give the bare number;
    // "-5" keeps its one-term Sum.
    if (terms.size() == 1 && terms.front().sign == 1)
        return terms.front().node;
    return makeSum(std::move(terms));
}

NodePtr Parser::parseTerm() {
    std::vector<Factor> factors;
    factors.push_back({'*', parsePower()});
    // Factors stay in one flat list in typed order, which evaluate works through from the left:
    // 8/2*3 is 12.
    while (peek() == "*" || peek() == "/") {
        const char op = peek().front();
        ++pos;
        factors.push_back({op, parsePower()});
    }
    if (factors.size() == 1)
        return factors.front().node;
    return makeProd(std::move(factors));
}

NodePtr Parser::parsePower() {
    NodePtr base = parsePrimary();
    if (peek() != "**")
        return base;
    ++pos;
    Nest nest(*this);
    if (peek() == "-") {
        ++pos;
        return makePow(std::move(base), negate(parsePower()));
    }
    // Recursing on the right makes powers group from the right: 2**3**2 is 2**9 = 512.
    return makePow(std::move(base), parsePower());
}

NodePtr Parser::parsePrimary() {
    if (pos >= tokens.size())
        throw std::runtime_error("uventet slut");
    // The reference stays valid through the recursion because the token list does not change while
    // parsing.
    const std::string& tok = tokens[pos++];
    if (tok == "(") {
        Nest nest(*this);
        NodePtr inner = parseExpr();
        expect(")");
        return inner;
    }
    if (tok == "-") {
        Nest nest(*this);
        // The sign takes in a whole power, so 2*-3**2 is 2*(-9) = -18.
        return negate(parsePower());
    }
    if (tok == "+") {
        Nest nest(*this);
        return parsePower();
    }
    const char first = tok.front();
    if (isAsciiDigit(first) || first == '.')
        return makeNum(readNumber(tok), false);
    if (tok == "PI" || tok == "pi")
        return makePi();
    if (functionNames().count(tok)) {
        Nest nest(*this);
        // A function name cannot stand alone or serve as a variable: "sin 30" fails here for want
        // of "(".
        expect("(");
        NodePtr arg = parseExpr();
        expect(")");
        return makeFn(tok, std::move(arg));
    }
    if (isAsciiLetter(first) || first == '_')
        return makeVar(tok);
    throw std::runtime_error("uventet " + tok);
}

NodePtr parse(const std::string& text) {
    Parser p;
    p.tokens = tokenize(text);
    p.src = text;
    NodePtr root = p.parseExpr();
    // parseExpr stops at the first token it cannot continue with, so "2 3" leaves the "3" and is
    // refused here.
    if (p.pos < p.tokens.size())
        throw std::runtime_error("rest i " + text);
    return root;
}

} // namespace fl
