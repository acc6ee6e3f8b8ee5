#pragma once

// Qt lays out again only the cells right around a changed image or table format, and measures
// the other cells of their tables as empty meanwhile. Laying the whole sheet out again costs as
// much as showing it; the outermost table around the change is all that needs it.

#include <vector>

class QTextDocument;

namespace app {

// Lays out again the outermost frame below the document's root around each position; what
// follows is only moved. A position in no frame needs nothing: the change that Qt saw laid its
// block out again already.
void relayoutAround(QTextDocument* document, std::vector<int> positions);

} // namespace app
