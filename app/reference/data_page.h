#pragma once

#include <functional>
#include <string>

#include <QString>

#include "widgets/page.h"

class QLabel;

namespace app {

class PageHost;
class SheetView;

// The page "minedata": a summary of what is stored, export of the whole store document to a
// file and import of such a file (which replaces everything and restarts the program), and
// the consent to anonymous statistics ("telemetry").
class DataPage : public Page {
    Q_OBJECT

public:
    static Page* create(PageHost* window);
    explicit DataPage(PageHost* window);

    void draw();
    // Six count tiles: answers, exams, cards practised and learnt, components, stored values.
    static std::string summary();
    void exportData();
    void importData();
    void showNotice(const QString& text, bool error);

    void onShown() override;

    QLabel* noticeLabel() const { return notice; }
    SheetView* summaryView() const { return summaryBox; }

    // Larger files are refused before they are read.
    static constexpr qint64 maxImportBytes = 64LL * 1024 * 1024;
    // How much of a file is read first to tell whether it can be a data file at all.
    static constexpr qint64 headBytes = 4096;
    // Starts a new run of the program that takes over the data folder once this one has let
    // go of it; false when it could not be started. Tests replace it.
    static std::function<bool()> startNewRun;

private:
    PageHost* window;
    SheetView* summaryBox = nullptr;
    QLabel* notice = nullptr;
};

} // namespace app
