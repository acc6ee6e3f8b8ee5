#pragma once

#include <string>
#include <vector>

#include "widgets/page.h"

class QPushButton;
class QTableWidget;

namespace app {

class PageHost;
class ResultArea;
class SheetView;
class ValueField;

// The page "energi": energy and price of a list of appliances, and the yearly saving and
// payback of a new one. The whole input is stored under "energi" at every calculation.
class EnergiPage : public Page {
    Q_OBJECT

public:
    explicit EnergiPage(PageHost* window);

    // Appends an appliance row; texts are name, power, hours per day and days (missing ones
    // empty).
    void addRow(const std::vector<std::string>& texts);
    // Stores the input and calculates.
    void run();

    void onSettingsChanged() override;
    void onThemeChanged() override;

    QTableWidget* applianceTable() const { return table; }
    ValueField* priceField() const { return price; }
    SheetView* notes() const { return notesView; }
    ResultArea* resultArea() const { return result; }

private:
    void removeRow(QPushButton* button);
    void fitRows();
    // The error look on the appliance cells the solver named ("h:2"), off on all others.
    void markCells(const std::vector<std::string>& keys);

    PageHost* window;
    ValueField* price = nullptr;
    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    std::vector<ValueField*> comparison; // P1w, P2w, tt, Inv
    SheetView* notesView = nullptr;
    ResultArea* result = nullptr;
};

Page* makeEnergiPage(PageHost* window);

} // namespace app
