#pragma once

#include "widgets/page.h"

class QLabel;
class QPushButton;

namespace app {

class PageHost;

// The page "laast", shown instead of a page the teacher has switched off: names the area and
// the teacher's profile and offers the way back to the home page; with no class server to lift
// the lock, also a way to lift it here.
class LockedPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit LockedPage(PageHost* window);

    // Names the area stored by the latest blocked navigation.
    void onShown() override;

    QLabel* messageLabel() const { return message; }

private:
    PageHost* window;
    QLabel* message = nullptr;
    QPushButton* unlock = nullptr; // only while no class server is set up
};

} // namespace app
