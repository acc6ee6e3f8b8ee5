#pragma once

#include <map>
#include <string>

#include <QString>

#include "widgets/page.h"

class QLineEdit;
class QPushButton;

namespace fl {
struct IpDigit;
}

namespace app {

class PageHost;
class SheetView;

// The page "install": the practical look-up for installation work in six sections chosen by
// tab (conductor colours, protection codes, circuit symbols, floor-plan symbols, fuses,
// measuring), each ending in the button to its flash-card deck. The protection-code section
// reads a typed code.
class InstallPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit InstallPage(PageHost* window);

    // The sheet of a section for a typed code (untrimmed); every unknown id gives the symbols.
    static std::string renderSection(const std::string& id, const std::string& codeText);
    // The button that opens the section's deck: "cards:" + id.
    static std::string cardsLink(const std::string& id);
    // One line of a digit table (1 first digit, 2 second) for the shown code's two digits
    // ("X" where open); the line links the code it would show.
    static std::string ipTableRows(int table, const fl::IpDigit& row, const std::string& first,
                                   const std::string& second);

    void selectSection(const std::string& id);
    void storeIp();
    void followLink(const QString& link);

    void onSettingsChanged() override;
    void onThemeChanged() override;

    QLineEdit* codeField() const { return codeEdit; }
    QWidget* codeRowWidget() const { return codeRow; }
    SheetView* sheetView() const { return sheet; }

private:
    void draw();

    PageHost* window;
    std::string section;
    std::map<std::string, QPushButton*> tabButtons;
    QWidget* codeRow = nullptr;
    QLineEdit* codeEdit = nullptr;
    SheetView* sheet = nullptr;
};

// Points the formula-card page at an installation deck in "fc_opt" ("inst:" + id); the mode
// becomes "nf" only when none is stored.
void openInstDeck(PageHost* window, const std::string& id);

} // namespace app
