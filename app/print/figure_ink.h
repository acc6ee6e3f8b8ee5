#pragma once

// Figures on paper cut to their ink. Many drawings leave a wide margin around what they draw (a
// current triangle in a square canvas); printed whole, the margin makes the figure larger than
// its labels need and can push it past a page. The screen keeps the drawings as they are.

#include <string>

#include <QRectF>

#include "core/sheet_images.h"

namespace app {

// The part of the figure that holds ink, with a small margin, in the pixels of its own size (as
// figureLetters gives it); the whole figure when it has no size of its own or draws nothing.
QRectF figureInk(const std::string& svg);
// The SVG with its canvas cut to figureInk: the drawing unchanged, the margin around it gone.
// A figure inked to its edges comes back as it is.
std::string inkCroppedFigure(const std::string& svg);
// Every figure of the images cut to its ink.
fl::SheetImages inkCroppedFigures(fl::SheetImages images);
// Every figure tag of the HTML (<img src="f:N" width="W" height="H">) shown at the same scale as
// before but only as large as the part `cropped` keeps of figure N of `whole`.
std::string inkCroppedTags(const std::string& html, const fl::SheetImages& whole,
                           const fl::SheetImages& cropped);

} // namespace app
