#pragma once

#include <QString>

#include "widgets/page.h"

class QLineEdit;
class QScrollArea;

namespace app {

class PageHost;
class SheetView;

// The start page "hjem": a search over pages and formulas with its hits as chips, and a sheet of
// tiles (recently used, the main pages, the learning pages, the tools, formula topics). Closed
// areas do not show.
class HomePage : public Page {
    Q_OBJECT

public:
    explicit HomePage(PageHost* window);

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;
    void onSettingsAndThemeChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void search();
    void openFirstHit();

    PageHost* window;
    QLineEdit* searchField;
    QScrollArea* hitsFrame; // as high as the hits, at most 160 px; scrolls beyond
    SheetView* resultsView;
    SheetView* tilesView;
    QString firstHit; // id or link of the first hit; empty without one
};

} // namespace app
