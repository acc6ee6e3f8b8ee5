#pragma once

// What is wrong with a drop-down's list as it opens: an entry cut at an edge of the list or by
// its scroll arrows, an entry narrower than it needs, the chosen entry out of view, or entries
// left to scroll to although the screen had room for them. Measured on the open list, whatever
// sized it.

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>

namespace shelltest {

// While alive, the offscreen platform's notes on what a popup window asks of it stay unsaid.
// May be nested.
class QuietPopups {
public:
    QuietPopups() {
        if (depth++ == 0)
            previous = qInstallMessageHandler(&QuietPopups::handle);
    }
    ~QuietPopups() {
        if (--depth == 0)
            qInstallMessageHandler(previous);
    }
    QuietPopups(const QuietPopups&) = delete;
    QuietPopups& operator=(const QuietPopups&) = delete;

private:
    static inline int depth = 0;
    static inline QtMessageHandler previous = nullptr;
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (previous)
            previous(type, context, text);
    }
};

// Opens box's list as a click does, focus first, and closes it again. `what` names the box in
// the faults.
inline QStringList openedListFaults(QComboBox* box, const QString& what) {
    QStringList faults;
    if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
        return faults;
    QApplication::setActiveWindow(box->window());
    const QuietPopups quiet;
    box->setFocus(Qt::MouseFocusReason);
    if (!box->hasFocus())
        faults << what + QStringLiteral(": takes no focus");
    box->showPopup();
    // The scroll arrows come and go in a posted layout request.
    QCoreApplication::processEvents();
    QAbstractItemView* view = box->view();
    const QWidget* popup = view->window();
    const QWidget* viewport = view->viewport();
    const QRect room = box->screen()->availableGeometry();
    if (!popup->isVisible())
        return faults << what + QStringLiteral(": the list does not open");
    // Up and down only: a window wider than the test's screen puts boxes beside it.
    if (popup->geometry().top() < room.top() || popup->geometry().bottom() > room.bottom())
        faults << QStringLiteral("%1: the list at y %2..%3 leaves the screen's %4..%5")
                      .arg(what)
                      .arg(popup->geometry().top())
                      .arg(popup->geometry().bottom())
                      .arg(room.top())
                      .arg(room.bottom());
    int tallest = 0;
    int hidden = 0;
    for (int row = 0; row < box->count(); ++row) {
        const QModelIndex index =
            box->model()->index(row, box->modelColumn(), box->rootModelIndex());
        // Entries may be drawn wider than the list; what counts is the room their text needs.
        const QRect rect = view->visualRect(index);
        if (const int needed = view->fontMetrics().horizontalAdvance(box->itemText(row));
            needed > std::min(rect.width(), viewport->width()))
            faults << QStringLiteral("%1: \"%2\" needs %3 px in a list %4 px wide")
                          .arg(what, box->itemText(row))
                          .arg(needed)
                          .arg(viewport->width());
        const int top = std::max(rect.top(), 0);
        const int bottom = std::min(rect.bottom(), viewport->height() - 1);
        tallest = std::max(tallest, rect.height());
        if (rect.isEmpty())
            continue;
        if (top > bottom) {
            ++hidden;
            if (row == box->currentIndex())
                faults << QStringLiteral("%1: the chosen \"%2\" is out of view")
                              .arg(what, box->itemText(row));
        } else if (bottom - top + 1 < rect.height()) {
            faults << QStringLiteral("%1: \"%2\" is cut, %3 of %4 px shown")
                          .arg(what, box->itemText(row))
                          .arg(bottom - top + 1)
                          .arg(rect.height());
        }
    }
    // Rows left to scroll to are fine only where one more would not have fitted on the screen.
    if (hidden > 0 && popup->height() + tallest <= room.height())
        faults << QStringLiteral("%1: %2 of %3 entries out of view in a list %4 px high, with "
                                 "%5 px of screen")
                      .arg(what)
                      .arg(hidden)
                      .arg(box->count())
                      .arg(popup->height())
                      .arg(room.height());
    if (hidden == 0 && view->verticalScrollBar()->maximum() > view->verticalScrollBar()->minimum())
        faults << what + QStringLiteral(": every entry is shown, yet the list scrolls");
    box->hidePopup();
    return faults;
}

} // namespace shelltest
