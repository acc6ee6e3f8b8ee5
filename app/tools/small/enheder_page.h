#pragma once

#include <string>
#include <vector>

#include "widgets/page.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace app {

class PageHost;
class SheetView;
class ValueField;

// The page "enheder": a live unit converter over eight categories chosen by tab; every edit
// converts at once. The category ("enh_cat") and the prefix unit ("enh_u") are remembered.
class EnhederPage : public Page {
    Q_OBJECT

public:
    explicit EnhederPage(PageHost* window);

    void selectCategory(const std::string& name);
    // Marks the tab and rebuilds the converter's inputs for the category.
    void build();
    void unitEdited();
    void calc();

    void onSettingsChanged() override;

    QWidget* converter() const { return converterArea; }
    SheetView* resultSheet() const { return sheet; }
    QLineEdit* unitLine() const { return unitEdit; }
    QComboBox* unitChoiceBox() const { return unitChoice; }

private:
    ValueField* addValueField(const char* symbol, const std::string& description,
                              const std::string& unit);
    // A label of the converter's rows: 80 px, right-aligned.
    QWidget* rowLabel(const QString& text, QWidget* parent);

    PageHost* window;
    std::string category;
    std::vector<QPushButton*> tabs;
    QWidget* converterArea = nullptr;
    QVBoxLayout* converterLayout = nullptr;
    SheetView* sheet = nullptr;
    ValueField* valueField = nullptr;
    ValueField* diameterField = nullptr;
    ValueField* areaField = nullptr;
    QLineEdit* unitEdit = nullptr;
    QComboBox* unitChoice = nullptr;
    bool areaLast = false; // the cross-section was typed after the diameter
};

Page* makeEnhederPage(PageHost* window);

} // namespace app
