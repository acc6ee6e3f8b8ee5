#pragma once

#include <QString>

#include "widgets/page.h"

namespace app {

class Card;
class PageHost;
class SheetView;

// The page "statistik": the learning engine's statistics sheet, the class-statistics notice
// and the sheet's practice, navigation and reset links.
class StatistikPage : public Page {
public:
    static Page* create(PageHost* window);
    explicit StatistikPage(PageHost* window);

    void render();
    void handleLink(const QString& href);

    void onShown() override;
    void onThemeChanged() override;

private:
    // The topics not tried yet, one chip each, in a flow that wraps between chips.
    void fillUntried();

    PageHost* mainWindow;
    SheetView* sheetView = nullptr;
    Card* untriedCard = nullptr;
    QWidget* untriedChips = nullptr;
};

} // namespace app
