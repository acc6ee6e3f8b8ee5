#pragma once

#include "tools/tool_page.h"

class QComboBox;

namespace app {

class CablePick;

// Largest short-circuit current at the group board, from the supply's figures and the
// service cable.
class IkmaxPage : public ToolPage {
    Q_OBJECT

public:
    explicit IkmaxPage(PageHost* mainWindow);

    fl::ToolOut calculate() override;
    void onCleared() override;

private:
    CablePick* pick;
};

// Smallest short-circuit current at the group board and the appliance, with the group
// breaker's trip checked for the chosen characteristic.
class IkminPage : public ToolPage {
    Q_OBJECT

public:
    explicit IkminPage(PageHost* mainWindow);

    fl::ToolOut calculate() override;
    void onCleared() override;

private:
    CablePick* pickStik;
    CablePick* pickGrp;
    QComboBox* charBox;
};

// Factory entries of the page ids "ikmax" and "ikmin".
Page* makeIkmaxPage(PageHost* mainWindow);
Page* makeIkminPage(PageHost* mainWindow);

} // namespace app
