/*
 * Lets Enter and Return press the focused push or tool button through one event filter on the
 * whole application. The filter sees key presses before their receivers do; it turns a matching
 * press into click() and swallows it, and passes on the rest. Its object name marks it as
 * installed.
 */
#include "shell/return_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace app {

namespace {

const char* const returnFilterName = "returnPressesButtons";

class ReturnPressesButtons : public QObject {
public:
    explicit ReturnPressesButtons(QObject* parent) : QObject(parent) {
        setObjectName(QLatin1String(returnFilterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Ctrl+Enter and friends stay shortcuts; a held key must not fire again and again.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            return false;
        // A key press that a focused child ignores travels on to its parents, so a button can
        // receive one without having the focus; such a press is left alone.
        if (!button->isEnabled() || !button->hasFocus())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void letReturnPressButtons(QApplication& application) {
    if (application.findChild<QObject*>(QLatin1String(returnFilterName),
                                        Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new ReturnPressesButtons(&application));
}

} // namespace app
