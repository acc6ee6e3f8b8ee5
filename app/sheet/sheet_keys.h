#pragma once

// How the keyboard moves through a sheet. A sheet fits its own height and so never scrolls by
// itself: its links are brought into view in the page around it as the keyboard comes to
// them, and the keys that scroll move that page.

#include <QRect>
#include <QString>

class QKeyEvent;
class QTextBrowser;

namespace app {

// Where the link the sheet's cursor stands on lies in the sheet's viewport; null when the
// cursor stands on no link.
QRect focusedLinkRect(const QTextBrowser* sheet);
// Whether that link shows whole on screen, inside the sheet's view and every frame around it.
bool focusedLinkShown(const QTextBrowser* sheet);
// Scrolls the sheet sideways and the scroll areas around it so that the link shows whole.
void revealFocusedLink(QTextBrowser* sheet);
// Where Tab (next) or Shift+Tab goes on from when the cursor stands on nothing: from the first
// link that shows whole, or back from the last. Puts the cursor on the link just outside the
// view on that side, or on nothing when the walk starts at the sheet's first (last) link.
void startLinksFromView(QTextBrowser* sheet, bool next);
// Puts the cursor on the first link that shows whole (next) or on the last, as Tab or Shift+Tab
// brings the keys into the sheet. False, the cursor as it was, where no link shows.
bool enterShownLink(QTextBrowser* sheet, bool next);
// Puts the cursor where Tab (before) or Shift+Tab goes on to the link that starts at start with
// target href: on the link before it (after it), or on nothing. False when the sheet has no such
// link.
bool standBesideLink(QTextBrowser* sheet, int start, const QString& href, bool before);
// Scrolls by a key that scrolls: the arrows, Page Up and Down, Home and End, and Space (with
// Shift back). The sheet itself moves where it can that way, else the nearest scroll area
// around it. False for other keys and where nothing can move.
bool scrollByKey(QTextBrowser* sheet, const QKeyEvent* event);
// The cursor leaves a link that no longer shows, so Enter never opens what the student does
// not see and Tab goes on from what is on screen.
void dropHiddenLink(QTextBrowser* sheet);

// Which link the sheet's cursor stands on, told so that it is found again in the sheet made
// anew: its target, and how many links to the same target come after it (a sheet grows at its
// top, as the home page's recent tiles do). An empty href when the cursor stands on no link.
struct LinkPlace {
    QString href;
    int fromEnd = 0;
};
LinkPlace focusedLinkPlace(const QTextBrowser* sheet);
// Puts the cursor on that link again; false when the sheet has no such link.
bool standOnLink(QTextBrowser* sheet, const LinkPlace& place);
// The same in a sheet that has the focus, as Tab comes to the link: marked as the keys mark a
// link (a cursor merely put there shows as selected text) and brought into view.
bool tabBackToLink(QTextBrowser* sheet, const LinkPlace& place);

// The line a page shows where a sheet holds a long list of links: how the keys go through it.
QString linkKeysHint();

} // namespace app
