#include "sheet/formula_typesetter.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>

#include "core/expr.h"
#include "core/quantity.h"
#include "core/typeset.h"

namespace app {

namespace {

// Script runs and exponents shrink by this factor; fraction parts keep their size.
constexpr double kScript = 0.72;

QFont sized(const FormulaStyle& style, double size, bool italic) {
    QFont font = style.font;
    font.setPixelSize(std::max(6, int(std::lround(size))));
    font.setItalic(italic);
    return font;
}

double textWidth(const FormulaStyle& style, const QString& text, double size) {
    return measureText(style, text, size, false).width;
}

void grow(FormulaBox& box, const FormulaBox& part) {
    box.ascent = std::max(box.ascent, part.ascent);
    box.descent = std::max(box.descent, part.descent);
}

QString signText(const fl::Term& term, std::size_t index) {
    if (index == 0)
        return term.sign < 0 ? QStringLiteral("\u2212") : QString();
    return term.sign < 0 ? QStringLiteral(" \u2212 ") : QStringLiteral(" + ");
}

bool showsDegreeSign(const fl::Node& fn) {
    return (fn.name == "sin" || fn.name == "cos" || fn.name == "tan") && fn.arg &&
           fn.arg->kind == fl::Node::Num && !fn.arg->degrees;
}

struct Lists {
    std::vector<fl::NodePtr> numerator;
    std::vector<fl::NodePtr> denominator;
};

Lists splitProduct(const fl::Node& product) {
    Lists lists;
    for (const fl::Factor& factor : product.factors)
        (factor.op == '/' ? lists.denominator : lists.numerator).push_back(factor.node);
    return lists;
}

const QString& dot() {
    static const QString text = QStringLiteral(" \u00b7 ");
    return text;
}

FormulaBox measureList(const FormulaStyle& style, const std::vector<fl::NodePtr>& list,
                       double size) {
    if (list.empty())
        return measureText(style, QStringLiteral("1"), size, false);
    FormulaBox box;
    const bool several = list.size() >= 2;
    for (const fl::NodePtr& factor : list) {
        const FormulaBox part = measureFactor(style, factor, several, size);
        box.width += part.width;
        grow(box, part);
    }
    box.width += double(list.size() - 1) * textWidth(style, dot(), size);
    return box;
}

// Paints "(" + the tree + ")" when enclosed, else the tree; returns the advance.
double paintEnclosed(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree,
                     bool enclosed, double x, double y, double size) {
    double pen = x;
    const double paren = textWidth(style, QStringLiteral("("), size);
    if (enclosed) {
        paintText(style, painter, QStringLiteral("("), pen, y, size, false);
        pen += paren;
    }
    pen += paintFormula(style, painter, tree, pen, y, size);
    if (enclosed) {
        paintText(style, painter, QStringLiteral(")"), pen, y, size, false);
        pen += paren;
    }
    return pen - x;
}

double paintList(const FormulaStyle& style, QPainter& painter, const std::vector<fl::NodePtr>& list,
                 double x, double y, double size) {
    if (list.empty()) {
        paintText(style, painter, QStringLiteral("1"), x, y, size, false);
        return textWidth(style, QStringLiteral("1"), size);
    }
    const bool several = list.size() >= 2;
    double pen = x;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            paintText(style, painter, dot(), pen, y, size, false);
            pen += textWidth(style, dot(), size);
        }
        pen +=
            paintEnclosed(style, painter, list[i], fl::needsParens(list[i], several), pen, y, size);
    }
    return pen - x;
}

QPen linePen(const FormulaStyle& style, double size) {
    return QPen(style.ink, std::max(1.0, 0.06 * size), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

FormulaBox measureText(const FormulaStyle& style, const QString& text, double size, bool italic) {
    const QFontMetricsF metrics(sized(style, size, italic));
    return {metrics.horizontalAdvance(text), 0.85 * metrics.ascent(), 0.9 * metrics.descent()};
}

void paintText(const FormulaStyle& style, QPainter& painter, const QString& text, double x,
               double baselineY, double size, bool italic) {
    painter.setFont(sized(style, size, italic));
    painter.setPen(style.ink);
    painter.drawText(QPointF(x, baselineY), text);
}

std::vector<MarkupRun> splitMarkup(const std::string& markup) {
    static const QRegularExpression tag(QStringLiteral("<(/?)(sub|sup|span|b|i)[^>]*>"));
    const QString text = QString::fromStdString(markup);
    std::vector<MarkupRun> runs;
    int kind = 0;
    const auto add = [&](QString piece) {
        if (piece.isEmpty())
            return;
        piece.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        piece.replace(QLatin1String("&lt;"), QLatin1String("<"));
        piece.replace(QLatin1String("&amp;"), QLatin1String("&"));
        runs.push_back({piece, kind});
    };
    qsizetype copied = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        add(text.mid(copied, m.capturedStart() - copied));
        copied = m.capturedEnd();
        const bool closing = !m.capturedView(1).isEmpty();
        if (m.capturedView(2) == u"sub")
            kind = closing ? 0 : 1;
        else if (m.capturedView(2) == u"sup")
            kind = closing ? 0 : 2;
    }
    add(text.mid(copied));
    return runs;
}

FormulaBox measureMarkup(const FormulaStyle& style, const std::string& markup, double size,
                         bool italic) {
    FormulaBox box;
    for (const MarkupRun& run : splitMarkup(markup)) {
        if (run.kind == 0) {
            const FormulaBox part = measureText(style, run.text, size, italic);
            grow(box, part);
            box.width += part.width;
        } else {
            const FormulaBox part = measureText(style, run.text, kScript * size, false);
            const double shift = run.kind == 1 ? 0.25 * size : 0.4 * size;
            if (run.kind == 1) {
                box.descent = std::max(box.descent, shift + part.descent);
                box.ascent = std::max(box.ascent, part.ascent - shift);
            } else {
                box.ascent = std::max(box.ascent, shift + part.ascent);
                box.descent = std::max(box.descent, part.descent);
            }
            box.width += part.width;
        }
    }
    return box;
}

double paintMarkup(const FormulaStyle& style, QPainter& painter, const std::string& markup,
                   double x, double baselineY, double size, bool italic) {
    double pen = x;
    for (const MarkupRun& run : splitMarkup(markup)) {
        if (run.kind == 0) {
            paintText(style, painter, run.text, pen, baselineY, size, italic);
            pen += measureText(style, run.text, size, italic).width;
        } else {
            const double y = run.kind == 1 ? baselineY + 0.25 * size : baselineY - 0.4 * size;
            paintText(style, painter, run.text, pen, y, kScript * size, false);
            pen += measureText(style, run.text, kScript * size, false).width;
        }
    }
    return pen - x;
}

FormulaBox measureFactor(const FormulaStyle& style, const fl::NodePtr& tree, bool several,
                         double size) {
    FormulaBox box = measureFormula(style, tree, size);
    if (fl::needsParens(tree, several))
        box.width += 2 * textWidth(style, QStringLiteral("("), size);
    return box;
}

FormulaBox measureFormula(const FormulaStyle& style, const fl::NodePtr& tree, double size) {
    if (!tree)
        return {};
    const fl::Node& node = *tree;
    const double paren = textWidth(style, QStringLiteral("("), size);
    switch (node.kind) {
    case fl::Node::Num:
        return measureMarkup(style, fl::numberText(tree), size, false);
    case fl::Node::Pi:
        return measureText(style, QStringLiteral("\u03c0"), size, false);
    case fl::Node::Var:
        return measureMarkup(style, fl::symHtml(node.name), size, true);
    case fl::Node::Sum: {
        FormulaBox box;
        for (std::size_t i = 0; i < node.terms.size(); ++i) {
            const fl::Term& term = node.terms[i];
            const FormulaBox part = measureFormula(style, term.node, size);
            box.width += textWidth(style, signText(term, i), size) + part.width;
            if (fl::factorNeedsParens(term, i > 0))
                box.width += 2 * paren;
            grow(box, part);
        }
        return box;
    }
    case fl::Node::Prod: {
        const Lists lists = splitProduct(node);
        const FormulaBox top = measureList(style, lists.numerator, size);
        if (lists.denominator.empty())
            return top;
        const FormulaBox bottom = measureList(style, lists.denominator, size);
        return {std::max(top.width, bottom.width) + 0.5 * size,
                top.ascent + top.descent + 0.18 * size + 0.33 * size,
                std::max(0.0, bottom.ascent + bottom.descent + 0.18 * size - 0.33 * size)};
    }
    case fl::Node::Pow: {
        FormulaBox base = measureFormula(style, node.base, size);
        if (!fl::isAtom(node.base))
            base.width += 2 * paren;
        const FormulaBox exponent = measureFormula(style, node.exponent, kScript * size);
        return {base.width + 0.05 * size + exponent.width,
                std::max(0.45 * size + exponent.ascent, base.ascent), base.descent};
    }
    case fl::Node::Fn: {
        const FormulaBox arg = measureFormula(style, node.arg, size);
        if (node.name == "sqrt")
            return {0.75 * size + arg.width + 0.15 * size, arg.ascent + 0.22 * size, arg.descent};
        FormulaBox box = measureMarkup(style, fl::fnNameHtml(node.name), size, false);
        box.width += 2 * paren + arg.width;
        if (showsDegreeSign(node))
            box.width += textWidth(style, QStringLiteral("\u00b0"), size);
        grow(box, arg);
        grow(box, measureText(style, QStringLiteral("("), size, false));
        return box;
    }
    }
    return {};
}

double paintFormula(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree, double x,
                    double baselineY, double size) {
    if (!tree)
        return 0;
    const fl::Node& node = *tree;
    const double y = baselineY;
    const double paren = textWidth(style, QStringLiteral("("), size);
    switch (node.kind) {
    case fl::Node::Num:
        return paintMarkup(style, painter, fl::numberText(tree), x, y, size, false);
    case fl::Node::Pi:
        paintText(style, painter, QStringLiteral("\u03c0"), x, y, size, false);
        return textWidth(style, QStringLiteral("\u03c0"), size);
    case fl::Node::Var:
        return paintMarkup(style, painter, fl::symHtml(node.name), x, y, size, true);
    case fl::Node::Sum: {
        double pen = x;
        for (std::size_t i = 0; i < node.terms.size(); ++i) {
            const fl::Term& term = node.terms[i];
            const QString sign = signText(term, i);
            if (!sign.isEmpty()) {
                paintText(style, painter, sign, pen, y, size, false);
                pen += textWidth(style, sign, size);
            }
            pen += paintEnclosed(style, painter, term.node, fl::factorNeedsParens(term, i > 0), pen,
                                 y, size);
        }
        return pen - x;
    }
    case fl::Node::Prod: {
        const Lists lists = splitProduct(node);
        if (lists.denominator.empty())
            return paintList(style, painter, lists.numerator, x, y, size);
        const double width = measureFormula(style, tree, size).width;
        const FormulaBox top = measureList(style, lists.numerator, size);
        const FormulaBox bottom = measureList(style, lists.denominator, size);
        const double axis = y - 0.33 * size;
        const double gap = 0.18 * size;
        paintList(style, painter, lists.numerator, x + (width - top.width) / 2,
                  axis - gap - top.descent, size);
        paintList(style, painter, lists.denominator, x + (width - bottom.width) / 2,
                  axis + gap + bottom.ascent, size);
        painter.setPen(linePen(style, size));
        painter.drawLine(QPointF(x + 0.1 * size, axis), QPointF(x + width - 0.1 * size, axis));
        return width;
    }
    case fl::Node::Pow: {
        const double base =
            paintEnclosed(style, painter, node.base, !fl::isAtom(node.base), x, y, size);
        const double exponent = paintFormula(style, painter, node.exponent, x + base + 0.05 * size,
                                             y - 0.45 * size, kScript * size);
        return base + 0.05 * size + exponent;
    }
    case fl::Node::Fn: {
        if (node.name == "sqrt") {
            const FormulaBox arg = measureFormula(style, node.arg, size);
            const double f = 0.75 * size;
            const double top = y - arg.ascent - 0.12 * size;
            const QPointF points[] = {
                {x + 0.1 * f, y + arg.descent - 0.45 * (arg.ascent + arg.descent)},
                {x + 0.4 * f, y + arg.descent},
                {x + 0.95 * f, top},
                {x + f + arg.width + 0.15 * size, top},
            };
            painter.setPen(linePen(style, size));
            painter.drawPolyline(points, 4);
            paintFormula(style, painter, node.arg, x + f + 0.05 * size, y, size);
            return f + arg.width + 0.15 * size;
        }
        double pen = x + paintMarkup(style, painter, fl::fnNameHtml(node.name), x, y, size, false);
        paintText(style, painter, QStringLiteral("("), pen, y, size, false);
        pen += paren;
        pen += paintFormula(style, painter, node.arg, pen, y, size);
        if (showsDegreeSign(node)) {
            paintText(style, painter, QStringLiteral("\u00b0"), pen, y, size, false);
            pen += textWidth(style, QStringLiteral("\u00b0"), size);
        }
        paintText(style, painter, QStringLiteral(")"), pen, y, size, false);
        return pen + paren - x;
    }
    }
    return 0;
}

QImage renderFormulaImage(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                          double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    const FormulaBox box = measureFormula(style, tree, size);
    QImage image(int(std::ceil((box.width + 0.25 * size) * ratio)),
                 int(std::ceil((box.ascent + box.descent + 0.25 * size) * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintFormula(style, painter, tree, 0.1 * size, 0.12 * size + box.ascent, size);
    return image;
}

} // namespace app
