/*
 * Measures and paints formula trees. A measure gives a box of width, ascent and descent about a
 * baseline, and the painting code walks the same tree with the same gaps, shifts and brackets,
 * returning its advance; a distance changed in one must change in the other, or parts overlap.
 * Text is measured through a cache kept per thread. The image functions at the end take the box of
 * the whole tree, place its baseline where Qt sets that of the text beside the picture, and paint
 * from there.
 */
#include "sheet/formula_typesetter.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegularExpression>
#include <QThread>

#include "core/expr.h"
#include "core/quantity.h"
#include "core/typeset.h"

namespace app {

namespace {

// Script runs and exponents shrink by this factor; fraction parts keep their size.
constexpr double kScript = 0.72;

// The size is rounded to whole pixels and held at `least` or above, while gaps and shifts go on
// using the exact `size`. A script at 0.72 * 16 = 11.52 is set at 12 pixels, or at 13 when `least`
// is 13.
QFont sized(const FormulaStyle& style, double size, bool italic) {
    QFont font = style.font;
    font.setPixelSize(std::max(style.least, int(std::lround(size))));
    font.setItalic(italic);
    return font;
}

// Half the x-height of the font at `size`: Qt lays an image aligned "middle" out with its middle
// half of that above the baseline of the text around it.
double halfXHeight(const FormulaStyle& style, double size) {
    // The integer metrics give the x-height in whole pixels, so the result moves in steps of a
    // half: an x-height of 7 gives 3.5.
    return QFontMetrics(sized(style, size, false)).xHeight() / 2.0;
}

double textWidth(const FormulaStyle& style, const QString& text, double size) {
    return measureText(style, text, size, false).width;
}

// Both boxes stand on one baseline, so ascent and descent are compared separately. The width is
// left to the caller, which adds the parts up with the gaps between them.
void grow(FormulaBox& box, const FormulaBox& part) {
    box.ascent = std::max(box.ascent, part.ascent);
    box.descent = std::max(box.descent, part.descent);
}

// A first term gets a bare minus or nothing, a later one its sign between blanks. The blanks are
// part of the string, so they count in the measured width as in the painted advance.
QString signText(const fl::Term& term, std::size_t index) {
    if (index == 0)
        return term.sign < 0 ? QStringLiteral("\u2212") : QString();
    return term.sign < 0 ? QStringLiteral(" \u2212 ") : QStringLiteral(" + ");
}

// What a function's parentheses enclose: the argument, in brackets of its own when the degree
// sign added to it must apply to all of it, and that sign.
FormulaBox argumentBox(const FormulaStyle& style, const fl::Node& fn, double size) {
    // The steps follow the order in which paintFormula draws them: the argument, its own brackets,
    // then the degree sign outside those.
    const fl::DegreeMark mark = fl::degreeMark(fn);
    FormulaBox box = measureFormula(style, fn.arg, size);
    if (mark == fl::DegreeMark::Bracketed)
        box = measureEnclosed(style, box, size);
    if (mark != fl::DegreeMark::None)
        box.width += textWidth(style, QStringLiteral("\u00b0"), size);
    return box;
}

// The factors above and below a fraction's bar, in the order of the tree.
struct Lists {
    std::vector<fl::NodePtr> numerator;
    std::vector<fl::NodePtr> denominator;
};

// Only '/' sends a factor below the bar, wherever it stands: a * b / c * d becomes a, b and d over
// c. A product of '/' factors alone leaves the numerator empty.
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

// Must add up to what paintList advances, since paintFormula centres the lists over the bar by
// these widths.
FormulaBox measureList(const FormulaStyle& style, const std::vector<fl::NodePtr>& list,
                       double size) {
    // An empty numerator is written as "1", so that a lone '/' factor c reads 1 over c.
    if (list.empty())
        return measureText(style, QStringLiteral("1"), size, false);
    FormulaBox box;
    const bool several = list.size() >= 2;
    for (const fl::NodePtr& factor : list) {
        const FormulaBox part = measureFactor(style, factor, several, size);
        box.width += part.width;
        grow(box, part);
    }
    // The empty list has returned already, so the unsigned size minus one cannot wrap around.
    // Three factors take two dots.
    box.width += double(list.size() - 1) * textWidth(style, dot(), size);
    return box;
}

// Paints "(" + the tree + ")" when enclosed, else the tree; returns the advance.
double paintEnclosed(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree,
                     bool enclosed, double x, double y, double size) {
    if (!enclosed)
        return paintFormula(style, painter, tree, x, y, size);
    // Both brackets get the box of the content alone, so they come out equally tall, and the
    // advance matches the width from measureEnclosed.
    const FormulaBox inner = measureFormula(style, tree, size);
    double pen = x + paintParen(style, painter, true, inner, x, y, size);
    pen += paintFormula(style, painter, tree, pen, y, size);
    return pen + paintParen(style, painter, false, inner, pen, y, size) - x;
}

// A bracket is drawn rather than set once the content is clearly taller than the glyph.
constexpr double kTallContent = 1.7;

// The room one bracket takes, and whether it is drawn as an outline instead of set as a glyph.
struct Paren {
    FormulaBox box;
    bool drawn = false;
};

// With a glyph 20 high, content up to 34 keeps the glyph. Content 50 high at size 16 gets a drawn
// bracket, 1.28 taller at each end and 0.08 * 30 = 2.4 wider than the glyph, but at most 9.6 wide
// in all.
Paren parenFor(const FormulaStyle& style, const FormulaBox& inner, double size) {
    const FormulaBox glyph = measureText(style, QStringLiteral("("), size, false);
    const double glyphHeight = glyph.ascent + glyph.descent;
    const double height = inner.ascent + inner.descent;
    if (height <= kTallContent * glyphHeight)
        return {glyph, false};
    // A little above and below the content, and wider as it grows.
    const double pad = 0.08 * size;
    const double width = std::min(glyph.width + 0.08 * (height - glyphHeight), 0.6 * size);
    return {{width, inner.ascent + pad, inner.descent + pad}, true};
}

double paintList(const FormulaStyle& style, QPainter& painter, const std::vector<fl::NodePtr>& list,
                 double x, double y, double size) {
    // The same "1" that measureList counts for an empty list.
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
        // The brackets are decided with the same `several` as in measureFactor; a different answer
        // here would make the list run out of its measured width.
        pen +=
            paintEnclosed(style, painter, list[i], fl::needsParens(list[i], several), pen, y, size);
    }
    return pen - x;
}

// The line is at least one unit thick: 0.06 * 16 = 0.96 becomes 1, while size 30 gives 1.8. The
// square cap lets a line reach half its thickness past its end points.
QPen linePen(const FormulaStyle& style, double size) {
    return QPen(style.ink, std::max(1.0, 0.06 * size), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// A glyph bracket can be taller than low content, hence the maximum on both sides of the baseline.
FormulaBox measureEnclosed(const FormulaStyle& style, const FormulaBox& inner, double size) {
    const FormulaBox paren = parenFor(style, inner, size).box;
    return {inner.width + 2 * paren.width, std::max(inner.ascent, paren.ascent),
            std::max(inner.descent, paren.descent)};
}

// `inner` is the box of the content without these brackets; the opening and the closing call must
// pass the same one to get a matching pair. Returns the bracket's width.
double paintParen(const FormulaStyle& style, QPainter& painter, bool opening,
                  const FormulaBox& inner, double x, double baselineY, double size) {
    const Paren paren = parenFor(style, inner, size);
    if (!paren.drawn) {
        paintText(style, painter, opening ? QStringLiteral("(") : QStringLiteral(")"), x, baselineY,
                  size, false);
        return paren.box.width;
    }
    // A crescent: thin at the ends, about a glyph stroke thick in the middle.
    const double w = paren.box.width;
    const double top = baselineY - paren.box.ascent;
    const double bottom = baselineY + paren.box.descent;
    const double h = bottom - top;
    const double stroke = std::max(1.0, 0.075 * size);
    // Mirrors the horizontal distance for a closing bracket, so that one outline serves both.
    const auto at = [&](double fromLeft, double y) {
        return QPointF(opening ? x + fromLeft : x + w - fromLeft, y);
    };
    // The path runs down the outer curve and back up the inner one, meeting at the tips. The
    // middle of a cubic takes three quarters of a shift of its two control points, so 1.3 strokes
    // there make the crescent about 0.98 stroke thick.
    QPainterPath path(at(0.85 * w, top));
    path.cubicTo(at(0.05 * w, top + 0.3 * h), at(0.05 * w, bottom - 0.3 * h), at(0.85 * w, bottom));
    path.cubicTo(at(0.05 * w + 1.3 * stroke, bottom - 0.3 * h),
                 at(0.05 * w + 1.3 * stroke, top + 0.3 * h), at(0.85 * w, top));
    // The brush and the render hint would otherwise stay on the painter and affect what the caller
    // draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(style.ink, std::max(0.5, 0.02 * size)));
    painter.setBrush(style.ink);
    painter.drawPath(path);
    painter.restore();
    return w;
}

namespace {

// A font with its written-out key; the two must be set together. An empty key means that no font
// has been measured yet.
struct LastFont {
    QFont font;
    QString key;
};

// The font measured last, per thread: the window's is kept past the application's end without
// being destroyed after it; the print layout's thread's goes with that thread.
LastFont& lastMeasuredFont() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() == QThread::currentThread()) {
        static LastFont* const window = new LastFont();
        return *window;
    }
    thread_local LastFont other;
    return other;
}

// Measured text by font and text: a sheet's formulas measure the same symbols and numbers over
// and over, and each measure shapes the text anew.
QHash<QString, FormulaBox>& measuredTexts() {
    thread_local QHash<QString, FormulaBox> kept;
    return kept;
}

} // namespace

FormulaBox measureText(const FormulaStyle& style, const QString& text, double size, bool italic) {
    // Writing out a font's key costs more than a measure; sheets use one or two fonts.
    LastFont& last = lastMeasuredFont();
    // Compares the style's font before a size or slant is applied, so one key serves the font at
    // all its sizes.
    if (last.key.isEmpty() || !(style.font == last.font)) {
        last.font = style.font;
        last.key = style.font.key();
    }
    // The key uses the pixel size after rounding and the lower limit, so sizes 11.6 and 12.2 share
    // one entry.
    const QFont font = sized(style, size, italic);
    QString key = last.key;
    key += QLatin1Char(italic ? '/' : '|');
    key += QString::number(font.pixelSize());
    // Parts the size from the text: without it, size 1 with text "23" and size 12 with text "3"
    // would give the same key.
    key += QChar(u'\n');
    key += text;
    QHash<QString, FormulaBox>& kept = measuredTexts();
    if (const auto it = kept.constFind(key); it != kept.constEnd())
        return *it;
    // The heights come from the font and not from the text, so "a" and "f" get equal boxes at one
    // size. They are trimmed: a font ascent of 15 counts as 12.75.
    const QFontMetricsF metrics(font);
    const FormulaBox box{metrics.horizontalAdvance(text), 0.85 * metrics.ascent(),
                         0.9 * metrics.descent()};
    // Bounds the memory by dropping the whole table at once; texts still in use are simply
    // measured again. Results are returned by value, so clearing leaves earlier ones intact.
    if (kept.size() >= 8192)
        kept.clear();
    kept.insert(key, box);
    return box;
}

// Empties the calling thread's table only. The last font and its key stay, as they still belong
// together.
void forgetMeasuredTexts() {
    measuredTexts().clear();
}

// The font and the pen stay set on the painter afterwards, so code that draws lines must set its
// own pen after any text.
void paintText(const FormulaStyle& style, QPainter& painter, const QString& text, double x,
               double baselineY, double size, bool italic) {
    painter.setFont(sized(style, size, italic));
    painter.setPen(style.ink);
    painter.drawText(QPointF(x, baselineY), text);
}

// Cuts markup into runs of one position: kind 0 on the baseline, 1 subscript, 2 superscript.
// "U<sub>N</sub>" gives "U" with kind 0 and "N" with kind 1. The tags b and i are dropped and
// their text kept. Scripts do not nest: a closing tag goes straight back to the baseline.
std::vector<MarkupRun> splitMarkup(const std::string& markup) {
    static const QRegularExpression tag(QStringLiteral("<(/?)(sub|sup|span|b|i)([^>]*)>"));
    const QString text = QString::fromStdString(markup);
    std::vector<MarkupRun> runs;
    int kind = 0;
    std::vector<bool> spans; // open spans, true for a function name's
    const auto add = [&](QString piece) {
        if (piece.isEmpty())
            return;
        // The ampersand must be replaced last: "&amp;lt;" has to end as the text "&lt;", and would
        // become "<" if its ampersand were restored first.
        piece.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        piece.replace(QLatin1String("&lt;"), QLatin1String("<"));
        piece.replace(QLatin1String("&amp;"), QLatin1String("&"));
        runs.push_back({piece, kind, std::find(spans.begin(), spans.end(), true) != spans.end()});
    };
    qsizetype copied = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text before the tag is added first, while `kind` and `spans` still describe it; the
        // tag then changes them for what follows.
        add(text.mid(copied, m.capturedStart() - copied));
        copied = m.capturedEnd();
        const bool closing = !m.capturedView(1).isEmpty();
        if (m.capturedView(2) == u"sub")
            kind = closing ? 0 : 1;
        else if (m.capturedView(2) == u"sup")
            kind = closing ? 0 : 2;
        else if (m.capturedView(2) == u"span" && closing && !spans.empty())
            spans.pop_back();
        else if (m.capturedView(2) == u"span" && !closing)
            spans.push_back(m.capturedView(3).contains(u"class=\"fn\""));
    }
    // The text after the last tag, or the whole string when it holds no tag.
    add(text.mid(copied));
    return runs;
}

// Scripts are upright and stand one after another, so a subscript and a superscript on the same
// symbol add their widths. At size 20 a script is set at 14 pixels, with its baseline 5 lower or 8
// higher.
FormulaBox measureMarkup(const FormulaStyle& style, const std::string& markup, double size,
                         bool italic) {
    FormulaBox box;
    for (const MarkupRun& run : splitMarkup(markup)) {
        if (run.kind == 0) {
            const FormulaBox part = measureText(style, run.text, size, italic && !run.upright);
            grow(box, part);
            box.width += part.width;
        } else {
            const FormulaBox part = measureText(style, run.text, kScript * size, false);
            const double shift = run.kind == 1 ? 0.25 * size : 0.4 * size;
            // Moving a subscript down adds the shift to its descent and takes it from its ascent;
            // a superscript adds the shift to its ascent.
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

// Splits the markup as measureMarkup does and uses the same script size and shifts, so the advance
// equals the width measured there.
double paintMarkup(const FormulaStyle& style, QPainter& painter, const std::string& markup,
                   double x, double baselineY, double size, bool italic) {
    double pen = x;
    for (const MarkupRun& run : splitMarkup(markup)) {
        if (run.kind == 0) {
            paintText(style, painter, run.text, pen, baselineY, size, italic && !run.upright);
            pen += measureText(style, run.text, size, italic && !run.upright).width;
        } else {
            // The painter's y grows downwards, so a subscript adds its shift and a superscript
            // subtracts it.
            const double y = run.kind == 1 ? baselineY + 0.25 * size : baselineY - 0.4 * size;
            paintText(style, painter, run.text, pen, y, kScript * size, false);
            pen += measureText(style, run.text, kScript * size, false).width;
        }
    }
    return pen - x;
}

// The measuring side of paintEnclosed as paintList calls it, with the brackets' width included
// when the factor needs them.
FormulaBox measureFactor(const FormulaStyle& style, const fl::NodePtr& tree, bool several,
                         double size) {
    const FormulaBox box = measureFormula(style, tree, size);
    return fl::needsParens(tree, several) ? measureEnclosed(style, box, size) : box;
}

// A null tree has an empty box, as paintFormula advances by 0 for it. `size` is the letter size of
// this subtree, which shrinks for an exponent and stays for a fraction's parts.
FormulaBox measureFormula(const FormulaStyle& style, const fl::NodePtr& tree, double size) {
    if (!tree)
        return {};
    const fl::Node& node = *tree;
    switch (node.kind) {
    case fl::Node::Num:
        return measureMarkup(style, fl::numberText(tree), size, false);
    case fl::Node::Pi:
        return measureText(style, QStringLiteral("\u03c0"), size, false);
    case fl::Node::Var:
        return measureMarkup(style, fl::symFnHtml(node.name), size, true);
    case fl::Node::Sum: {
        FormulaBox box;
        for (std::size_t i = 0; i < node.terms.size(); ++i) {
            const fl::Term& term = node.terms[i];
            FormulaBox part = measureFormula(style, term.node, size);
            if (fl::factorNeedsParens(term, i > 0))
                part = measureEnclosed(style, part, size);
            box.width += textWidth(style, signText(term, i), size) + part.width;
            grow(box, part);
        }
        return box;
    }
    case fl::Node::Prod: {
        const Lists lists = splitProduct(node);
        const FormulaBox top = measureList(style, lists.numerator, size);
        if (lists.denominator.empty())
            return top;
        // The bar lies 0.33 * size above the baseline with a gap of 0.18 * size on either side. At
        // size 20, with both parts 18 high, the ascent is 18 + 3.6 + 6.6 = 28.2 and the descent 18
        // + 3.6 - 6.6 = 15. The descent stops at 0 for a denominator that ends above the baseline.
        const FormulaBox bottom = measureList(style, lists.denominator, size);
        return {std::max(top.width, bottom.width) + 0.5 * size,
                top.ascent + top.descent + 0.18 * size + 0.33 * size,
                std::max(0.0, bottom.ascent + bottom.descent + 0.18 * size - 0.33 * size)};
    }
    case fl::Node::Pow: {
        // When there is markup for the power as a whole, it replaces base and exponent;
        // paintFormula and smallestLetter make the same choice.
        if (const std::string named = fl::fnPowerMarkup(tree); !named.empty())
            return measureMarkup(style, named, size, true);
        FormulaBox base = measureFormula(style, node.base, size);
        if (!fl::isAtom(node.base))
            base = measureEnclosed(style, base, size);
        // The exponent's baseline is lifted by 0.45 * size. Exponents of exponents shrink again,
        // 20 to 14.4 to 10.37, until the least pixel size holds their letters.
        const FormulaBox exponent = measureFormula(style, node.exponent, kScript * size);
        return {base.width + 0.05 * size + exponent.width,
                std::max(0.45 * size + exponent.ascent, base.ascent), base.descent};
    }
    case fl::Node::Fn: {
        const FormulaBox arg = measureFormula(style, node.arg, size);
        // The hook takes 0.75 * size and the rest of the bar 0.15 * size. The bar is painted 0.12
        // * size above the argument, so an ascent of 0.22 * size leaves room for its thickness.
        if (node.name == "sqrt")
            return {0.75 * size + arg.width + 0.15 * size, arg.ascent + 0.22 * size, arg.descent};
        FormulaBox box = measureMarkup(style, fl::fnNameHtml(node.name), size, false);
        const FormulaBox enclosed = measureEnclosed(style, argumentBox(style, node, size), size);
        box.width += enclosed.width;
        grow(box, enclosed);
        return box;
    }
    }
    return {};
}

namespace {

// Must round and limit as `sized` does, or smallestLetter would report a size that is not the one
// drawn.
int letterPixels(double size, int least) {
    return std::max(least, int(std::lround(size)));
}

// Starts from the full size, so markup without scripts gives just that; at size 16 one script
// brings it down to 12.
int smallestInMarkup(const std::string& markup, double size, int least) {
    int smallest = letterPixels(size, least);
    for (const MarkupRun& run : splitMarkup(markup))
        smallest = std::min(smallest, letterPixels(run.kind == 0 ? size : kScript * size, least));
    return smallest;
}

} // namespace

// The pixel size of the smallest letter paintFormula would use for the tree. It cannot fall below
// `least`, so a result equal to `least` may stand for letters that were held there.
int smallestLetter(const fl::NodePtr& tree, double size, int least) {
    if (!tree)
        return letterPixels(size, least);
    const fl::Node& node = *tree;
    int smallest = letterPixels(size, least);
    switch (node.kind) {
    case fl::Node::Num:
        return smallestInMarkup(fl::numberText(tree), size, least);
    case fl::Node::Pi:
        return smallest;
    case fl::Node::Var:
        return smallestInMarkup(fl::symFnHtml(node.name), size, least);
    case fl::Node::Sum:
        for (const fl::Term& term : node.terms)
            smallest = std::min(smallest, smallestLetter(term.node, size, least));
        return smallest;
    case fl::Node::Prod:
        for (const fl::Factor& factor : node.factors)
            smallest = std::min(smallest, smallestLetter(factor.node, size, least));
        return smallest;
    case fl::Node::Pow:
        if (const std::string named = fl::fnPowerMarkup(tree); !named.empty())
            return smallestInMarkup(named, size, least);
        // Only the exponent is shrunk. A power within an exponent at size 16 goes from 16 to 12 to
        // 8 pixels, and the last becomes 9 when `least` is 9.
        return std::min(smallestLetter(node.base, size, least),
                        smallestLetter(node.exponent, kScript * size, least));
    case fl::Node::Fn:
        // A root has no name to set in letters, so its argument alone decides.
        smallest = smallestLetter(node.arg, size, least);
        return node.name == "sqrt"
                   ? smallest
                   : std::min(smallest, smallestInMarkup(fl::fnNameHtml(node.name), size, least));
    }
    return smallest;
}

// Paints with the left edge at `x` and returns the advance, which callers add to their pen; it has
// to equal the width from measureFormula.
double paintFormula(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree, double x,
                    double baselineY, double size) {
    if (!tree)
        return 0;
    const fl::Node& node = *tree;
    const double y = baselineY;
    switch (node.kind) {
    case fl::Node::Num:
        return paintMarkup(style, painter, fl::numberText(tree), x, y, size, false);
    case fl::Node::Pi:
        paintText(style, painter, QStringLiteral("\u03c0"), x, y, size, false);
        return textWidth(style, QStringLiteral("\u03c0"), size);
    case fl::Node::Var:
        return paintMarkup(style, painter, fl::symFnHtml(node.name), x, y, size, true);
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
        // The width of the whole fraction, half a `size` more than its wider part, so that
        // centring leaves a quarter of `size` on each side of that part.
        const double width = measureFormula(style, tree, size).width;
        const FormulaBox top = measureList(style, lists.numerator, size);
        const FormulaBox bottom = measureList(style, lists.denominator, size);
        const double axis = y - 0.33 * size;
        const double gap = 0.18 * size;
        // The numerator's baseline is set so that its descent ends one gap above the bar, the
        // denominator's so that its ascent starts one gap below.
        paintList(style, painter, lists.numerator, x + (width - top.width) / 2,
                  axis - gap - top.descent, size);
        paintList(style, painter, lists.denominator, x + (width - bottom.width) / 2,
                  axis + gap + bottom.ascent, size);
        // Set after the two lists, whose text has changed the painter's pen.
        painter.setPen(linePen(style, size));
        // Drawn in by 0.1 * size at both ends, so the bars of neighbouring fractions stay apart,
        // yet still 0.15 * size past the wider part.
        painter.drawLine(QPointF(x + 0.1 * size, axis), QPointF(x + width - 0.1 * size, axis));
        return width;
    }
    case fl::Node::Pow: {
        if (const std::string named = fl::fnPowerMarkup(tree); !named.empty())
            return paintMarkup(style, painter, named, x, y, size, true);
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
            // The stroke starts a little above the middle of the argument's height, falls to its
            // bottom, rises to the bar and follows it to the right. At size 20 these points lie at
            // 1.5, 6 and 14.25 from `x`, and the bar ends 18 plus the argument's width from it.
            const QPointF points[] = {
                {x + 0.1 * f, y + arg.descent - 0.45 * (arg.ascent + arg.descent)},
                {x + 0.4 * f, y + arg.descent},
                {x + 0.95 * f, top},
                {x + f + arg.width + 0.15 * size, top},
            };
            painter.setPen(linePen(style, size));
            painter.drawPolyline(points, 4);
            // Starting 0.05 * size after the hook leaves 0.1 * size of bar beyond the argument.
            paintFormula(style, painter, node.arg, x + f + 0.05 * size, y, size);
            return f + arg.width + 0.15 * size;
        }
        // This box already holds the degree sign and any brackets of the argument's own, so the
        // outer brackets grow to fit those too.
        const FormulaBox inner = argumentBox(style, node, size);
        double pen = x + paintMarkup(style, painter, fl::fnNameHtml(node.name), x, y, size, false);
        pen += paintParen(style, painter, true, inner, pen, y, size);
        const fl::DegreeMark mark = fl::degreeMark(node);
        pen += paintEnclosed(style, painter, node.arg, mark == fl::DegreeMark::Bracketed, pen, y,
                             size);
        if (mark != fl::DegreeMark::None) {
            paintText(style, painter, QStringLiteral("\u00b0"), pen, y, size, false);
            pen += textWidth(style, QStringLiteral("\u00b0"), size);
        }
        return pen + paintParen(style, painter, false, inner, pen, y, size) - x;
    }
    }
    return 0;
}

// The distance from the image's top to the baseline. With a height of 40 and an x-height of 8 it
// is 20 + 2 = 22, which leaves 18 below.
double formulaImageBaseline(const FormulaStyle& style, double size, double height) {
    return height / 2 + halfXHeight(style, size) / 2;
}

namespace {

// A formula image's geometry: its size in device pixels and where the formula starts in it.
struct ImageFrame {
    // In device pixels, whereas the margin is logical like the height.
    QSize pixels;
    double margin = 0;
    double height = 0; // logical
};

ImageFrame imageFrame(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                      double ratio) {
    const FormulaBox box = measureFormula(style, tree, size);
    // Room above and below the baseline, the margin included, with the baseline where Qt puts
    // the text's baseline beside an image aligned "middle".
    const double margin = 0.125 * size;
    const double lift = halfXHeight(style, size);
    // The baseline splits the height into `above` and `above - lift`, so `above` must hold the
    // ascent, and the descent plus `lift`. With ascent 20, descent 6, margin 2 and lift 4 it is
    // 22, the height 40, and 18 remain below the baseline.
    const double above = std::max(box.ascent + margin, box.descent + margin + lift);
    // Rounded up to whole device pixels and turned back to logical units: at a ratio of 1.5, 40.2
    // becomes 61 pixels. The product below is then whole but for floating-point error, which
    // rounding to nearest absorbs where rounding up could add a row.
    const double height = std::ceil((2 * above - lift) * ratio) / ratio;
    return {
        QSize(int(std::ceil((box.width + 2 * margin) * ratio)), int(std::lround(height * ratio))),
        margin, height};
}

// The ratio is divided by, so zero, negative, infinite and NaN values become 1.
double validRatio(double ratio) {
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

} // namespace

// Uses the same frame as renderFormulaImage, so a layout can reserve the exact size without
// painting.
QSize formulaImageSize(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                       double ratio) {
    return imageFrame(style, tree, size, validRatio(ratio)).pixels;
}

QImage renderFormulaImage(const FormulaStyle& style, const fl::NodePtr& tree, double size,
                          double ratio) {
    ratio = validRatio(ratio);
    const ImageFrame frame = imageFrame(style, tree, size, ratio);
    QImage image(frame.pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    // Set before the painter is opened, so that painting runs in logical units and the formula's
    // sizes need no scaling.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintFormula(style, painter, tree, frame.margin,
                 formulaImageBaseline(style, size, frame.height), size);
    return image;
}

// Paints at the painter's own origin, so the caller moves it to the image's top left corner first.
// The ratio only affects how the height is rounded, and so the baseline; it does not scale the
// painter.
void paintFormulaImage(const FormulaStyle& style, QPainter& painter, const fl::NodePtr& tree,
                       double size, double ratio) {
    ratio = validRatio(ratio);
    const ImageFrame frame = imageFrame(style, tree, size, ratio);
    paintFormula(style, painter, tree, frame.margin,
                 formulaImageBaseline(style, size, frame.height), size);
}

} // namespace app
