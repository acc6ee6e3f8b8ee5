#pragma once

// Tables that cannot get as narrow as their room. Qt then lays such a table out at its columns'
// least widths, which it measures from the widest run of one script and one format only ("ΔU"
// of "ΔU<sub>net</sub>"), so that a cell's text runs over the column beside it.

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
// Puts the tables' formats from before back.
void restoreTables(QTextDocument* document, std::vector<WidenedTable>& tables);

} // namespace app
