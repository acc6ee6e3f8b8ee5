#pragma once

// A sheet's images and tables fitted to the width of its view: a column Qt squeezed under its
// text gets that text's width, and an image whose right edge runs past the view is drawn
// smaller (a typeset formula no smaller than it stays readable) or, a figure that would not stay
// readable, shown whole in a frame of its own that scrolls sideways. What was changed is kept,
// to be given its own size again for another width.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QTextCharFormat>

#include "core/sheet_images.h"
#include "sheet/sheet_letters.h"
#include "sheet/table_fit.h"

class QTextEdit;
class QTextFrame;
class QTextImageFormat;
class QTextObjectInterface;

namespace app {

class ImageFit {
public:
    // For the view's document, whose figures and formulas are images.
    ImageFit(QTextEdit& view, const fl::SheetImages& images) : view(view), images(images) {}

    // Figures never drawn below their own size (a task's drawings): one too wide for the view
    // stands in a frame of its own, which scrolls sideways.
    bool figuresWhole() const { return whole; }
    void setFiguresWhole(bool on) { whole = on; }
    // Figures drawn as large as the text asks, but smaller where the view is narrower, never in
    // a frame that scrolls (a form's picture, which is looked at as a whole).
    bool figuresFit() const { return fitted; }
    void setFiguresFit(bool on) { fitted = on; }

    // Fits the laid-out document to a text width of `width` (the view's, at least 200), from
    // its images and tables as they came. The positions of what was laid out again.
    std::vector<int> fit(int width);
    // fit() in its two steps: the squeezed columns widened, then the images drawn smaller,
    // the second adding to what the first laid out again. Drawing smaller stops, and says so,
    // where `stop` says so once the images past the view's edge are drawn to fit it: what still
    // holds the sheet wide then may be made narrower otherwise.
    std::vector<int> widen(int width);
    bool shrinkToView(std::vector<int>& relaid, const std::function<bool()>& stop = {});
    // How much narrower drawing the images smaller can make the frame at most: for each column
    // of a table in it, how much its widest picture of a formula is wider than the widest at
    // their least readable sizes; infinite where it holds a figure, a formula `splits` says
    // may be written as pieces, or pictures side by side.
    double narrowingWithin(const QTextFrame* frame, const std::function<bool(int)>& splits) const;
    // The same for a document fitted to `width` before, whose images were then given their own
    // size again (unshrink) and whose tables from `replaced.first` to `replaced.second` were put
    // in anew (document_patch.h): the tables around them keep their columns, which depend on
    // nothing else, and only the new ones are measured. Ends as fit(width) would.
    std::vector<int> refit(int width, std::pair<int, int> replaced);
    // What fitting has to give way: a table squeezed again by the images around the positions
    // gets fixed columns as well.
    void widenAround(const std::vector<int>& relaid);
    // Draws smaller every image whose right edge runs past x = width; with shrunkOnly, only
    // images drawn smaller already; with before, only those of the sheet's own flow before
    // that position. The positions of those changed.
    std::vector<int> shrink(int width, bool shrunkOnly, int before = -1);
    // Gives the images and tables fitted so far their own size and columns again.
    void restore();
    // Gives the images drawn smaller their own size again; the tables keep their columns.
    void unshrink() { restoreImages(); }
    // Before the document's tables are patched: the images drawn smaller to fit the view's
    // edge alone keep their size, as drawing them again would give it them; those drawn
    // smaller for what lay right of them get their own size back.
    void unshrinkOverrun();
    // After the patch, which put new tables from replaced.first to replaced.second and moved
    // what stood after them by `moved`: the images kept follow their places, those in the
    // tables taken out are gone. refit() then goes on from them.
    void keepAcross(std::pair<int, int> replaced, int moved);
    // New content: nothing of the document before it is kept.
    void forget();

private:
    // Gives the images drawn smaller for an earlier width their own size again.
    void restoreImages();
    // How wide the picture of a formula at `at` (one of the sheet's, by its name) is at its least
    // readable size.
    double leastFormulaWidth(QTextObjectInterface& handler, int at, const QTextImageFormat& image,
                             const RunningText& running) const;

    QTextEdit& view;
    const fl::SheetImages& images;
    bool whole = false;
    bool fitted = false;
    std::map<int, QTextCharFormat> shrunk; // by document position, the format it came with
    bool overrunShrunk = false;            // an image drawn smaller for what lay right of it
    bool edgeKept = false; // shrunk holds what fitting the edge gave, kept across a patch
    std::vector<WidenedTable> widened; // tables given fixed columns for this width
};

} // namespace app
