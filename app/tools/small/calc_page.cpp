#include "tools/small/calc_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/text_util.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/page_host.h"

namespace app {

Page* makeCalcPage(PageHost* window) {
    return new CalcPage(window);
}

CalcPage::CalcPage(PageHost* mainWindow)
    : Page(nullptr), window(mainWindow), panel(new CalcPanel(true, this)) {
    column->insertWidget(column->count() - 1, panel, 0);
    connect(panel, &CalcPanel::result, this, [this](double value) {
        window->addResult("ans", value, "");
        // The answer shows where it was asked for, low on a small screen as well; the
        // keys stay in the line for the next sum.
        settleThen([this] { panel->revealNewest(); });
    });
    // An empty live line would still take a line of the page.
    auto* live = panel->findChild<SheetView*>(QStringLiteral("calcLive"));
    QLineEdit* input = inputLine();
    if (live && input) {
        const auto follow = [live](const QString& text) {
            live->setVisible(!fl::trim(toStd(text)).empty());
        };
        follow(input->text());
        connect(input, &QLineEdit::textChanged, live, follow);
    }
}

QLineEdit* CalcPage::inputLine() const {
    return panel->findChild<QLineEdit*>(QStringLiteral("calcInput"));
}

void CalcPage::onShown() {
    if (QLineEdit* input = inputLine())
        input->setFocus(Qt::OtherFocusReason);
}

} // namespace app
