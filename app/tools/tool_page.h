#pragma once

#include <QString>

#include "tools/tool_out.h"
#include "widgets/page.h"

namespace app {

class Card;
class PageHost;
class ResultArea;
class SheetView;

// What a calculation that threw shows in its notes: the advice to check the values, and the
// exception's text small beside it.
std::string calculationErrorBox(const std::string& what);

// The frame of a page's live figure in the current palette; called again before each redraw.
// The figure is no Tab stop.
void styleFigureView(SheetView* view);

// Base of the form calculators: a form card with crumb, heading, hint, the page's fields,
// buttons and a notes sheet, and a result area below. A subclass builds its fields, calls
// addButtons once and supplies calculate.
class ToolPage : public Page {
    Q_OBJECT

public:
    ToolPage(PageHost* mainWindow, const QString& crumb, const QString& heading,
             const QString& hint, const QString& resultTitle);

    // One calculation: the result into the result area and its values into the results list,
    // or the failure message into the notes.
    void run();

    void onShown() override;
    void onSettingsChanged() override;
    void onThemeChanged() override;

    // Reads the form and returns the solver's record; failures come back with ok false.
    virtual fl::ToolOut calculate() = 0;
    virtual void onCleared() {}
    virtual void fillExample() {}

protected:
    // The button row, the notes and the result area; Enter in the fields that exist now runs.
    void addButtons(const QString& primary, bool withClear, const QString& third);
    virtual void live() {}

    PageHost* mainWindow;
    Card* form;
    ResultArea* resultArea;
    SheetView* notes = nullptr;

private:
    void showNotes(const std::string& html);
    void clearForm();

    bool keepScroll = false; // a run for a changed choice leaves the page where it is
};

} // namespace app
