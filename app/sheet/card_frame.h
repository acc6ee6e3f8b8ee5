#pragma once

// A sheet that is one card has the card drawn as the document's own frame instead of as a table
// around everything: Qt measures a table's content several times to share out the widths, and
// every table nested inside it as often again, which made long sheets slow to lay out, on
// screen and on paper alike.

#include <QMarginsF>

class QTextDocument;

namespace app {

// The document's own frame drawn as a card, its border, panel colour and padding, with `around`
// outside the border; without a card a plain frame with `around` as its margins.
void frameAsCard(QTextDocument* document, bool card, const QMarginsF& around);

} // namespace app
