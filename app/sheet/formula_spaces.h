#pragma once

// Where a line of a sheet may break. The engine writes formulas with plain blanks, and Qt ends
// a line at any of them; this pass leaves a formula only the breaks that read well.

#include <string>

#include <QString>

namespace app {

// The HTML with every blank that must not end a line as a no-break space: the blank between a
// function and its argument ("cos φ"), between a number and its unit ("230 V"), inside a page
// or table reference ("formelsamlingen s. 12", "tabel G.52.1") and in front of an operator
// ("a · b" may break after the "·" only); and a word joiner after a slash between two symbols
// ("U<sub>N</sub>/√3") and after the comma of a number that opens a paragraph or a cell
// ("0,84211"). Tags and their attributes stay as they are.
std::string bindFormulaSpaces(const std::string& html);
// The same for a label's rich text: the rule holds in the running text of a page as in a sheet.
QString bindLabelSpaces(const QString& html);

} // namespace app
