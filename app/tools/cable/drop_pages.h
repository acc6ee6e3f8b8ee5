#pragma once

#include "tools/tool_page.h"

namespace app {

class CablePick;

// Voltage drop of a given cable, single-phase ("sf1") or three-phase ("sf3"), with R and X
// from the cable chooser.
class DropPage : public ToolPage {
    Q_OBJECT

public:
    DropPage(PageHost* mainWindow, bool threePhase);

    fl::ToolOut calculate() override;
    void onCleared() override;

private:
    bool threePhase;
    CablePick* pick;
};

// Factory entries of the page ids "sf1" and "sf3".
Page* makeDropPage1(PageHost* mainWindow);
Page* makeDropPage3(PageHost* mainWindow);

} // namespace app
