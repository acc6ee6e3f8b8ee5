#include "sheet/figure_svg.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QSvgRenderer>

#include "sheet/sheet_letters.h"
#include "theme/theme.h"

namespace app {

namespace {

// The first installed family of a CSS family list; the math list falls back like the app's
// own math font, anything else to its first name, which fontconfig then substitutes.
QString oneFamily(const QString& list) {
    QStringList names;
    for (QString name : list.split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"'))
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            names << name;
    }
    for (const QString& name : names)
        if (QFontDatabase::hasFamily(name))
            return name;
    if (names.contains(QStringLiteral("Cambria Math")))
        return mathFont(10).family();
    return names.value(0);
}

// Qt's SVG renderer ignores "dy" on a <text> element: the shift is added to its "y" instead,
// so a label set half a line lower (the symbols' letters) stands where it is meant to.
QString foldTextShifts(const QString& svg) {
    static const QRegularExpression textTag(QStringLiteral("<text\\b[^>]*>"));
    static const QRegularExpression yAttr(QStringLiteral("\\sy=\"([^\"]*)\""));
    static const QRegularExpression dyAttr(QStringLiteral("\\sdy=\"([-0-9.eE+]*)\""));
    if (!svg.contains(QStringLiteral(" dy=")))
        return svg;
    QString out;
    out.reserve(svg.size());
    qsizetype last = 0;
    for (auto it = textTag.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        QString element = tag.captured(0);
        const QRegularExpressionMatch dy = dyAttr.match(element);
        bool ok = dy.hasMatch();
        const double shift = ok ? dy.captured(1).toDouble(&ok) : 0;
        const QRegularExpressionMatch y = yAttr.match(element);
        bool yOk = true;
        const double base = y.hasMatch() ? y.captured(1).toDouble(&yOk) : 0;
        if (ok && yOk) {
            const QString moved = QStringLiteral(" y=\"%1\"").arg(base + shift);
            // dy stands after y or before it: edit the later one first.
            if (!y.hasMatch()) {
                element.remove(dy.capturedStart(), dy.capturedLength());
                element.insert(5, moved);
            } else if (dy.capturedStart() > y.capturedStart()) {
                element.remove(dy.capturedStart(), dy.capturedLength());
                element.replace(y.capturedStart(), y.capturedLength(), moved);
            } else {
                element.replace(y.capturedStart(), y.capturedLength(), moved);
                element.remove(dy.capturedStart(), dy.capturedLength());
            }
        }
        out += QStringView(svg).mid(last, tag.capturedStart() - last);
        out += element;
        last = tag.capturedEnd();
    }
    out += QStringView(svg).mid(last);
    return out;
}

// Qt's renderer also ignores "dy" on a <tspan>, so an index ("R" with index "A") shows only
// by its size: the engine's 11 px index suits a 15 px label, but in a smaller text it is as
// large as its letter and "RA" reads as one name. There it shrinks in proportion, though not
// below the smallest letter a figure shown at its own size may have, counted by its digits'
// height (a serif's are shorter).
QString scaleSmallIndices(const QString& svg, double least) {
    static const QRegularExpression textElement(QStringLiteral("<text\\b([^>]*)>(.*?)</text>"));
    static const QRegularExpression sizeAttr(QStringLiteral("\\sfont-size=\"([0-9.]+)\""));
    static const QRegularExpression familyAttr(QStringLiteral("\\sfont-family=\"([^\"]*)\""));
    static const QString index = QStringLiteral("<tspan dy=\"4\" font-size=\"11\">");
    if (!svg.contains(index))
        return svg;
    QString out;
    out.reserve(svg.size());
    qsizetype last = 0;
    for (auto it = textElement.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch text = it.next();
        const QRegularExpressionMatch size = sizeAttr.match(text.captured(1));
        bool ok = size.hasMatch();
        const double points = ok ? size.captured(1).toDouble(&ok) : 0;
        if (!ok || points <= 0 || !text.captured(2).contains(index))
            continue;
        const double smallest =
            std::ceil(least * letterSizeFactor(familyAttr.match(text.captured(1)).captured(1)) *
                      10) /
            10;
        // Never above the engine's own 11 px, which its label boxes are reckoned with: a serif
        // index that needs more makes the figure itself drawn larger (figureLetters).
        const double scaled =
            std::min(11.0, std::max(smallest, std::round(points * 11 / 15 * 10) / 10));
        if (scaled == 11)
            continue;
        QString content = text.captured(2);
        content.replace(index, QStringLiteral("<tspan dy=\"4\" font-size=\"%1\">").arg(scaled));
        out += QStringView(svg).mid(last, text.capturedStart(2) - last);
        out += content;
        last = text.capturedEnd(2);
    }
    out += QStringView(svg).mid(last);
    return out;
}

} // namespace

double leastFigureIndex() {
    // Figures grow with the text size, so at their own size they need the 100 % least letter.
    return smallestLetterAllowed() / textScale();
}

QByteArray svgForQt(const std::string& svg) {
    return svgForQt(svg, leastFigureIndex());
}

QByteArray svgForQt(const std::string& svg, double leastIndex) {
    static const QRegularExpression familyAttr(QStringLiteral("font-family=\"([^\"]*)\""));
    thread_local std::map<QString, QString> chosen; // the lists are few and fixed
    QString text = QString::fromStdString(svg);
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = familyAttr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto [pos, fresh] = chosen.try_emplace(m.captured(1));
        if (fresh)
            pos->second = oneFamily(m.captured(1)).toHtmlEscaped();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QStringLiteral("font-family=\"") + pos->second + QLatin1Char('"');
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return scaleSmallIndices(foldTextShifts(out), leastIndex).toUtf8();
}

QSizeF figureDrawnSize(const QSvgRenderer& renderer, int width) {
    QSizeF size = renderer.defaultSize();
    if (!size.isValid() || size.width() < 1)
        size = QSizeF(460, 280);
    // Drawn at the width it is shown at, larger than its own size at a larger text size; the
    // document only scales what comes without a width. Absurd sizes are kept in bounds.
    if (width > 0)
        size *= width / size.width();
    const double longest = std::max(size.width(), size.height());
    if (longest > 4000)
        size *= 4000 / longest;
    return size;
}

QImage renderSvg(QSvgRenderer& renderer, const QSizeF& size, double ratio) {
    QImage image(int(size.width() * ratio), int(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace app
