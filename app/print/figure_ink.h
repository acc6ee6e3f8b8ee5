#pragma once

// Figures on paper cut to their ink. Many drawings leave a wide margin around what they draw (a
// current triangle in a square canvas); printed whole, the margin makes the figure larger than
// its labels need and can push it past a page. The screen keeps the drawings as they are.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QRect>
#include <QRectF>
#include <QSize>

#include "core/sheet_images.h"

namespace app {

// The part of the figure that holds ink, with a small margin, in the pixels of its own size (as
// figureLetters gives it); the whole figure when it has no size of its own or draws nothing.
QRectF figureInk(const std::string& svg);
// The SVG with its canvas cut to figureInk: the drawing unchanged, the margin around it gone.
// A figure inked to its edges comes back as it is.
std::string inkCroppedFigure(const std::string& svg);
// Every figure of the images cut to its ink, but those whose index `whole` holds.
fl::SheetImages inkCroppedFigures(fl::SheetImages images, const std::set<std::size_t>& whole = {});
// Which of the pieces a figure drawn at `drawn` is cut into are worth a page: those holding ink
// that no other kept piece holds. A large drawing is seldom a full rectangle, and a piece of
// blank paper only makes the student look for what is missing.
std::vector<bool> piecesWithOwnInk(const std::string& svg, QSize drawn,
                                   const std::vector<QRect>& pieces);
// Where a figure drawn at `drawn` is cut into upright pieces side by side, each at most `width`
// wide, in as few pieces as that takes and no more than `most`: at the column of least ink near
// each piece's right edge, so that a cut runs through a wire between two labels, not through a
// label. Start and width of each piece, neighbours sharing a few pixels of wire; none where no
// such cuts fit.
std::vector<std::pair<int, int>> quietColumnPieces(const std::string& svg, QSize drawn, int width,
                                                   int most);
// How a drawing is cut into pieces along one of its sides, read from one edge: the first piece
// at most `first` long (the room left where it begins; 0 or less: `length`), each other at most
// `length`, no more than `most`.
struct QuietCut {
    enum Along { FromLeft, FromRight, FromTop, FromBottom } along = FromLeft;
    int first = 0;
    int length = 0;
    int most = 1;
};
// Where a figure drawn at `drawn` is cut so, in as few pieces as that takes: at the line of least
// ink near each piece's end, so that a cut runs through a wire between two labels, not through a
// label. Start and length of each piece, counted from the edge it is read from, neighbours
// sharing a few pixels of wire; none where no such cuts fit.
std::vector<std::pair<int, int>> quietPieces(const std::string& svg, QSize drawn,
                                             const QuietCut& cut);
// Every figure tag of the HTML (<img src="f:N" width="W" height="H">) shown at the same scale as
// before but only as large as the part `cropped` keeps of figure N of `whole`.
std::string inkCroppedTags(const std::string& html, const fl::SheetImages& whole,
                           const fl::SheetImages& cropped);

} // namespace app
