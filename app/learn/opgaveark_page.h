#pragma once

#include <string>
#include <vector>

#include "learn/exercise.h"
#include "learn/worksheets/worksheet.h"
#include "sheet/sheet_view.h"
#include "widgets/page.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace app {

class PageHost;
class ResultArea;

// The page "opgaveark": a printable sheet of random exercises of one topic, with the facit
// on a page of its own at the back.
class OpgavearkPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit OpgavearkPage(PageHost* window);

    // Makes a new sheet of up to n distinct exercises.
    void make();
    // Shows the kept exercises again; nothing while there are none.
    void draw();
    // Reads the four choices and writes "ws_opt".
    void saveOptions();

    // "n" of "ws_opt": leading blanks and a sign allowed, reading stops at the first other
    // character; no digit reads as 0, a number too large for int as the default 10.
    static int readCount(const std::string& text);

    void onSettingsChanged() override;
    void onThemeChanged() override;

private:
    PageHost* mainWindow;
    fl::WorksheetOptions opts;
    QComboBox* topicBox = nullptr;
    QComboBox* countBox = nullptr;
    QComboBox* facitBox = nullptr;
    QCheckBox* spaceCheck = nullptr;
    QPushButton* facitButton = nullptr;
    ResultArea* resultArea = nullptr;
    std::vector<fl::Exercise> exercises;
    std::vector<SheetContent> sheets;
    std::string madeOn;
    bool madeWithComma = true; // the sheet's decimal sign, kept when the setting changes
    bool showFacit = false;
};

} // namespace app
