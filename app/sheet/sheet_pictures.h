#pragma once

// The pictures that sheet HTML names by "f:N" (an SVG figure) and "m:N" (a formula tree). The
// SVG as Qt's renderer takes it is figure_svg.h's; the letter sizes they keep to,
// sheet_letters.h's.

#include <optional>
#include <string>

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include "core/sheet_images.h"
#include "sheet/figure_svg.h"
#include "sheet/printed_formula.h"
#include "sheet/sheet_letters.h"

class QTextDocument;
class QTextFormat;

namespace app {

// Formulas are typeset at this size (px) unless the sheet's text around them says otherwise.
constexpr double kFormulaSize = 18;

// The index after "f:"/"m:" when the rest is a plain decimal number, else -1. A formula source
// may name its size after the index ("m:3@25.3"), a figure source its width ("f:3@720").
int sheetImageIndex(const QString& source);
// The width a figure source names after its index ("f:3@720"), else 0.
int sheetFigureWidth(const QString& source);
// The size a formula source names, else kFormulaSize.
double sheetFormulaSize(const QString& source);
// The font formulas are typeset in: the family list of the sheet's symbols, so an image reads
// like the symbols and numbers written beside it.
QFont sheetFormulaFont();
// The SVG drawn at its own size (460 × 280 when it gives none), or at width when that is above 0,
// on a transparent image. The last few drawings are kept by SVG text, ratio and
// width, so showing the same figure again (a refresh, step mode) does not draw it anew.
QImage renderFigureImage(const std::string& svg, double ratio, int width = 0);
// A figure drawn in two halves: its SVG made ready for Qt's renderer on the window's thread (the
// letters' least size follows the text size), then drawn as renderFigureImage draws it on any
// thread. The kept drawing is looked up and kept on the window's thread.
QByteArray figureForQt(const std::string& svg);
QImage drawFigureForQt(const QByteArray& svg, double ratio, int width);
QImage keptFigureImage(const std::string& svg, double ratio, int width); // null when none
void keepFigureImage(const std::string& svg, double ratio, int width, const QImage& image);
// Forgets the kept figure drawings, typeset formulas and measured formula texts (a benchmark
// measures first showings with it).
void clearFigureImages();
// The picture for an "f:N" or "m:N" source; a null image when it names nothing in `images`.
// Formulas are typeset in sheetFormulaFont and the current palette's text colour.
QImage renderSheetImage(const fl::SheetImages& images, const QString& source, double ratio);
// The "m:N" sources an HTML text's images name, each once, in the order they come, written as a
// view's loadResource is asked for them: the formulas a layout has to draw to learn their sizes
// (a figure names its size and is drawn only where it is painted).
QStringList sheetFormulaSources(const QString& html);
// The formula typeset in `ink` at the size its source names, no letter below
// smallestFormulaLetter; the last few hundred are kept by tree, size, least letter, ink and ratio.
QImage renderSheetFormula(const fl::SheetImages& images, const QString& source, const QColor& ink,
                          double ratio);
// The formula as paper prints it (printed_formula.h): typeset as renderSheetFormula would at
// `ratio`, nothing drawn yet; none when the source names no formula in `images`.
std::optional<PrintedFormula> printedSheetFormula(const fl::SheetImages& images,
                                                  const QString& source, const QColor& ink,
                                                  double ratio);
// From now on the document asks for every "m:N" image as "m:N@size", the pixel size of the text
// the image stands in, so both sides of an equation are set at one size. A printed document
// may answer with a PrintedFormula, laid out as large as its picture would be.
void sizeFormulasToText(QTextDocument* document, bool printed = false);

} // namespace app
