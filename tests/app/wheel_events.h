#pragma once

// The mouse wheel as the tests send it, and a count of where it arrives.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace wheeltest {

// A wheel turn by angle (120 a notch) over w's middle as the mouse sends it: to the widget
// under the pointer, and spontaneous, so Qt hands it on to the widgets around it when that
// one does not take it.
inline void wheelOver(QWidget* w, QPoint angle) {
    const QPoint middle = w->rect().center();
    QWidget* target = w->childAt(middle) ? w->childAt(middle) : w;
    const QPoint at = target->mapFrom(w, middle);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(target, &event);
}

// Counts the wheel events that reach a widget it filters.
class WheelCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel)
            ++count;
        return false;
    }
};

} // namespace wheeltest
