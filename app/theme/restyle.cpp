#include "theme/restyle.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace app {

namespace {

// Marks a hidden widget whose part has not been polished in the current style sheet.
constexpr char kStale[] = "_ampeloraStaleStyle";

bool explicitlyHidden(const QWidget* w) {
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

// Marks w stale once: a part hidden through several switches is marked by the first.
void markStale(QWidget* w) {
    if (!w->property(kStale).toBool())
        w->setProperty(kStale, true);
}

// Polishes w and what it holds once each, as Qt's own update does, but leaves hidden parts and
// other windows out; a hidden part is marked and follows when it is shown.
void restyle(QWidget* w) {
    if (w->property(kStale).isValid())
        w->setProperty(kStale, QVariant());
    // A widget never polished takes the current sheet when it is first shown.
    if (w->testAttribute(Qt::WA_WState_Polished)) {
        w->style()->polish(w);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(w, &change);
    }
    const QObjectList children = w->children();
    for (QObject* child : children) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c->isWindow())
            continue;
        if (explicitlyHidden(c))
            markStale(c);
        else
            restyle(c);
    }
}

// Gives each hidden part under w a palette of its own, every colour set, so that a new palette
// above stops there; its next polish puts back the palette it inherits.
void holdHiddenParts(QWidget* w) {
    const QObjectList children = w->children();
    for (QObject* child : children) {
        auto* c = qobject_cast<QWidget*>(child);
        if (!c || c->isWindow())
            continue;
        if (!explicitlyHidden(c)) {
            holdHiddenParts(c);
        } else if (!c->property(kStale).toBool() && c->testAttribute(Qt::WA_WState_Polished) &&
                   c->palette().resolveMask() != ~QPalette::ResolveMask(0)) {
            // A part held at an earlier switch holds its palette already.
            QPalette held = c->palette();
            held.setResolveMask(~QPalette::ResolveMask(0));
            c->setPalette(held);
        }
    }
}

// Polishes a marked part when it is shown again, before it is drawn.
class StaleStyleWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent && watched->isWidgetType() &&
            watched->property(kStale).toBool())
            restyle(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void setAppStyleSheet(QApplication& application, const QString& sheet) {
    static QPointer<StaleStyleWatcher> watcher;
    if (application.styleSheet().isEmpty()) {
        // The first sheet: Qt puts its style in place and polishes everything there is.
        application.setStyleSheet(sheet);
        return;
    }
    if (!watcher) {
        watcher = new StaleStyleWatcher(&application);
        application.installEventFilter(watcher);
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Hidden parts keep the colours they were drawn in: the new ones would flow into every
    // widget they hold as the windows above them take theirs.
    for (QWidget* window : windows)
        holdHiddenParts(window);
    // With the rules it keeps per widget dropped, Qt's update finds nothing to polish.
    QApplication::style()->unpolish(&application);
    application.setStyleSheet(sheet);
    for (QWidget* window : windows) {
        // A closed list or dialog of some widget follows when it opens.
        if (window->isHidden() && window->parentWidget())
            markStale(window);
        else
            restyle(window);
    }
}

} // namespace app
