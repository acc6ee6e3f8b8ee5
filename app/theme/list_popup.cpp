#include "theme/list_popup.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QWindow>

namespace app {

namespace {

const char* const popupFilterName = "listPopupsFit";

// Qt sizes a drop-down's menu-like list with the style's menu margin asked for the box in its
// state of the moment, while the list's own margins were laid out for the box's state at its
// last style change. Under the style sheet that margin is the box's top padding, which its
// focus rule changes: opened by a click, the list came up 2 px short, and the scroll arrows
// that this brought cut its last entry in half, or scrolled its first out of view. A list
// taller than the screen ran off it or ended in a cut entry.
class FitListPopups : public QObject {
public:
    explicit FitListPopups(QObject* parent) : QObject(parent) {
        setObjectName(QLatin1String(popupFilterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Fitted as it shows, and again whenever its layout is redone while it is open: the
        // margins Qt gives the list after a new text size or style arrive only after it shows.
        const bool shown = event->type() == QEvent::Show;
        if ((!shown && event->type() != QEvent::LayoutRequest) || !watched->isWidgetType() ||
            fitting)
            return false;
        auto* popup = static_cast<QWidget*>(watched);
        if (!popup->isWindow() || (!shown && !popup->isVisible()))
            return false;
        auto* box = qobject_cast<QComboBox*>(popup->parentWidget());
        if (box && box->view() && box->view()->parentWidget() == popup && menuLike(box)) {
            fitting = true;
            fit(box, popup);
            fitting = false;
        }
        return false;
    }

private:
    bool fitting = false;

    // Whether the style shows the list as a menu over the box (Fusion's non-editable boxes),
    // with scroll arrows instead of a scroll bar.
    static bool menuLike(const QComboBox* box) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        return box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box) != 0;
    }

    static QModelIndex entry(const QComboBox* box, int row) {
        return box->model()->index(row, box->modelColumn(), box->rootModelIndex());
    }

    // Called as the list is shown, after Qt placed it and before it is drawn.
    static void fit(QComboBox* box, QWidget* popup) {
        QAbstractItemView* view = box->view();
        QLayout* layout = popup->layout();
        if (!layout)
            return;
        layout->activate();
        // The frame and margins around the entries: all but the view and the arrows shown.
        int around = popup->height() - view->viewport()->height();
        for (int i = 0; i < layout->count(); ++i)
            if (const QWidget* arrow = layout->itemAt(i)->widget();
                arrow && arrow != view && !arrow->isHidden())
                around -= arrow->height();
        int entries = 0;
        for (int row = 0; row < box->count(); ++row)
            entries += view->visualRect(entry(box, row)).height();
        // The window's frame, where the platform draws one, stays on the screen too.
        QRect room = box->screen()->availableGeometry();
        if (const QWindow* window = popup->windowHandle())
            room = room.marginsRemoved(window->frameMargins());
        QRect place = popup->geometry();
        place.setHeight(std::min(around + entries, room.height()));
        if (place.bottom() > room.bottom())
            place.moveBottom(room.bottom());
        if (place.top() < room.top())
            place.moveTop(room.top());
        popup->setGeometry(place);
        // Room for all: no arrows, which would take room from the entries.
        if (around + entries <= room.height()) {
            for (int i = 0; i < layout->count(); ++i)
                if (QWidget* arrow = layout->itemAt(i)->widget(); arrow && arrow != view)
                    arrow->hide();
            layout->activate();
            return;
        }
        // Too many for the screen: the chosen entry in the middle, as Qt scrolls it, and the
        // entry cut at the bottom left out. The arrows that come and go with the scroll change
        // the room again, so a few rounds.
        for (int round = 0; round < 4; ++round) {
            view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtCenter);
            layout->activate();
            const int bottom = view->viewport()->height();
            int cut = 0;
            for (int row = 0; row < box->count() && cut == 0; ++row) {
                const QRect rect = view->visualRect(entry(box, row));
                if (rect.top() < bottom && rect.bottom() >= bottom)
                    cut = bottom - rect.top();
            }
            if (cut == 0)
                return;
            popup->resize(popup->width(), popup->height() - cut);
            layout->activate();
        }
    }
};

} // namespace

void fitListPopups(QApplication& application) {
    if (application.findChild<QObject*>(QLatin1String(popupFilterName), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new FitListPopups(&application));
}

} // namespace app
