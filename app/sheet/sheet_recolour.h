#pragma once

// A laid-out sheet given another palette's colours in place. A theme switch changes nothing of a
// sheet but its colours, and parsing a long sheet again costs more than laying it out: the
// document keeps its text and formats and only the colours in them are swapped.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QRgb>
#include <QStringView>

class QTextDocument;
class QTextEdit;

namespace app {

// Old colour to new colour, by their RGBA values.
using ColourMap = std::map<QRgb, QRgb>;

// Pairs each colour written as "#" and hex digits in `from` with the colour at its place in `to`.
// Nothing when the two texts differ in more than such colours, or when one colour of `from`
// would become two different ones (a colour kept in one place and changed in another): a
// document's formats do not say where their colours came from.
std::optional<ColourMap> colourChanges(QStringView from, QStringView to);
// The pairs of both maps; nothing when they disagree on a colour.
std::optional<ColourMap> joinColourChanges(const ColourMap& a, const ColourMap& b);

// Swaps the colours of every format in the document (characters, blocks, frames, tables and
// their cells) by the map, in one edit. Returns whether anything changed.
bool recolourDocument(QTextDocument* document, const ColourMap& changes);
// The figures the view shows in frames of their own (figure_frames.h) drawn anew from `figures`,
// the sheet's figures in their new colours, and placed again.
void recolourFramedFigures(QTextEdit* view, const std::vector<std::string>& figures, double ratio);

} // namespace app
