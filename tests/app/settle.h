#pragma once

// Lets posted layout requests, deferred fits and zero-time timers run, as the event loop does
// before the window is painted: what a test checks after a change is then laid out, without
// waiting on a clock.

#include <QCoreApplication>

namespace apptest {

inline void settle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs the deletions of widgets that went (deleteLater), and nothing else the loop would do.
inline void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace apptest
