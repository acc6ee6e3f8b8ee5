#include "sheet/formula_split.h"

#include <algorithm>

#include "core/typeset.h"

namespace app {

namespace {

std::string piece(const fl::NodePtr& node, bool parens, std::vector<fl::NodePtr>& formulas) {
    std::string html;
    if (fl::needsImage(node)) {
        html = "<img class=\"math\" src=\"m:" + std::to_string(formulas.size()) + "\">";
        formulas.push_back(node);
    } else {
        html = fl::nodeHtml(node, false);
    }
    return parens ? "(" + html + ")" : html;
}

} // namespace

std::string formulaPieces(const fl::NodePtr& tree, std::vector<fl::NodePtr>& formulas) {
    // A root's bar cannot break: a root of a product or a sum is written on one line as the
    // root sign before its radicand in brackets, which breaks as the radicand does.
    if (tree->kind == fl::Node::Fn && tree->name == "sqrt" && tree->arg) {
        const std::string inner = formulaPieces(tree->arg, formulas);
        return inner.empty() ? inner : "\u221a(" + inner + ")";
    }
    // An operator keeps its left side: the line may end after it only.
    std::string html;
    if (tree->kind == fl::Node::Prod && tree->factors.size() >= 2 &&
        std::all_of(tree->factors.begin(), tree->factors.end(),
                    [](const fl::Factor& f) { return f.op == '*'; })) {
        for (std::size_t i = 0; i < tree->factors.size(); ++i) {
            const fl::NodePtr& factor = tree->factors[i].node;
            html +=
                (i > 0 ? "&nbsp;· " : "") + piece(factor, fl::needsParens(factor, true), formulas);
        }
    } else if (tree->kind == fl::Node::Sum && tree->terms.size() >= 2) {
        for (std::size_t i = 0; i < tree->terms.size(); ++i) {
            const fl::Term& term = tree->terms[i];
            if (i == 0)
                html += term.sign < 0 ? "\u2212" : "";
            else
                html += term.sign < 0 ? "&nbsp;\u2212 " : "&nbsp;+ ";
            html += piece(term.node, fl::factorNeedsParens(term, i > 0), formulas);
        }
    }
    return html;
}

} // namespace app
