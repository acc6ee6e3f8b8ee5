#pragma once

#include "tools/tool_page.h"

class QComboBox;

namespace app {

class ValueField;

// Alternating-current circuit of R, L and C in series.
class AcPage : public ToolPage {
    Q_OBJECT

public:
    explicit AcPage(PageHost* mainWindow);
    fl::ToolOut calculate() override;
};

// Resistors in series or parallel from one list of values.
class ResPage : public ToolPage {
    Q_OBJECT

public:
    explicit ResPage(PageHost* mainWindow);
    fl::ToolOut calculate() override;

    QComboBox* type;
    ValueField* values;
};

// Right-angled triangle from two of its values.
class TriPage : public ToolPage {
    Q_OBJECT

public:
    explicit TriPage(PageHost* mainWindow);
    fl::ToolOut calculate() override;
};

// Power-factor compensation; the net choice is remembered.
class KompPage : public ToolPage {
    Q_OBJECT

public:
    explicit KompPage(PageHost* mainWindow);
    fl::ToolOut calculate() override;

    // Stores the chosen net under "komp_net" and lets the voltage follow it.
    void storeNet();
    // An empty, "230" or "400" voltage becomes the net's own; a typed value stays.
    void syncVoltage();

    QComboBox* net;
    ValueField* voltage;
};

// Factory entries of the page ids "ac", "res", "tri" and "komp".
Page* makeAcPage(PageHost* mainWindow);
Page* makeResPage(PageHost* mainWindow);
Page* makeTriPage(PageHost* mainWindow);
Page* makeKompPage(PageHost* mainWindow);

} // namespace app
