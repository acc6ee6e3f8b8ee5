#pragma once

// Tables that cannot get as narrow as their room. Qt then lays such a table out at its columns'
// least widths, which it measures from the widest run of one script and one format only ("ΔU"
// of "ΔU<sub>net</sub>"), so that a cell's text runs over the column beside it.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QPointer>
#include <QTextTable>
#include <QTextTableFormat>

class QTextDocument;

namespace app {

// A table given fixed column widths, with its format from before.
using WidenedTable = std::pair<QPointer<QTextTable>, QTextTableFormat>;

// Gives every column of the laid-out document in which a line runs past its cell the width of
// that line, and returns the tables changed; nothing changes where every line fits its cell.
std::vector<WidenedTable> widenSqueezedColumns(QTextDocument* document);
// The same within the outermost frames around the positions only: a table laid out as when it
// was last looked at has no squeezed column still.
std::vector<WidenedTable> widenSqueezedColumns(QTextDocument* document,
                                               const std::vector<int>& within);
// The same for the tables of the root's flow that stand between the positions from and to (as
// patchTables reports the tables it put in): a table is laid out from its own cells and the width
// alone, so the others keep what they were given.
std::vector<WidenedTable> widenSqueezedColumnsIn(QTextDocument* document,
                                                 std::pair<int, int> range);
// Puts the tables' formats from before back, the last widened first.
void restoreTables(QTextDocument* document, std::vector<WidenedTable>& tables);

// The ordinals, among all tables of the HTML in the order they open, of the tables that
// stackFirstColumns can make narrower: data tables whose every row holds a label and at least
// two further cells, worked formulas, tables with a header row, and grids of tiles or
// boxes with more than one column; none with a cell spanning, except a headed data table whose
// first column already stands above the rest, which can still stand as header and value pairs.
std::vector<int> stackableTables(std::string_view html);
// The given stackable tables made narrower, each as many times as its count says where it can
// be more than once: a data table's rows with the first cell on a row of its own, above the
// row's other cells, so that it needs the room of its widest label or of its other columns, not
// of both, and from the second time as pairs of header and value where it has a header row,
// else with every cell on a row of its own; a worked formula's notes below it, and from the
// second time (the first where it has none) its right sides below its left ones; a headed table's
// rows as pairs of header and value; a grid with that many columns fewer.
std::string stackFirstColumns(std::string html, const std::map<int, int>& tables);
// How many times one table is made narrower at most; a grid loses a column each time, as long as
// it has more than one.
inline constexpr int kMostNarrowings = 8;
// The ordinals of the laid-out document's tables whose right edge, or that of a table around
// them, lies past x = right.
std::set<int> tablesPast(QTextDocument* document, double right);
// What tablesPast(document, tablesRight(document, width)) finds, as far as it stays so however
// the images are drawn: the tables within outermost tables that `narrowing` says can get no
// narrower, where such a table holds the document wider than `width`. None where what holds it
// wider can.
std::set<int> tablesStuckPast(QTextDocument* document, double width,
                              const std::function<double(const QTextTable*)>& narrowing);
// How far right a table may end for the document to be `width` wide. One that ends within the
// width may still hold the document wider by the padding right of it (a card's): then every
// table that ends within that overshoot of the farthest content counts as too wide.
double tablesRight(QTextDocument* document, double width);

} // namespace app
