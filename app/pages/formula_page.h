#pragma once

#include <string>

#include <QString>

#include "widgets/page.h"

class QLabel;
class QPushButton;

namespace fl {
struct FormulaEntry;
}

namespace app {

class Card;
class MainWindow;
class ResultArea;
class SheetView;

// The page of one catalogue formula: a field per quantity; the one left empty is solved for
// with full working, its answer goes into the field's placeholder and the results list.
class FormulaPage : public Page {
    Q_OBJECT

public:
    FormulaPage(const fl::FormulaEntry* entry, MainWindow* window);

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

    const fl::FormulaEntry* formula() const { return entry; }

    // The sheets of the formula view (the main equation and its auxiliary quantities) and of
    // the forms view (the formula rewritten for each quantity).
    static std::string formulaSheet(const fl::FormulaEntry& entry);
    static std::string formsSheet(const fl::FormulaEntry& entry);

private:
    void renderStatic();
    void solve();
    void showMessage(const std::string& html);
    void styleNote();

    const fl::FormulaEntry* entry;
    MainWindow* window;
    Card* card = nullptr;
    SheetView* formulaView = nullptr;
    SheetView* formsView = nullptr;
    ResultArea* resultArea = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* backButton = nullptr;
    QString backTarget;
};

} // namespace app
