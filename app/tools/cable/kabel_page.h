#pragma once

#include "tools/tool_page.h"

class QComboBox;

namespace app {

class ValueField;

// Cable sizing by voltage drop: the smallest standard cross-section within the typed limit.
// The system, the conductor and the last limit used are remembered.
class KabelPage : public ToolPage {
    Q_OBJECT

public:
    explicit KabelPage(PageHost* mainWindow);

    fl::ToolOut calculate() override;

private:
    // An empty voltage, or one still at 230 or 400, follows the system; any other stays.
    void syncVoltage();

    QComboBox* systemBox;
    QComboBox* conductorBox;
    ValueField* voltageField;
    ValueField* limitField;
};

// Factory entry of the page id "kabel".
Page* makeKabelPage(PageHost* mainWindow);

} // namespace app
