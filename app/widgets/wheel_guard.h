#pragma once

#include <QObject>

namespace app {

// Drop-downs, spin boxes and sliders take the mouse wheel only once the student has given them
// the keyboard focus (a click or Tab). Otherwise the wheel scrolls what they sit in, so a
// value never changes while the page is scrolled past it. Installed on the application.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    explicit WheelGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
