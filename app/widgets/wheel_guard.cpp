#include "widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace app {

namespace {

// A control whose value the wheel steps; a scroll bar is how a view scrolls and stays out.
bool stepsByWheel(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

bool focused(const QWidget* w) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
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
    if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !stepsByWheel(w))
        return false;
    if (event->type() == QEvent::Polish) {
        // Qt would give such a control the focus on the wheel, and with it the wheel.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (focused(w))
        return false;
    scrollAround(w, static_cast<QWheelEvent*>(event));
    event->accept();
    return true;
}

} // namespace app
