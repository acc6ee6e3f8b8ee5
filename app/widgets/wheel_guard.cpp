#include "widgets/wheel_guard.h"

#include <cstdlib>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace app {

namespace {

// A control whose value the wheel steps; a scroll bar is how a view scrolls and stays out.
bool stepsByWheel(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

// Set on the widget that took the focus from a click or a key; hiding it forgets.
const char* const chosenMark = "wheelChosen";

bool chosenBy(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Focus given back as a window or pop-over opens again is not a choice.
bool chosen(const QWidget* w) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus)) && focus->property(chosenMark).toBool();
}

// A vertical turn over a horizontal bar: the bar would scroll sideways under a wheel that
// was scrolling the page when the bar came under the pointer.
bool sidewaysBarUnderUpDownWheel(const QWidget* w, const QWheelEvent* wheel) {
    const auto* bar = qobject_cast<const QScrollBar*>(w);
    const QPoint delta = wheel->angleDelta();
    return bar && bar->orientation() == Qt::Horizontal && std::abs(delta.y()) > std::abs(delta.x());
}

// Hands the wheel to the nearest scroll area around w that takes it; the page takes every one.
void scrollAround(QWidget* w, const QWheelEvent* wheel) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area)
            continue;
        QWidget* viewport = area->viewport();
        const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent copy(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                         wheel->source(), wheel->pointingDevice());
        copy.setAccepted(false);
        QCoreApplication::sendEvent(viewport, &copy);
        if (copy.isAccepted())
            return;
    }
}

} // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {
    // Controls polished before the guard came take the same rule.
    for (QWidget* w : QApplication::allWidgets())
        if (stepsByWheel(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        if (chosenBy(static_cast<QFocusEvent*>(event)->reason()))
            watched->setProperty(chosenMark, true);
        return false;
    case QEvent::Hide:
        if (watched->property(chosenMark).toBool())
            watched->setProperty(chosenMark, QVariant());
        return false;
    case QEvent::Polish:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    if (event->type() == QEvent::Wheel &&
        sidewaysBarUnderUpDownWheel(w, static_cast<QWheelEvent*>(event))) {
        scrollAround(w, static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }
    if (!stepsByWheel(w))
        return false;
    if (event->type() == QEvent::Polish) {
        // Qt would give such a control the focus on the wheel, and with it the wheel.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (chosen(w))
        return false;
    scrollAround(w, static_cast<QWheelEvent*>(event));
    event->accept();
    return true;
}

} // namespace app
