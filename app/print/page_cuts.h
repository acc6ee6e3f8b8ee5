#pragma once

// Where a sheet laid out as one long page is cut into printed pages, and what each page shows.

#include <functional>
#include <vector>

#include <QtGlobal>

class QTextDocument;
class QTextImageFormat;

namespace app {

// How far a line may reach into the next one (a picture's line) without the two overlapping.
inline constexpr qreal kPrintTouch = 1;

// A part of the long layout, in document coordinates, drawn on a page under the parts before it;
// a figure drawn smaller so that its task fits the page is drawn at `scale` about `anchor`
// across, the picture standing from `left` to `right`, and takes that much less of the page.
// Between two parts of a page may lie what it leaves out: the lower lines of an empty box for the
// working.
struct PrintSlice {
    qreal top;
    qreal bottom;
    qreal scale = 1;
    qreal anchor = 0;
    qreal left = 0;
    qreal right = 0;
};
using PrintPage = std::vector<PrintSlice>;

// The pages of a document laid out as one long page, each body pageHeight high. Every check,
// row and line stays whole, a heading stays with what follows it, a task moves whole to the next
// page where it fits one, and a worked step, a headed table or a worked equation does where the
// page it would leave is mostly full, else it fills that page and goes on on the next (an
// equation between its rows, its first two and its last two together); a table cut
// by a page repeats its header rows on the next and is cut between rows, a label never without its
// values; a figure that does not fit the room left on a page less than half full goes to the top
// of the next, and the text after it, up to the next heading, fills the page; a task's or a
// step's figure keeps its place, and a task's answer line stays with its box for the working and
// its last line of data.
// A task, a step or a figure that does not fit the room left on a page, but would with its
// figures drawn smaller, no smaller than `leastScale` allows for each (none: never smaller), and
// then its empty boxes for the working down to two fifths of their lines, stays on that page so,
// rather than leaving the page part empty or being cut; on a sheet of tasks a figure never moves
// away from its place, and where the page is less than three quarters full its figures may give
// way further, no smaller than `taskLeastScale` allows: a task stays on the page of its heading,
// and one that no page holds at its figures' readable size moves whole to a page that holds it so.
// The first task's figures give way as far as `firstLeastScale` allows rather than leave the
// sheet's head alone on page 1.
using FigureLeastScale = std::function<qreal(const QTextImageFormat&)>;
std::vector<PrintPage> cutIntoPages(const QTextDocument& document, qreal pageHeight,
                                    const FigureLeastScale& leastScale = {},
                                    const FigureLeastScale& taskLeastScale = {},
                                    const FigureLeastScale& firstLeastScale = {});

// How much of a page's height a page's slices take.
qreal printedHeight(const PrintPage& page);

} // namespace app
