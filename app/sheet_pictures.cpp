/*
 * Draws the pictures a sheet refers to by short sources such as "f:0" or "m:3". renderSheetImage
 * takes the index from sheetImageIndex, then picks the list by the prefix and draws an SVG figure
 * or a formula from it. A source that names no entry gives a null image.
 */
#include "sheet_pictures.h"

#include <algorithm>

#include <QPainter>
#include <QSvgRenderer>

#include "core/palette.h"
#include "formula_typesetter.h"
#include "theme.h"

namespace app {

int sheetImageIndex(const QString& source) {
    // "m:x", "m:" or "m:-1" name nothing; they must not fall back to index 0.
    const QStringView digits = QStringView(source).mid(2);
    // Nine digits at most, 999999999, still fit an int, so toInt cannot overflow below.
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toInt();
}

QImage renderFigureImage(const std::string& svg, double ratio) {
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QSizeF size = renderer.defaultSize();
    if (!size.isValid() || size.width() < 1)
        size = QSizeF(460, 280);
    // A figure is drawn at its own size and scaled by the document; keep absurd sizes in bounds.
    const double longest = std::max(size.width(), size.height());
    // An 8000 x 2000 figure is halved to 4000 x 1000 and keeps its shape; the ratio multiplies the
    // pixels only afterwards.
    if (longest > 4000)
        size *= 4000 / longest;
    QImage image(int(size.width() * ratio), int(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // From here the painter counts in units before the ratio, so render gets size and not the
    // pixel size.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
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
