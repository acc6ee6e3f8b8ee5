#pragma once

// Where a sheet laid out as one long page is cut into printed pages, and what each page shows.

#include <vector>

#include <QtGlobal>

class QTextDocument;

namespace app {

// How far a line may reach into the next one (a picture's line) without the two overlapping.
inline constexpr qreal kPrintTouch = 1;

// A part of the long layout, in document coordinates, drawn on a page under the parts before it.
struct PrintSlice {
    qreal top;
    qreal bottom;
};
using PrintPage = std::vector<PrintSlice>;

// The pages of a document laid out as one long page, each body pageHeight high. Every
// equation, check, row and line stays whole, a heading stays with what follows it, a worked
// step or a headed table moves whole to the next page where it fits one; a table cut by a page
// repeats its header rows on the next and is cut between rows, a label never without its
// values; a figure that does not fit the room left on a page less than half full goes to the top
// of the next, and the text after it, up to the next heading, fills the page; a task's or a
// step's figure keeps its place.
std::vector<PrintPage> cutIntoPages(const QTextDocument& document, qreal pageHeight);

} // namespace app
