/*
 * Turns expression trees into the text a sheet shows, as inline HTML or as an image tag. nodeHtml
 * switches on the node kind and recurses through sumHtml, prodHtml and fnHtml. Each printer
 * returns bare text, and the parent decides whether to put brackets round it. mathImg shortens
 * long sums first, then mathImgWhole asks needsImage which of the two forms fits. Except in
 * elideLongSums and degreeMark, which test for null, nodes are dereferenced unchecked, so callers
 * must pass real ones.
 */
#include "core/typeset.h"

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"

#include <cmath>
#include <map>

namespace fl {

namespace {

constexpr const char* kDot = " \u00b7 ";
// The sign of a leading term, set tight against it; between two terms sumHtml writes the same
// character with spaces round it.
constexpr const char* kMinus = "\u2212";

std::string paren(const std::string& text) {
    return "(" + text + ")";
}

// Looks at a literal number only. A negated expression is a Sum with a negative term, which the
// bracket rules catch by its kind.
bool isNegativeNum(const NodePtr& node) {
    return node->kind == Node::Num && node->value < 0;
}

// Multipliers and divisors of a product, in order.
void splitFactors(const Node& prod, std::vector<NodePtr>& multipliers,
                  std::vector<NodePtr>& divisors) {
    // Every operator other than '/' counts as a multiplier, so a / b · c gives multipliers a, c
    // and divisor b.
    for (const Factor& f : prod.factors)
        (f.op == '/' ? divisors : multipliers).push_back(f.node);
}

std::string sumHtml(const Node& sum, bool linear) {
    std::string out;
    for (std::size_t i = 0; i < sum.terms.size(); ++i) {
        const Term& t = sum.terms[i];
        if (i == 0)
            out += t.sign < 0 ? kMinus : "";
        else
            out += t.sign < 0 ? " \u2212 " : " + ";
        const std::string text = nodeHtml(t.node, linear);
        // Brackets depend on position: −3 as first term stays "−3", while after a 5 it reads "5 +
        // (−3)".
        out += factorNeedsParens(t, i > 0) ? paren(text) : text;
    }
    return out;
}

std::string prodHtml(const Node& prod, bool linear) {
    // With divisors alone the multiplier group is empty and prints as "1", so a reciprocal reads
    // "1 / x". Two factors on each side give "(a · b) / (c · d)".
    std::vector<NodePtr> multipliers;
    std::vector<NodePtr> divisors;
    splitFactors(prod, multipliers, divisors);
    if (divisors.empty())
        return joinFactorsHtml(multipliers, linear);
    // Inline trees with a division become images; both layouts share the linear form here.
    return factorGroupHtml(multipliers, linear) + " / " + factorGroupHtml(divisors, linear);
}

std::string fnHtml(const Node& fn, bool linear) {
    const std::string arg = nodeHtml(fn.arg, linear);
    if (fn.name == "sqrt")
        return "\u221a(" + arg + ")";
    std::string shown = arg;
    // The mark goes inside the call's own brackets: After gives sin(30°), Bracketed gives sin((a +
    // b)°).
    switch (degreeMark(fn)) {
    case DegreeMark::None:
        break;
    case DegreeMark::After:
        shown += "\u00b0";
        break;
    case DegreeMark::Bracketed:
        shown = paren(arg) + "\u00b0";
        break;
    }
    return "<span class=\"fn\">" + fnNameHtml(fn.name) + "</span>(" + shown + ")";
}

} // namespace

namespace {

// Whether "°" straight after the argument reads as applying to all of it.
bool degreeSignFits(const Node& arg) {
    switch (arg.kind) {
    case Node::Prod: {
        // A fraction is drawn as one figure, and "2 · 15°" is 30°: the unit goes with one
        // factor, the last, unless that is a power ("2 · 3²°").
        for (const Factor& f : arg.factors)
            if (f.op == '/')
                return true;
        // The conditional yields a new NodePtr, kept alive by this reference. A Sum as last factor
        // passes because joinFactorsHtml brackets it among several factors, as in "2 · (a + b)°".
        const NodePtr& last = arg.factors.empty() ? nullptr : arg.factors.back().node;
        return last && (last->kind == Node::Sum || degreeSignFits(*last));
    }
    case Node::Sum:
        // "−π/6°" is the negative of an angle; "30 + 60°" would add 30 to 60°.
        return arg.terms.size() == 1 && arg.terms[0].node && degreeSignFits(*arg.terms[0].node);
    case Node::Pow:
        return false;
    default:
        return true;
    }
}

} // namespace

DegreeMark degreeMark(const Node& fn) {
    const bool trig = fn.name == "sin" || fn.name == "cos" || fn.name == "tan";
    if (fn.kind != Node::Fn || !trig || !fn.arg)
        return DegreeMark::None;
    const Node& arg = *fn.arg;
    // A number that carries its own degree flag gets no second sign. One without it is marked even
    // when the call itself is not flagged as degrees.
    if (arg.kind == Node::Num)
        return arg.degrees ? DegreeMark::None : DegreeMark::After;
    if (!fn.degrees)
        return DegreeMark::None;
    return degreeSignFits(arg) ? DegreeMark::After : DegreeMark::Bracketed;
}

std::string fnNameHtml(const std::string& name) {
    static const std::map<std::string, std::string> shown{
        {"sqrt", "\u221a"},
        {"asin", "sin<sup>\u22121</sup>"},
        {"acos", "cos<sup>\u22121</sup>"},
        {"atan", "tan<sup>\u22121</sup>"},
    };
    const auto it = shown.find(name);
    return it == shown.end() ? name : it->second;
}

std::string numberText(const NodePtr& num) {
    // Typed text is returned exactly as it stands, with no rounding and no degree sign added; the
    // flag matters only for computed numbers.
    if (num->hasText)
        return num->text;
    return fmtNum(num->value, 5) + (num->degrees ? "\u00b0" : "");
}

bool isAtom(const NodePtr& node) {
    switch (node->kind) {
    case Node::Pi:
        return true;
    case Node::Var:
        return symReadsAsOne(node->name);
    case Node::Num: {
        // What is shown counts: a typed "1,5e3" or "2k" squared must not read 1,5·10³² or 2k².
        const std::string text = numberText(node);
        // Used to decide whether a power's base can stand without brackets. Zero passes, while a
        // minus sign, a letter or an empty text fails.
        return node->value >= 0 && !text.empty() &&
               text.find_first_not_of("0123456789,.") == std::string::npos;
    }
    default:
        return false;
    }
}

std::string fnPowerMarkup(const NodePtr& node) {
    if (node->kind != Node::Pow || node->base->kind != Node::Var)
        return "";
    const std::string name = symFnName(node->base->name);
    const NodePtr& exponent = node->exponent;
    // cos⁻¹ φ would read as the inverse function: other exponents get (cos φ)ⁿ.
    const bool whole = exponent->kind == Node::Num && isAtom(exponent) && exponent->value >= 1 &&
                       exponent->value == std::floor(exponent->value);
    // An exponent of 2 passes; 0, 2.5 and −1 do not, and the caller then falls back to the
    // ordinary power layout.
    if (name.empty() || !whole)
        return "";
    // The exponent is slipped in between the name and the rest of the symbol. Cutting name.size()
    // bytes off symHtml's result relies on that markup starting with the bare name.
    return "<span class=\"fn\">" + name + "<sup>" + numberText(exponent) + "</sup></span>" +
           symHtml(node->base->name).substr(name.size());
}

bool needsParens(const NodePtr& node, bool enabled) {
    return enabled && (node->kind == Node::Sum || isNegativeNum(node));
}

bool factorNeedsParens(const Term& term, bool notFirst) {
    // A negated negative number reads "−(−3)", never "−−3".
    return term.node->kind == Node::Sum ||
           (isNegativeNum(term.node) && (notFirst || term.sign < 0));
}

bool needsImage(const NodePtr& node) {
    if (node->kind == Node::Fn && node->name == "sqrt")
        return true;
    // A sheet's text cannot raise a script inside a script: 2<sup>3<sup>2</sup></sup> reads
    // "2³²". An exponent with scripts of its own is drawn, each level raised and smaller.
    if (node->kind == Node::Pow && fnPowerMarkup(node).empty()) {
        // The exponent is rendered just to look for script tags in it. Powers that fnPowerMarkup
        // handles skip this, since their exponent is a plain whole number.
        const std::string exponent = nodeHtml(node->exponent, false);
        if (exponent.find("<sup>") != std::string::npos ||
            exponent.find("<sub>") != std::string::npos)
            return true;
    }
    if (node->kind == Node::Prod)
        for (const Factor& f : node->factors)
            if (f.op == '/')
                return true;
    // Recurses once per level; parsed trees are bounded by maxParseDepth.
    for (const NodePtr& child : childrenOf(node))
        if (needsImage(child))
            return true;
    return false;
}

std::string nodeHtml(const NodePtr& node, bool linear) {
    switch (node->kind) {
    case Node::Num:
        return numberText(node);
    case Node::Pi:
        return "\u03c0";
    case Node::Var:
        return varSpan(node->name);
    case Node::Sum:
        return sumHtml(*node, linear);
    case Node::Prod:
        return prodHtml(*node, linear);
    case Node::Pow: {
        // Tried before the general form, which would otherwise put the exponent after the whole
        // symbol instead of on the function name.
        if (const std::string named = fnPowerMarkup(node); !named.empty())
            return "<span class=\"v\">" + named + "</span>";
        const std::string base = nodeHtml(node->base, linear);
        // Only an atom stands bare: 3² but (−3)², (a + b)² and (2³)². The exponent needs no
        // brackets because the raised script already delimits it.
        return (isAtom(node->base) ? base : paren(base)) + "<sup>" +
               nodeHtml(node->exponent, linear) + "</sup>";
    }
    case Node::Fn:
        return fnHtml(*node, linear);
    }
    return "?";
}

std::string nodeHtmlParen(const NodePtr& node, bool enabled, bool linear) {
    const std::string text = nodeHtml(node, linear);
    return needsParens(node, enabled) ? paren(text) : text;
}

std::string joinFactorsHtml(const std::vector<NodePtr>& factors, bool linear) {
    if (factors.empty())
        return "1";
    // A lone factor has no neighbour to be confused with, so −3 stays bare; beside another it
    // becomes "2 · (−3)".
    const bool several = factors.size() >= 2;
    std::vector<std::string> parts;
    parts.reserve(factors.size());
    for (const NodePtr& f : factors)
        parts.push_back(nodeHtmlParen(f, several, linear));
    return join(parts, kDot);
}

std::string factorGroupHtml(const std::vector<NodePtr>& factors, bool linear) {
    const std::string text = joinFactorsHtml(factors, linear);
    // joinFactorsHtml leaves a single Sum bare, so its brackets are added here, and "(a + b) / c"
    // gets exactly one pair.
    const bool group =
        factors.size() >= 2 || (factors.size() == 1 && factors[0]->kind == Node::Sum);
    return group ? paren(text) : text;
}

// Rebuilds just the path down to a shortened sum and shares every untouched subtree with the
// input, which is never modified.
NodePtr elideLongSums(const NodePtr& node) {
    constexpr std::size_t longest = 8, head = 3;
    if (!node)
        return node;
    // Trees without a long sum come back as they are, unbuilt.
    bool changed = false;
    // Comparing pointers is enough to detect a change, because an unshortened child comes back as
    // the same node. Each recursion level has a flag of its own.
    const auto inner = [&changed](const NodePtr& child) {
        NodePtr shown = elideLongSums(child);
        changed = changed || shown != child;
        return shown;
    };
    switch (node->kind) {
    case Node::Sum: {
        std::vector<Term> terms;
        const std::size_t n = node->terms.size();
        for (std::size_t i = 0; i < n; ++i) {
            // With 10 terms, indices 0 to 2 are copied; at index 3 the dots go in and i jumps to
            // 9, so the last term follows with its own sign and the loop ends. Five terms remain.
            // A sum of 8 is left whole.
            if (n > longest && i == head) {
                terms.push_back({1, makeVar("\u2026")});
                i = n - 1;
                changed = true;
            }
            terms.push_back({node->terms[i].sign, inner(node->terms[i].node)});
        }
        return changed ? makeSum(std::move(terms)) : node;
    }
    case Node::Prod: {
        std::vector<Factor> factors;
        for (const Factor& f : node->factors)
            factors.push_back({f.op, inner(f.node)});
        return changed ? makeProd(std::move(factors)) : node;
    }
    case Node::Pow: {
        // Both children must be visited before changed is read below, since the calls to inner are
        // what set it.
        NodePtr base = inner(node->base);
        NodePtr exponent = inner(node->exponent);
        return changed ? makePow(std::move(base), std::move(exponent)) : node;
    }
    case Node::Fn: {
        NodePtr arg = inner(node->arg);
        return changed ? makeFn(node->name, std::move(arg)) : node;
    }
    default:
        return node;
    }
}

std::string mathImgWhole(const NodePtr& node) {
    // The call registers the tree and returns the text used as the image source, so this function
    // has a side effect whenever an image is needed.
    if (needsImage(node))
        return "<img class=\"math\" src=\"" + addSheetFormula(node) + "\">";
    return nodeHtml(node, false);
}

std::string mathImg(const NodePtr& node) {
    // Shortening comes before the choice of layout, so a fraction in a term that is left out does
    // not force an image.
    return mathImgWhole(elideLongSums(node));
}

std::string mathImgParen(const NodePtr& node) {
    const std::string text = mathImg(node);
    // The brackets go round whatever mathImg returned, image tag included.
    return node->kind == Node::Sum ? paren(text) : text;
}

} // namespace fl
