#include "sheet/formula_split.h"

#include <algorithm>
#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "core/typeset.h"
#include "sheet/blocks_past.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

// Qt may end a line after any picture, whatever text follows it. A picture that an operator
// follows draws the operator itself, as the factor or term before an empty one, and its own
// brackets, so that the line still ends after the operator only.
const fl::NodePtr& nothing() {
    static const fl::NodePtr empty = fl::makeVar("");
    return empty;
}

// One factor or term of a split formula: its sign in front (a sum's first term), whether it
// stands in brackets, and the operator after it: 0, '*', '+' or '-'.
struct Piece {
    fl::NodePtr node;
    int sign = 1;
    bool parens = false;
    char op = 0;
};

const char* operatorHtml(char op) {
    switch (op) {
    case '*':
        return "&nbsp;· ";
    case '+':
        return "&nbsp;+ ";
    case '-':
        return "&nbsp;\u2212 ";
    default:
        return "";
    }
}

// What the picture of a piece draws, operator and brackets included.
fl::NodePtr drawn(const Piece& piece) {
    if (piece.op == '*')
        return fl::makeProd({{'*', piece.node}, {'*', nothing()}});
    if (piece.op != 0)
        return fl::makeSum({{piece.sign, piece.node}, {piece.op == '-' ? -1 : 1, nothing()}});
    if (piece.sign < 0)
        return fl::makeSum({{-1, piece.node}});
    // A function without a name is its argument in brackets that grow with it.
    return piece.parens ? fl::makeFn("", piece.node) : piece.node;
}

// The piece a picture drawn for one stands for: a picture split again keeps its operator and
// its brackets.
Piece pieceOf(const fl::NodePtr& tree) {
    if (tree->kind == fl::Node::Prod && tree->factors.size() == 2 &&
        tree->factors[1].node == nothing())
        return {tree->factors[0].node, 1, fl::needsParens(tree->factors[0].node, true), '*'};
    if (tree->kind == fl::Node::Sum && tree->terms.size() == 2 && tree->terms[1].node == nothing())
        return {tree->terms[0].node, tree->terms[0].sign,
                fl::factorNeedsParens(tree->terms[0], false), tree->terms[1].sign < 0 ? '-' : '+'};
    if (tree->kind == fl::Node::Sum && tree->terms.size() == 1 && tree->terms[0].sign < 0)
        return {tree->terms[0].node, -1, fl::factorNeedsParens(tree->terms[0], false), 0};
    if (tree->kind == fl::Node::Fn && tree->name.empty() && tree->arg)
        return {tree->arg, 1, true, 0};
    return {tree};
}

std::string pieceHtml(const Piece& piece, std::vector<fl::NodePtr>& formulas) {
    if (fl::needsImage(piece.node)) {
        formulas.push_back(drawn(piece));
        return "<img class=\"math\" src=\"m:" + std::to_string(formulas.size() - 1) + "\">";
    }
    const std::string html = fl::nodeHtml(piece.node, false);
    return (piece.sign < 0 ? "\u2212" : "") + (piece.parens ? "(" + html + ")" : html) +
           operatorHtml(piece.op);
}

// The factors of a product or the terms of a sum, the last followed by `op`; empty for a tree
// that is neither.
std::vector<Piece> piecesOf(const fl::NodePtr& tree, char op) {
    std::vector<Piece> pieces;
    if (tree->kind == fl::Node::Prod && tree->factors.size() >= 2 &&
        std::all_of(tree->factors.begin(), tree->factors.end(),
                    [](const fl::Factor& f) { return f.op == '*'; }))
        for (const fl::Factor& factor : tree->factors)
            pieces.push_back({factor.node, 1, fl::needsParens(factor.node, true), '*'});
    else if (tree->kind == fl::Node::Sum && tree->terms.size() >= 2)
        for (std::size_t i = 0; i < tree->terms.size(); ++i) {
            const fl::Term& term = tree->terms[i];
            pieces.push_back(
                {term.node, i == 0 ? term.sign : 1, fl::factorNeedsParens(term, i > 0), 0});
            if (i > 0)
                pieces[i - 1].op = term.sign < 0 ? '-' : '+';
        }
    if (!pieces.empty())
        pieces.back().op = op;
    return pieces;
}

} // namespace

std::string formulaPieces(const fl::NodePtr& tree, std::vector<fl::NodePtr>& formulas) {
    const Piece whole = pieceOf(tree);
    // Brackets of its own close after its last piece, which then cannot draw what follows them.
    const char op = whole.parens ? 0 : whole.op;
    std::string html;
    if (whole.node->kind == fl::Node::Fn && whole.node->name == "sqrt" && whole.node->arg) {
        // A root's bar cannot break: a root of a product or a sum is written on one line as
        // the root sign before its radicand in brackets, which breaks as the radicand does.
        const std::string inner = formulaPieces(whole.node->arg, formulas);
        if (inner.empty())
            return inner;
        html = "\u221a(" + inner + ")";
    } else {
        const std::vector<Piece> pieces = piecesOf(whole.node, op);
        if (pieces.empty())
            return {};
        for (const Piece& piece : pieces)
            html += pieceHtml(piece, formulas);
        if (!whole.parens)
            return (whole.sign < 0 ? "\u2212" : "") + html;
    }
    return (whole.sign < 0 ? "\u2212" : "") + (whole.parens ? "(" + html + ")" : html) +
           operatorHtml(whole.op);
}

namespace {

// A fraction's bar cannot break: one whose numerator is plain text and whose denominator breaks
// is written on one line as the numerator over the denominator in brackets ("1/(a + b + c)").
// Empty for any other tree.
std::string fractionPieces(const fl::NodePtr& tree, std::vector<fl::NodePtr>& formulas) {
    const Piece whole = pieceOf(tree);
    const fl::Node& node = *whole.node;
    if (node.kind != fl::Node::Prod || node.factors.size() != 2 || node.factors[0].op != '*' ||
        node.factors[1].op != '/' || fl::needsImage(node.factors[0].node))
        return {};
    const std::string under = formulaPieces(node.factors[1].node, formulas);
    if (under.empty())
        return {};
    const std::string html =
        fl::nodeHtmlParen(node.factors[0].node, true, false) + "/(" + under + ")";
    return (whole.sign < 0 ? "\u2212" : "") + (whole.parens ? "(" + html + ")" : html) +
           operatorHtml(whole.op);
}

} // namespace

std::vector<FormulaPast> formulasPast(QTextDocument* document, double width) {
    const double over = std::ceil(document->size().width()) - width;
    const double right = over > 0 ? contentEnd(document) - over : width;
    std::vector<FormulaPast> found;
    forBlocksPast(document, right, [&](const QTextBlock& block, const QRectF& box) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            return;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            const int index = sheetImageIndex(image.name());
            if (!image.isValid() || !image.name().startsWith(QLatin1String("m:")) || index < 0)
                continue;
            const int at = fragment.position() - block.position();
            const QTextLine line = lines->lineForTextPosition(at);
            if (!line.isValid())
                continue;
            const double left = box.x() + line.cursorToX(at);
            const double end = box.x() + line.cursorToX(at + fragment.length());
            if (end > right + 1)
                found.push_back({index, formulaTextPixels(image), end - left, right - left});
        }
    });
    return found;
}

namespace {

bool splitEach(const std::vector<int>& indices, std::vector<fl::NodePtr>& formulas,
               std::map<int, std::string>& split,
               std::string (*piecesOf)(const fl::NodePtr&,
                                       std::vector<fl::NodePtr>&) = formulaPieces) {
    bool changed = false;
    for (int index : indices) {
        if (std::size_t(index) >= formulas.size() || split.count(index))
            continue;
        // A copy: the pieces' pictures are appended to the list it stands in.
        const fl::NodePtr whole = formulas[std::size_t(index)];
        std::string pieces = piecesOf(whole, formulas);
        if (pieces.empty())
            continue;
        split[index] = std::move(pieces);
        changed = true;
    }
    return changed;
}

// Whether the frame, which reaches past x, is or holds a table that does; the formulas of the
// innermost such tables are added to `found`.
bool formulasInTables(QTextFrame* frame, double x, std::vector<int>& found) {
    const QAbstractTextDocumentLayout* layout = frame->document()->documentLayout();
    bool inner = false;
    for (QTextFrame* child : frame->childFrames())
        if (layout->frameBoundingRect(child).right() > x)
            inner = formulasInTables(child, x, found) || inner;
    if (inner || !qobject_cast<QTextTable*>(frame))
        return inner;
    for (QTextBlock block = frame->firstCursorPosition().block();
         block.isValid() && block.position() <= frame->lastPosition(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (image.isValid() && image.name().startsWith(QLatin1String("m:")) &&
                sheetImageIndex(image.name()) >= 0)
                found.push_back(sheetImageIndex(image.name()));
        }
    return true;
}

} // namespace

bool splitFormulasPast(QTextDocument* document, double width, std::vector<fl::NodePtr>& formulas,
                       std::map<int, std::string>& split) {
    std::vector<int> indices;
    for (const FormulaPast& past : formulasPast(document, width))
        indices.push_back(past.index);
    return splitEach(indices, formulas, split);
}

bool splitFormulasInTablesPast(QTextDocument* document, double width,
                               std::vector<fl::NodePtr>& formulas,
                               std::map<int, std::string>& split) {
    std::vector<int> indices;
    formulasInTables(document->rootFrame(), width + 1, indices);
    return splitEach(indices, formulas, split);
}

bool splitFractionsPast(QTextDocument* document, double width, std::vector<fl::NodePtr>& formulas,
                        std::map<int, std::string>& split) {
    std::vector<int> indices;
    for (const FormulaPast& past : formulasPast(document, width))
        indices.push_back(past.index);
    return splitEach(indices, formulas, split, fractionPieces);
}

std::string withSplitFormulas(std::string html, const std::map<int, std::string>& split) {
    // Pieces may hold pictures split again: until none is left.
    for (bool again = !split.empty(); again;) {
        again = false;
        for (const auto& [index, pieces] : split) {
            const std::string whole =
                "<img class=\"math\" src=\"m:" + std::to_string(index) + "\">";
            for (std::size_t at = html.find(whole); at != std::string::npos;
                 at = html.find(whole, at)) {
                html.replace(at, whole.size(), pieces);
                again = true;
            }
        }
    }
    return html;
}

} // namespace app
