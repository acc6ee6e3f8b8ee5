#pragma once

// The size each figure of a sheet is shown at. A figure's labels grow with the text size as the
// sheet's text does, and a figure is never drawn so small that its smallest label falls below the
// smallest letter allowed (a wide circuit squeezed into a narrow column, a long phasor label).

#include <string>

#include "core/sheet_images.h"

namespace app {

// An SVG figure's own size and the size of its smallest label, in its own units, as Qt's
// renderer reads them; smallest is 0 when no text has a size. `smallestTall` counts a label's
// size as that of the sheets' running text whose letters stand as tall, so a serif label counts
// a little smaller: paper, which cannot be zoomed, sizes figures by it.
struct FigureLetters {
    double width = 0;
    double height = 0;
    double smallest = 0;
    double smallestTall = 0;
};
FigureLetters figureLetters(const std::string& svg);
// The least width the figure may be shown at for its smallest label to be `smallest` pixels,
// counted by its letters' height when `byHeight`; 0 for a figure without sized text.
double readableFigureWidth(const std::string& svg, double smallest, bool byHeight = false);

// Every figure tag of the HTML (<img src="f:N" width="W" height="H">) made `grow` times as large,
// and larger still where its smallest label would be drawn below `smallest` pixels, but never
// beyond maxWidth × maxHeight (0 is no limit). The aspect ratio stays; other tags stay as they are.
std::string readableFigures(const std::string& html, const fl::SheetImages& images, double grow,
                            double smallest, int maxWidth = 0, int maxHeight = 0,
                            bool byHeight = false);

// Every figure tag of the HTML at least as wide as the same figure's tag in `made`, the sheet as
// it was made: for figures that are never drawn below their own size.
std::string atLeastOwnSize(const std::string& html, const std::string& made);

} // namespace app
