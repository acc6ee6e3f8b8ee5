#pragma once

// A figure's SVG as Qt's renderer takes it, the size it is drawn at, and its drawing.

#include <string>

#include <QByteArray>
#include <QImage>
#include <QSizeF>

class QSvgRenderer;

namespace app {

// The SVG with every font-family list cut to one family: Qt's SVG renderer reads a list as a
// single (unknown) name and would fall back to the default sans font.
QByteArray svgForQt(const std::string& svg);
// The least size svgForQt lets a label's index shrink to, from the current text size: read on the
// window's thread.
double leastFigureIndex();
// As svgForQt, with that size given: on any thread.
QByteArray svgForQt(const std::string& svg, double leastIndex);
// The size a figure is drawn at: its own (460 × 280 when it gives none), or `width` wide when that
// is above 0, kept within 4000 pixels.
QSizeF figureDrawnSize(const QSvgRenderer& renderer, int width);
// What the renderer draws at `size` on a clear image of that size at the screen ratio.
QImage renderSvg(QSvgRenderer& renderer, const QSizeF& size, double ratio);

} // namespace app
