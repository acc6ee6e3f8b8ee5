#pragma once

#include <QObject>

namespace app {

// Drop-downs, spin boxes and sliders take the mouse wheel only once the student has chosen them
// (a click or Tab) since they were last shown. Otherwise the wheel scrolls what they sit in, so
// a value never changes while the page is scrolled past it, nor in a pop-over that opens with
// the focus where it was left. A sideways scroll bar leaves the up-and-down wheel to the view
// around it. Installed on the application.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
