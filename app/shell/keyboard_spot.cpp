#include "shell/keyboard_spot.h"

#include <QApplication>
#include <QTextBrowser>

namespace app {

KeyboardSpot keyboardSpotNow() {
    KeyboardSpot spot;
    spot.widget = QApplication::focusWidget();
    if (const auto* sheet = qobject_cast<const QTextBrowser*>(spot.widget.data()))
        spot.link = focusedLinkPlace(sheet);
    return spot;
}

bool returnKeysTo(const KeyboardSpot& spot) {
    QWidget* w = spot.widget;
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    auto* sheet = qobject_cast<QTextBrowser*>(w);
    if (!sheet || spot.link.href.isEmpty())
        return true;
    // The sheet may have found the link itself, where it was made again the same.
    const LinkPlace now = focusedLinkPlace(sheet);
    if (now.href != spot.link.href || now.fromEnd != spot.link.fromEnd)
        tabBackToLink(sheet, spot.link);
    return true;
}

} // namespace app
