#pragma once

#include <string>
#include <vector>

#include <QString>

#include "widgets/page.h"

class QComboBox;
class QTimer;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;
class QLayout;

namespace fl {
struct Circuit;
}

namespace app {

class Card;
class CircuitEditor;
class PageHost;
class ResultArea;
class SheetView;
class ValueField;

// The circuit builder on the one working circuit: draw with edit buttons, type what the task
// gives, and compute the worked solution ("kreds", "kredsac") or the method ("kredsguide",
// "kredsguideac"). Saved circuits and the clipboard move drawings in and out.
class KredsPage : public Page {
    Q_OBJECT

public:
    KredsPage(PageHost* window, bool guide, bool ac);
    // What was typed and not written yet is saved before the page goes.
    ~KredsPage() override;

    void onShown() override;
    void onSettingsChanged() override;
    // Colours only: the picture, the table's marks and the sheet take the new ones in place.
    void onThemeChanged() override;
    // A text size: everything laid out once in the new size and colours.
    void onSettingsAndThemeChanged() override;

    // The notice for a circuit whose page the teacher has switched off.
    static std::string lockNotice(bool ac);

private:
    // Construction, in the order the card shows them.
    void buildHeader();
    void buildSavedRow();
    void buildEditor();
    void buildTable();
    void buildButtons();

    // Rebuilds everything that shows the working circuit, keeping the keyboard focus on the
    // control that stands where the focused one stood.
    void render();
    void draw();
    void buildInspector();
    // The source's fields, made once in the card's form so that they line up with and wrap
    // as every other form does; filled from the working circuit on each redraw.
    void buildSourceFields();
    void fillSourceFields();
    void rebuildTable();
    void recolourTable();
    void addEditButton(const QString& label, const std::string& command, const std::string& kind,
                       const char* cls, const QString& tooltip);
    void showEditRefusal(const std::string& reason);
    // Asks before the selected group goes with the parts in it; true for anything else.
    bool mayDeleteGroup();
    void addCellEditor(int row, int column, const std::string& nodeId, const std::string& key,
                       const QString& placeholder);
    void cellEdited(QWidget* editor, const std::string& nodeId, const std::string& key,
                    const QString& text);
    void sourceEdited(const std::string& key, const QString& text);
    void select(const std::string& id);
    void startAfresh();
    // The one question before the whole drawing goes, whichever button takes it.
    bool askToStartOver(const QString& title);
    static void clearLayout(QLayout* layout);

    // Computing, fix links and the other variant.
    void runCompute();
    // Enter in a value field: computes, and the keys go to the sheet the page glides to, as
    // they do from Beregn, rather than staying in the field above the view.
    void computeFromField();
    void compute();
    void showTaskSheet();
    // Shows the hidden result area in its place before a sheet is laid out in it.
    void placeResultArea();
    // Marks the sheet on show as the earlier drawing's while the drawing differs from the one it
    // was made for; lifts the mark when the drawing is that one again. Asked when the events in
    // hand are done: many changes in one turn ask once, and a compute in that turn leaves no mark.
    void markEarlierSheet();
    void checkEarlierSheet();
    void handleFix(const QString& href);
    bool openElsewhere(const fl::Circuit& circuit, const QString& title);
    void showMessage();
    void fillMessage(const std::string& html);
    // A refusal of the drawing as it is now: it goes once the drawing or a value changes.
    void showRefusal(const std::string& html);
    bool isCurrentPage() const;
    // A value typed in a cell or a source field: stored at once, written to the file once the
    // typing pauses (and when the page is left), so that no keystroke waits for the disk.
    void storeTyped();
    // Stored texts that could not be read and were put aside: noted as they are found, then
    // told once in the message panel.
    void noteKeptAside(const std::string& what, const std::string& storeName);
    void tellKeptAside();
    // Asks before a drawing worth keeping is replaced by another one: this page's, or the one
    // on the page elsewhere names (a page id), which the question then names.
    bool mayReplace(const fl::Circuit& drawing, const fl::Circuit& incoming, const QString& title,
                    const std::string& elsewhere = {});
    // Makes a circuit of this page's kind the drawing: stored, drawn, result and panel cleared.
    void takeCircuit(const fl::Circuit& circuit);

    // Saved circuits.
    void keepUnreadableSavedList();
    void refreshSavedList();
    void drawSavedPreview();
    void saveCircuit();
    void openSaved();
    void renameSaved();
    void deleteSaved();

    // Clipboard.
    void copyCircuit();
    void pasteCircuit();

    PageHost* mainWindow;
    bool guide;
    bool ac;
    bool stale = false;                 // settings or theme changed while hidden
    std::vector<std::string> keptAside; // message boxes not yet shown
    std::string sheetDrawing;           // what the sheet on show was made for (drawingText)
    bool sheetIsTask = false;           // that sheet is the task sheet
    std::string refusedDrawing;         // what a refusal on show was for; empty for other messages
    bool sheetCheckQueued = false;
    Card* card = nullptr;
    CircuitEditor* circuitView = nullptr;
    QLabel* emptyHint = nullptr;
    QWidget* toolRow = nullptr;
    QLabel* editNotice = nullptr; // why the last edit button changed nothing
    std::vector<ValueField*> sourceFields;
    QTableWidget* table = nullptr;
    std::string tableShows;  // the circuit the table's cells were made for
    double tableScale = 1.0; // the text size its rows and columns were fitted to
    QLabel* tableHint = nullptr;
    QPushButton* primaryButton = nullptr;
    SheetView* messagePanel = nullptr;
    ResultArea* resultArea = nullptr;
    QComboBox* savedList = nullptr;
    SheetView* previewView = nullptr;
    QTimer* typedSave = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
};

// The page of a circuit page id ("kreds", "kredsguide", "kredsac", "kredsguideac").
Page* makeKredsPage(const std::string& id, PageHost* window);

} // namespace app
