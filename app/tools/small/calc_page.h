#pragma once

#include "widgets/page.h"

class QLineEdit;

namespace app {

class CalcPanel;
class PageHost;

// The page "calc": the full-page calculator; every result goes to the results list as "ans".
class CalcPage : public Page {
    Q_OBJECT

public:
    explicit CalcPage(PageHost* window);

    // Puts the cursor in the input line.
    void onShown() override;

    CalcPanel* calcPanel() const { return panel; }
    // The panel's input line.
    QLineEdit* inputLine() const;

private:
    PageHost* window;
    CalcPanel* panel;
};

Page* makeCalcPage(PageHost* window);

} // namespace app
