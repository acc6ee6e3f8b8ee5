#pragma once

// The pictures that sheet HTML names by "f:N" (an SVG figure) and "m:N" (a formula tree).

#include <string>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "core/sheet_images.h"

namespace app {

// The SVG with every font-family list cut to one family: Qt's SVG renderer reads a list as a
// single (unknown) name and would fall back to the default sans font.
QByteArray svgForQt(const std::string& svg);
// The index after "f:"/"m:" when the rest is a plain decimal number, else -1.
int sheetImageIndex(const QString& source);
// The SVG drawn at its own size (460 × 280 when it gives none) on a transparent image. The last
// few drawings are kept by SVG text and ratio, so showing the same figure again (a refresh, step
// mode, a width change) does not draw it anew.
QImage renderFigureImage(const std::string& svg, double ratio);
// Forgets the kept figure drawings (a benchmark measures first showings with it).
void clearFigureImages();
// The picture for an "f:N" or "m:N" source; a null image when it names nothing in `images`.
// Formulas are typeset at 18 px in the math font and the current palette's text colour.
QImage renderSheetImage(const fl::SheetImages& images, const QString& source, double ratio);

} // namespace app
