#pragma once

#include "tools/tool_page.h"

namespace app {

class ValueField;

// The transformer calculator: ten fields of an ideal transformer, remembered in the store,
// with a figure that follows the typed values at once.
class TrafoPage : public ToolPage {
    Q_OBJECT

public:
    explicit TrafoPage(PageHost* mainWindow);

    fl::ToolOut calculate() override;
    void onCleared() override;

protected:
    void live() override;

private:
    // Stores the field's text under "trafo_" + key and redraws the figure.
    void storeField(ValueField* field, const std::string& key);

    SheetView* figure;
};

// Factory entry of the page id "trafo".
Page* makeTrafoPage(PageHost* mainWindow);

} // namespace app
