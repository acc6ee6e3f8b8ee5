#pragma once

#include <vector>

#include "widgets/page.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace app {

class PageHost;
class ResultArea;
class SheetView;

// Adds any number of plane vectors given as length and angle. The rows live with the page;
// nothing is stored.
class VecPage : public Page {
    Q_OBJECT

public:
    explicit VecPage(PageHost* mainWindow);

    void addRow();
    void renumber();
    // The sum of the rows as they are now; failures go to the notes.
    void run();

    void onSettingsChanged() override;
    void onThemeChanged() override;

    struct Row {
        QLineEdit* angle;
        QLineEdit* length;
        QWidget* widget;
    };

    std::vector<Row> rows;
    QWidget* rowsBox;
    QVBoxLayout* rowsLayout;
    SheetView* notes;
    ResultArea* resultArea;

private:
    void removeRow(QWidget* widget);
    void showNotes(const std::string& html);

    PageHost* mainWindow;
    QPushButton* addButton = nullptr;
};

// Factory entry of the page id "vec".
Page* makeVecPage(PageHost* mainWindow);

} // namespace app
