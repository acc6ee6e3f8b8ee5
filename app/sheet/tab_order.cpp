#include "sheet/tab_order.h"

#include <algorithm>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QScrollArea>
#include <QScrollBar>

namespace app {

namespace {

// A widget takes Tab where the focus it gives lands: on itself, or on the part inside it that
// it hands its focus to (a spin box's field). A view's viewport hands its focus out to the
// view around it and is no stop of its own.
bool takesTab(QWidget* w) {
    if (qobject_cast<QScrollBar*>(w))
        return false;
    QWidget* target = w;
    while (QWidget* proxy = target->focusProxy()) {
        if (!target->isAncestorOf(proxy))
            return false;
        target = proxy;
    }
    return w->isEnabled() && target->isEnabled() &&
           (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The shown children of parent in reading order: rows top to bottom, where a row is what
// overlaps every widget already in it from above, each row left to right.
std::vector<QWidget*> readingOrder(const QWidget* parent) {
    std::vector<QWidget*> children;
    for (QObject* object : parent->children())
        if (auto* w = qobject_cast<QWidget*>(object); w && !w->isWindow() && !w->isHidden())
            children.push_back(w);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    std::vector<QWidget*> ordered;
    ordered.reserve(children.size());
    auto rowStart = children.begin();
    while (rowStart != children.end()) {
        int bottom = (*rowStart)->geometry().bottom();
        auto rowEnd = std::next(rowStart);
        for (; rowEnd != children.end() && (*rowEnd)->y() <= bottom; ++rowEnd)
            bottom = std::min(bottom, (*rowEnd)->geometry().bottom());
        std::stable_sort(rowStart, rowEnd, [](const QWidget* a, const QWidget* b) {
            return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
        });
        ordered.insert(ordered.end(), rowStart, rowEnd);
        rowStart = rowEnd;
    }
    return ordered;
}

// Every shown widget under parent in reading order, each noted as a stop or not.
struct Walk {
    std::vector<QWidget*> widgets;
    std::vector<bool> stop;

    void visit(const QWidget* parent) {
        for (QWidget* w : readingOrder(parent)) {
            const std::size_t at = widgets.size();
            widgets.push_back(w);
            stop.push_back(false);
            // What has no room on screen cannot be seen, nor what is in it.
            if (w->width() <= 0 || w->height() <= 0 || !w->isEnabled())
                continue;
            const bool focusable = takesTab(w);
            if (focusable && !qobject_cast<QScrollArea*>(w)) {
                stop[at] = true;
                continue;
            }
            visit(w);
            // A scroll area with nothing to stop at inside is itself a stop: the keys scroll it.
            if (focusable && std::find(stop.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                       stop.end(), true) == stop.end())
                stop[at] = true;
        }
    }
};

// Scrolls area so that part of target (in target's coordinates) shows whole with a little room
// round it, or from its top (its end with fromEnd) where it is taller than the view. Qt's own
// ensureWidgetVisible shows a field's text cursor only, which may leave the field's lower edge
// under the view's.
void showWhole(QScrollArea* area, QWidget* target, const QRect& part, bool fromEnd) {
    constexpr int room = 12;
    const QRect wanted = QRect(target->mapTo(area->widget(), part.topLeft()), part.size());
    // What shows whole already, or fills the view where it is taller, stays where it is: the
    // page moves only when it must, and then with a little room round what it shows.
    auto bring = [fromEnd](QScrollBar* bar, int from, int to, int view) {
        const int at = bar->value();
        if (to - from > view) {
            if (from > at || to < at + view)
                bar->setValue(fromEnd ? to + room - view : from - room);
        } else if (from < at) {
            bar->setValue(std::max(from - room, to - view));
        } else if (to > at + view) {
            bar->setValue(std::min(to + room - view, from));
        }
    };
    bring(area->verticalScrollBar(), wanted.top(), wanted.bottom() + 1, area->viewport()->height());
    bring(area->horizontalScrollBar(), wanted.left(), wanted.right() + 1,
          area->viewport()->width());
}

} // namespace

QList<QWidget*> tabStops(QWidget* root) {
    Walk walk;
    walk.visit(root);
    QList<QWidget*> stops;
    for (std::size_t i = 0; i < walk.widgets.size(); ++i)
        if (walk.stop[i])
            stops << walk.widgets[i];
    return stops;
}

void bringIntoView(QWidget* w, const QRect& part, bool fromEnd) {
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p);
            area && area->widget() && area->widget()->isAncestorOf(w))
            showWhole(area, w, part, fromEnd);
        // A control in a table's cell: the table scrolls its cell into view.
        if (auto* view = qobject_cast<QAbstractItemView*>(p);
            view && view->viewport()->isAncestorOf(w)) {
            const QPoint middle = w->mapTo(view->viewport(), part.center());
            if (const QModelIndex cell = view->indexAt(middle); cell.isValid())
                view->scrollTo(cell);
        }
    }
}

bool focusNextInReadingOrder(QWidget* window, bool next) {
    Walk walk;
    walk.visit(window);
    const auto count = static_cast<std::ptrdiff_t>(walk.widgets.size());
    if (std::find(walk.stop.begin(), walk.stop.end(), true) == walk.stop.end())
        return false;
    QHash<const QWidget*, std::ptrdiff_t> place;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        place.insert(walk.widgets[static_cast<std::size_t>(i)], i);
    // Where the focus stands: the widget holding it, or the nearest one around it that is in
    // the walk (a stop's inner editor, or the shown container of a control that went).
    std::ptrdiff_t at = next ? -1 : count;
    for (const QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (const auto found = place.constFind(w); found != place.constEnd()) {
            at = *found;
            break;
        }
    const std::ptrdiff_t step = next ? 1 : -1;
    std::ptrdiff_t i = at;
    do {
        i = (i + step + count) % count;
    } while (!walk.stop[static_cast<std::size_t>(i)]);
    QWidget* target = walk.widgets[static_cast<std::size_t>(i)];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A control read with its neighbours (a step bar's buttons with its "Trin n af m" line)
    // brings them into view too, and then itself, should they not all fit.
    for (QWidget* w = target->parentWidget(); w && w != window; w = w->parentWidget())
        if (w->property("showsWhole").toBool()) {
            bringIntoView(w, w->rect(), !next);
            break;
        }
    // Going back into something taller than the view, the student meets its end first.
    bringIntoView(target, target->rect(), !next);
    return true;
}

} // namespace app
