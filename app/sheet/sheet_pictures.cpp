#include "sheet/sheet_pictures.h"

#include <algorithm>
#include <list>
#include <utility>

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <map>

#include "core/palette.h"
#include "sheet/formula_typesetter.h"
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

// Recently drawn figures, newest first. A figure is at most a few hundred kB; a sheet holds a
// handful, so a couple of sheets' worth is enough for refreshes and step mode.
struct KeptFigure {
    std::string svg;
    double ratio;
    QImage image;
};
constexpr std::size_t kKeptFigures = 24;

std::list<KeptFigure>& keptFigures() {
    static std::list<KeptFigure> kept;
    return kept;
}

QImage drawFigure(const std::string& svg, double ratio) {
    QSvgRenderer renderer(svgForQt(svg));
    QSizeF size = renderer.defaultSize();
    if (!size.isValid() || size.width() < 1)
        size = QSizeF(460, 280);
    // A figure is drawn at its own size and scaled by the document; keep absurd sizes in bounds.
    const double longest = std::max(size.width(), size.height());
    if (longest > 4000)
        size *= 4000 / longest;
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

} // namespace

QByteArray svgForQt(const std::string& svg) {
    static const QRegularExpression familyAttr(QStringLiteral("font-family=\"([^\"]*)\""));
    static std::map<QString, QString> chosen; // the lists are few and fixed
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
    return out.toUtf8();
}

int sheetImageIndex(const QString& source) {
    // "m:x", "m:" or "m:-1" name nothing; they must not fall back to index 0.
    const QStringView digits = QStringView(source).mid(2);
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toInt();
}

QImage renderFigureImage(const std::string& svg, double ratio) {
    std::list<KeptFigure>& kept = keptFigures();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->ratio == ratio && it->svg == svg) {
            kept.splice(kept.begin(), kept, it);
            return it->image;
        }
    QImage image = drawFigure(svg, ratio);
    kept.push_front({svg, ratio, image});
    if (kept.size() > kKeptFigures)
        kept.pop_back();
    return image;
}

void clearFigureImages() {
    keptFigures().clear();
}

QImage renderSheetImage(const fl::SheetImages& images, const QString& source, double ratio) {
    const int index = sheetImageIndex(source);
    if (index < 0)
        return {};
    const auto i = std::size_t(index);
    if (source.startsWith(QLatin1String("f:")) && i < images.figures.size())
        return renderFigureImage(images.figures[i], ratio);
    if (source.startsWith(QLatin1String("m:")) && i < images.formulas.size()) {
        const FormulaStyle style{mathFont(13), toColor(fl::palette().text)};
        return renderFormulaImage(style, images.formulas[i], 18, ratio);
    }
    return {};
}

} // namespace app
