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
class PageHost;
class ResultArea;
class SheetView;

// The page of one catalogue formula: a field per quantity; the one left empty is solved for
// with full working, its answer goes into the field's placeholder and the results list.
class FormulaPage : public Page {
    Q_OBJECT

public:
    FormulaPage(const fl::FormulaEntry* entry, PageHost* window);

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

    const fl::FormulaEntry* formula() const { return entry; }

    // The sheets of the formula view (the main equation and its auxiliary quantities) and of
    // the forms view (the formula rewritten for each quantity).
    static std::string formulaSheet(const fl::FormulaEntry& entry);
    static std::string formsSheet(const fl::FormulaEntry& entry);
    // The forms with the one for `held` held back (none for ""): in step mode it shows with the
    // step that isolates that quantity.
    static std::string formsSheetHolding(const fl::FormulaEntry& entry, const std::string& held);

private:
    void renderStatic();
    // Holds back the form the worked solution isolates while its step is hidden.
    void followSteps();
    void solve();
    void showMessage(const std::string& html);
    void styleNote();

    const fl::FormulaEntry* entry;
    PageHost* window;
    Card* card = nullptr;
    SheetView* formulaView = nullptr;
    SheetView* formsView = nullptr;
    ResultArea* resultArea = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* backButton = nullptr;
    QString backTarget;
    std::string isolating; // the quantity the worked solution on show isolates
    std::string heldForm;  // the form the forms view holds back
};

} // namespace app
