#pragma once

// Puts a sheet whose tables or images changed into the document laid out from it before: only the
// tables around the change are parsed and laid out again, or the images changed, not the whole
// sheet.

#include <utility>

#include <QString>

class QTextDocument;

namespace app {

// The document holds `before`, as setHtml gives it; afterwards it holds `after` as setHtml would
// give it. False, and the document untouched, where the change is not inside tables that stand
// side by side in the same place of the page. With `replaced`, where the tables put in stand
// afterwards: from the first position of the first to past the last; what stood after them is
// moved by as much as that range grew.
bool patchTables(QTextDocument* document, const QString& before, const QString& after,
                 std::pair<int, int>* replaced = nullptr);
// The same where only the source and size of images outside tables changed (a large drawing cut
// anew): each such image is given its new source and size in place.
bool patchImages(QTextDocument* document, const QString& before, const QString& after);

} // namespace app
