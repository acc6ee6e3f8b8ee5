#include "tools/small/calc_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/main_window.h"
#include "widgets/calc/calc_panel.h"

namespace app {

Page* makeCalcPage(MainWindow* window) {
    return new CalcPage(window);
}

CalcPage::CalcPage(MainWindow* mainWindow)
    : Page(nullptr), window(mainWindow), panel(new CalcPanel(true, this)) {
    column->insertWidget(column->count() - 1, panel, 0);
    connect(panel, &CalcPanel::result, this,
            [this](double value) { window->addResult("ans", value, ""); });
}

QLineEdit* CalcPage::inputLine() const {
    return panel->findChild<QLineEdit*>(QStringLiteral("calcInput"));
}

void CalcPage::onShown() {
    if (QLineEdit* input = inputLine())
        input->setFocus(Qt::OtherFocusReason);
}

} // namespace app
