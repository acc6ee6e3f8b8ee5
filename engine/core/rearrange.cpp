/*
 * Holds an equation as two expression trees, w with the sought quantity and r with everything
 * else, and undoes the outermost operation of w on both sides until w is the quantity alone.
 * solveFor runs the loop and records a row per step. nextStep looks at the root of w and either
 * builds the step itself or passes it to sumStep or prodStep, which fill in the two new sides and
 * the Danish note. The quantity has to occur exactly once, so at each level one branch holds it.
 */
#include "core/rearrange.h"

#include "core/simplify.h"
#include "core/text_util.h"
#include "core/typeset.h"

namespace fl {

namespace {

// The most operations solveFor undoes before it gives up.
constexpr int kMaxSteps = 26;

// One step: the instruction and the two new sides.
struct Step {
    std::string note;
    NodePtr wanted;
    NodePtr other;
};

// Changes only an ASCII first letter, so a text that begins with a multi-byte character comes back
// unchanged.
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string joined(const std::vector<NodePtr>& nodes, const char* separator) {
    std::vector<std::string> parts;
    for (const NodePtr& n : nodes)
        parts.push_back(mathImgParen(n));
    return join(parts, separator);
}

// "Træk a fra og læg b til på begge sider": the parts that have something to name.
std::string bothSides(const std::string& first, const std::string& second) {
    std::vector<std::string> parts;
    if (!first.empty())
        parts.push_back(first);
    if (!second.empty())
        parts.push_back(second);
    return capitalised(join(parts, " og ")) + " på begge sider";
}

bool holds(const NodePtr& node, const std::string& name) {
    return countVar(node, name) > 0;
}

// Isolates the term that holds v. When no term does, it returns false before step is written.
bool sumStep(const Node& w, const NodePtr& r, const std::string& v, Step& step) {
    std::size_t chosen = 0;
    while (chosen < w.terms.size() && !holds(w.terms[chosen].node, v))
        ++chosen;
    if (chosen == w.terms.size())
        return false;
    const Term& c = w.terms[chosen];
    std::vector<Term> others;
    for (std::size_t i = 0; i < w.terms.size(); ++i)
        if (i != chosen)
            others.push_back(w.terms[i]);
    step.wanted = c.node;

    // A subtracted quantity changes places with r, and the other terms keep their signs: a − x = r
    // gives x = a − r.
    if (c.sign < 0) {
        step.note = "Læg " + mathImgParen(c.node) + " til og træk " + mathImgParen(r) +
                    " fra på begge sider";
        others.push_back({-1, r});
        step.other = makeSumFlat(others);
        return true;
    }
    std::vector<NodePtr> added;      // terms with +: subtracted on both sides
    std::vector<NodePtr> subtracted; // terms with −: added on both sides
    // The new side starts with r, and each other term crosses over with its sign flipped: x + a −
    // b = r gives x = r − a + b.
    std::vector<Term> terms{{1, r}};
    for (const Term& t : others) {
        (t.sign < 0 ? subtracted : added).push_back(t.node);
        terms.push_back({-t.sign, t.node});
    }
    step.note = bothSides(added.empty() ? "" : "træk " + joined(added, " og ") + " fra",
                          subtracted.empty() ? "" : "læg " + joined(subtracted, " og ") + " til");
    step.other = makeSumFlat(terms);
    return true;
}

bool prodStep(const Node& w, const NodePtr& r, const std::string& v, Step& step) {
    std::size_t chosen = 0;
    while (chosen < w.factors.size() && !holds(w.factors[chosen].node, v))
        ++chosen;
    if (chosen == w.factors.size())
        return false;
    const Factor& c = w.factors[chosen];
    step.wanted = c.node;

    // A quantity that divides changes places with r, and the other factors keep their operators: a
    // / x = r gives x = a / r.
    if (c.op == '/') {
        step.note = "Gang med " + mathImgParen(c.node) + " og divider med " + mathImgParen(r) +
                    " på begge sider";
        std::vector<Factor> factors;
        for (std::size_t i = 0; i < w.factors.size(); ++i)
            if (i != chosen)
                factors.push_back(w.factors[i]);
        factors.push_back({'/', r});
        step.other = makeProdNormal(factors);
        return true;
    }
    // What multiplied on the wanted side divides on the other, and the other way round.
    std::vector<NodePtr> nowDivide;
    std::vector<NodePtr> nowMultiply;
    for (std::size_t i = 0; i < w.factors.size(); ++i)
        if (i != chosen)
            (w.factors[i].op == '/' ? nowMultiply : nowDivide).push_back(w.factors[i].node);
    // For a · x / b = r the list becomes / a, · r, · b, which is r · b / a.
    std::vector<Factor> factors;
    for (const NodePtr& n : nowDivide)
        factors.push_back({'/', n});
    factors.push_back({'*', r});
    for (const NodePtr& n : nowMultiply)
        factors.push_back({'*', n});
    step.note = bothSides(nowDivide.empty() ? "" : "divider med " + joined(nowDivide, " \u00b7 "),
                          nowMultiply.empty() ? "" : "gang med " + joined(nowMultiply, " \u00b7 "));
    step.other = makeProdNormal(factors);
    return true;
}

// The step for the shape of the wanted side, or false when there is none.
bool nextStep(const NodePtr& w, const NodePtr& r, const std::string& v, Step& step) {
    switch (w->kind) {
    case Node::Sum:
        return sumStep(*w, r, v, step);
    case Node::Prod:
        return prodStep(*w, r, v, step);
    case Node::Pow:
        // Only a square with v in its base is undone here; any other power ends the search without
        // a step.
        if (!holds(w->base, v) || w->exponent->kind != Node::Num || w->exponent->value != 2)
            return false;
        step = {"Tag kvadratroden på begge sider", w->base, makeFn("sqrt", r)};
        return true;
    case Node::Fn: {
        if (w->name == "sqrt") {
            step = {"Sæt begge sider i anden", w->arg, makePow(r, makeNum(2, false))};
            return true;
        }
        // The table maps a function name to the name of its inverse, which serves both the note
        // and the new node. A function without an entry cannot be undone.
        const auto& inverses = inverseFunctions();
        const auto it = inverses.find(w->name);
        if (it == inverses.end())
            return false;
        step = {"Tag " + fnNameHtml(it->second) + " på begge sider", w->arg, makeFn(it->second, r)};
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool solveFor(const NodePtr& expr, const std::string& symbol, const std::string& wanted,
              SolveSteps& out) {
    // With two occurrences, as in x + a · x, moving the other terms across would carry the
    // quantity over to r.
    if (countVar(expr, wanted) != 1)
        return false;
    NodePtr w = expr;
    NodePtr r = makeVar(symbol);
    out.rows.clear();
    // A row shows the equation after its note has been carried out, so this first one already has
    // the sides swapped.
    out.rows.push_back({mathImg(w), mathImg(r), "Byt om på siderne", false});
    for (int pass = 0;; ++pass) {
        // Tested before the step limit, so a quantity freed by the last permitted step still
        // counts as solved.
        if (w->kind == Node::Var && w->name == wanted) {
            out.result = r;
            return true;
        }
        Step step;
        if (pass >= kMaxSteps || !nextStep(w, r, wanted, step))
            return false;
        w = step.wanted;
        r = step.other;
        out.rows.push_back({mathImg(w), mathImg(r), step.note, false});
    }
}

} // namespace fl
