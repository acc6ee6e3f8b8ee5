#pragma once

#include "tools/tool_page.h"

class QComboBox;

namespace app {

// The symmetrical three-phase load in star or delta, with a figure that follows the connection
// and the typed values at once. Only the connection is remembered.
class TrefasePage : public ToolPage {
    Q_OBJECT

public:
    explicit TrefasePage(PageHost* mainWindow);

    fl::ToolOut calculate() override;

protected:
    void live() override;

private:
    // Stores the chosen connection under "tf_conn" and redraws the figure.
    void storeConnection();

    QComboBox* connection;
    SheetView* figure;
};

// Factory entry of the page id "trefase".
Page* makeTrefasePage(PageHost* mainWindow);

} // namespace app
