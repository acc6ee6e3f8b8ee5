#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "widgets/page.h"

class QCheckBox;

namespace app {

class PageHost;
class ResultArea;

// The own formula sheet ("minform"): formulas ticked in a chooser by group and category, shown
// as a printable sheet. The choice lives in "minform", the two options in "minform_opt".
class MinformPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit MinformPage(PageHost* window);

    // The sheet of the chosen formulas that exist and are open, in catalogue order.
    static std::string renderSheet(const std::set<std::string>& chosen, bool showForms,
                                   bool showLegend);
    // Every box follows the chosen set.
    void syncChecks();
    // Checked, partly checked or unchecked after its members; emits nothing.
    static void updateCategoryBox(QCheckBox* box, const std::vector<QCheckBox*>& members);

    void onSettingsChanged() override;
    void onThemeChanged() override;

    std::set<std::string> chosen;
    bool showForms = true;
    bool showLegend = true;

    struct Category {
        QCheckBox* box = nullptr;
        std::vector<std::string> ids;
        std::vector<QCheckBox*> members;
    };
    const std::vector<Category>& categoryList() const { return categories; }
    const std::map<std::string, QCheckBox*>& boxes() const { return formulaBoxes; }
    ResultArea* resultArea() const { return result; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    void buildChooser(QWidget* content);
    // The group columns share the chooser's width, so that long names have room.
    void fitColumns();
    void selectAll();
    void selectNone();

    PageHost* window;
    ResultArea* result = nullptr;
    QWidget* chooser = nullptr;
    std::vector<QWidget*> groupColumns;
    std::map<std::string, QCheckBox*> formulaBoxes;
    std::vector<Category> categories;
};

} // namespace app
