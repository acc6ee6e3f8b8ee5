#pragma once

#include <map>
#include <string>

#include <QString>

#include "widgets/page.h"

class QComboBox;
class QPushButton;

namespace app {

class Card;
class PageHost;
class ResultArea;
class SheetView;

// Whose guide the procedure steps follow; credited in the header and in the procedure tab.
inline constexpr const char* kGuidePublisher = "Metrel";

// The page "insttest": the eight verification tests of a new installation, explained
// ("hvad"), step by step ("hvordan"), and a calculator ("beregn") for the largest earth
// resistance and the voltage drop.
class InstTestPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit InstTestPage(PageHost* window);
    ~InstTestPage() override;

    // The explanation ("hvad") or, for any other key, the procedure tab.
    static std::string renderTab(const std::string& key);

    void selectTab(const std::string& key);
    void run();
    void followLink(const QString& link);

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

    Card* calculatorCard() const { return calcCard; }
    SheetView* notes() const { return noteView; }
    ResultArea* resultArea() const { return result; }
    SheetView* tabSheet() const { return sheet; }

private:
    void draw();
    void clearCalculator();
    void scrollToAnchor(const QString& name);

    PageHost* window;
    std::string tab;
    std::map<std::string, QPushButton*> tabButtons;
    Card* calcCard = nullptr;
    QComboBox* groupChoice = nullptr;
    SheetView* noteView = nullptr;
    ResultArea* result = nullptr;
    SheetView* sheet = nullptr;
};

} // namespace app
