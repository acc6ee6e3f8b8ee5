/*
 * Puts together the page where a circuit is drawn and keeps its widgets in step with the working
 * circuit from fl::currentCircuit(). The circuit mode is set first, in the constructor and in
 * onShown(), because the drawing that follows depends on it. Changes to the drawing end in
 * render(), which notes the focus, lets draw() refill the widgets and then puts the focus back.
 * Typed values are stored at once and written after a pause; hideEvent() and the destructor finish
 * a write that is still waiting. While another page is current, settings and theme changes only
 * set stale, which onShown() settles.
 */
#include "circuit/kreds_page.h"

#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "circuit/circuit_editor.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "circuit/working_circuit.h"
#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "solve/circuit_solve.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/route_links.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// Long enough to take a burst of keystrokes in one save, short enough that a value is on disk
// about as soon as the student looks up from the keyboard.
constexpr int kTypedSaveMs = 400;

} // namespace

KredsPage::KredsPage(PageHost* window, bool guide, bool ac)
    : Page(nullptr), mainWindow(window), guide(guide), ac(ac), typedSave(new QTimer(this)) {
    // Must come before the first render(), or the page could start on the circuit of the other
    // kind.
    fl::setCircuitMode(ac ? "ac" : "dc");
    typedSave->setSingleShot(true);
    typedSave->setInterval(kTypedSaveMs);
    connect(typedSave, &QTimer::timeout, this,
            [] { fl::KeyValueStore::instance().saveIfUnsaved(); });
    card = addCard();
    buildHeader();
    buildSavedRow();
    buildEditor();
    buildTable();
    buildButtons();

    // Named for the sheet it holds when one is made.
    resultArea = new ResultArea(mainWindow, QStringLiteral("Kredsløb"), inner);
    // Goes in just before the column's last item, which therefore stays below the result area.
    column->insertWidget(column->count() - 1, resultArea, 1);
    connect(resultArea->view(), &SheetView::action, this, &KredsPage::handleFix);
    // Shown only with a sheet: an empty view would leave a blank band under the card.
    resultArea->hide();
    // The largest circuits' sheets are laid out while the window keeps answering.
    resultArea->view()->setProperty("stepLongSheets", true);
    connect(resultArea->view(), &SheetView::contentChanged, this,
            [this] { resultArea->setVisible(!resultArea->view()->html().empty()); });
    connect(resultArea, &ResultArea::redoRequested, this, [this] {
        // The note's button goes with the mark; the keyboard carries on from the page's own.
        primaryButton->setFocus();
        // Repeats the kind of sheet the mark stands on: a task sheet is made again as a task
        // sheet, not turned into a solution.
        if (sheetIsTask)
            showTaskSheet();
        else
            runCompute();
    });

    // Filling the list can itself note an unreadable store, so tellKeptAside() has to come after
    // it. It also needs messagePanel, which buildButtons() makes.
    refreshSavedList();
    render();
    tellKeptAside();
}

void KredsPage::buildHeader() {
    card->addCrumb(ac ? QStringLiteral("Kredsløb – vekselstrøm")
                      : QStringLiteral("Kredsløb – jævnstrøm"));
    card->addHeading(
        (guide ? QStringLiteral("Kredsløb – fremgangsmåde") : QStringLiteral("Tegn et kredsløb")) +
        (ac ? QStringLiteral(", vekselstrøm") : QStringLiteral(", jævnstrøm")));
    card->addHint(
        guide ? QStringLiteral(
                    "Tegn kredsløbet og skriv de værdier, du kender, præcis som i \"Tegn et "
                    "kredsløb\". Tryk <b>Vis fremgangsmåden</b>, så får du ikke tallene, men de "
                    "formler, du skal bruge, i den rigtige rækkefølge – med forklaring af hvorfor "
                    "og hvordan. Så kan du regne opgaven selv.")
              : QStringLiteral(
                    "Klik på en komponent for at vælge den, og byg videre med knapperne under "
                    "tegningen. Udfyld de værdier, du kender, og lad resten stå tomme. Tryk "
                    "<b>Beregn</b>, så finder programmet selv de formler, der skal bruges, og "
                    "laver et regneark med alle udregninger og tegninger."));

    auto* row = new QWidget(card);
    auto* flow = new FlowLayout(row, 8, 6);
    QPushButton* whole = makeButton(QStringLiteral("Vælg hele kredsen"), row);
    QPushButton* afresh = makeButton(QStringLiteral("Start forfra"), row);
    flow->addWidget(whole);
    flow->addWidget(afresh);
    card->vbox->addWidget(row);
    connect(whole, &QPushButton::clicked, this, [this] { select("root"); });
    connect(afresh, &QPushButton::clicked, this, &KredsPage::startAfresh);
}

void KredsPage::buildEditor() {
    circuitView = new CircuitEditor(card);
    card->vbox->addWidget(circuitView);
    connect(circuitView, &CircuitEditor::selected, this,
            [this](const QString& id) { select(toStd(id)); });
    emptyHint = card->addHint(
        QStringLiteral("Kredsen er tom. Tryk \"Vælg hele kredsen\" og tilføj en komponent."));
    emptyHint->hide();

    // Keep a layout on this row: focusSpot() and atSpot() walk it by index and do not test it for
    // null.
    toolRow = new QWidget(card);
    auto* tools = new FlowLayout(toolRow, 6, 6);
    tools->setContentsMargins(0, 4, 0, 4);
    card->vbox->addWidget(toolRow);
    editNotice = new QLabel(card);
    editNotice->setObjectName(QStringLiteral("editNotice"));
    editNotice->setWordWrap(true);
    // Plain text, so that a reason containing "<" or "&" shows as written.
    editNotice->setTextFormat(Qt::PlainText);
    editNotice->hide();
    card->vbox->addWidget(editNotice);

    card->addSection(QStringLiteral("Kilden og hele kredsen"));
    buildSourceFields();
    card->endGrid();
}

void KredsPage::buildButtons() {
    // A wrapping row: with large text the four buttons do not fit beside each other.
    auto* row = new QWidget(card);
    auto* flow = new FlowLayout(row, 8, 6);
    auto add = [row, flow](const QString& text, const QString& tooltip) {
        QPushButton* button = makeButton(text, row);
        if (!tooltip.isEmpty())
            button->setToolTip(tooltip);
        flow->addWidget(button);
        return button;
    };
    primaryButton =
        add(guide ? QStringLiteral("Vis fremgangsmåden") : QStringLiteral("Beregn"), QString());
    setClass(primaryButton, "primary");
    connect(primaryButton, &QPushButton::clicked, this, &KredsPage::runCompute);
    QPushButton* task = add(QStringLiteral("Opgaveark"),
                            QStringLiteral("Tegningen og de opgivne værdier som opgave uden "
                                           "udregning – hent som PDF, og giv den til en kammerat"));
    connect(task, &QPushButton::clicked, this, &KredsPage::showTaskSheet);
    QPushButton* copy =
        add(QStringLiteral("Kopiér kredsløb"),
            QStringLiteral("Kopierer kredsløbet som tekst – til lærersiden (Opgaver "
                           "til klassen) eller til en kammerat, der sætter det ind "
                           "med \"Indsæt kredsløb\""));
    connect(copy, &QPushButton::clicked, this, &KredsPage::copyCircuit);
    QPushButton* paste = add(QStringLiteral("Indsæt kredsløb"),
                             QStringLiteral("Sætter et kredsløb ind, som er kopieret med \"Kopiér "
                                            "kredsløb\" – erstatter tegningen"));
    connect(paste, &QPushButton::clicked, this, &KredsPage::pasteCircuit);
    card->vbox->addWidget(row);

    messagePanel = new SheetView(card);
    messagePanel->setObjectName(QStringLiteral("kredsMessages"));
    messagePanel->setMaximumHeight(220);
    messagePanel->hide();
    card->vbox->addWidget(messagePanel);
    routeLinks(messagePanel, mainWindow);
    connect(messagePanel, &SheetView::action, this, &KredsPage::handleFix);
}

namespace {

// Where the keyboard focus stood among controls a redraw makes anew: a cell of the table by
// row and column, or a control of a row of buttons or fields by its place and its text.
struct FocusSpot {
    // Null when the focus was in neither the table nor one of the rows; atSpot() then finds
    // nothing and render() leaves the focus alone.
    QWidget* holder = nullptr;
    // The table row, or for a row of controls the index of the item in its layout.
    int row = -1;
    // Stays -1 outside the table.
    int column = -1;
    // Set only for buttons. It finds a button again when others before it have come or gone.
    QString text;
};

// Has to run before the redraw, while the focused control still exists. The result holds places
// and text and no pointer to the control itself, so it stays usable once that control is deleted.
FocusSpot focusSpot(QTableWidget* table, std::initializer_list<QWidget*> rows) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !focused->isVisible())
        return {};
    // Cell widgets are children of the table's viewport. The focus may sit on a child inside a
    // cell widget, hence the ancestor test for each cell.
    if (table->viewport()->isAncestorOf(focused)) {
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                if (QWidget* cell = table->cellWidget(r, c);
                    cell && (cell == focused || cell->isAncestorOf(focused)))
                    return {table, r, c, {}};
        return {};
    }
    for (QWidget* holder : rows) {
        if (!holder->isAncestorOf(focused))
            continue;
        QLayout* layout = holder->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* w = layout->itemAt(i)->widget();
                w && (w == focused || w->isAncestorOf(focused))) {
                auto* button = qobject_cast<QPushButton*>(w);
                return {holder, i, -1, button ? button->text() : QString()};
            }
    }
    return {};
}

// The control of the redrawn holder that stands where spot stood: the same cell, else the
// nearest cell to its left or in the row above; the button with the same text, else the
// control at the same place or the last one.
QWidget* atSpot(const FocusSpot& spot, QTableWidget* table) {
    if (!spot.holder)
        return nullptr;
    if (spot.holder == table) {
        // With the focus at row 4, column 2 and only 3 rows left, r starts at 2. That is not the
        // old row, so the search begins at its last column and goes left, then up. Had row 4
        // survived, it would begin at column 2. An empty table starts at -1 and skips the loop.
        for (int r = std::min(spot.row, table->rowCount() - 1); r >= 0; --r)
            for (int c = r == spot.row ? spot.column : table->columnCount() - 1; c >= 0; --c)
                if (QWidget* cell = table->cellWidget(r, c))
                    return cell;
        return nullptr;
    }
    // Buttons removed through clearLayout() remain children of the holder until the event loop
    // deletes them. They are hidden at once, so the isHidden() test keeps the focus off a button
    // about to vanish.
    if (!spot.text.isEmpty())
        for (auto* button : spot.holder->findChildren<QPushButton*>())
            if (button->text() == spot.text && !button->isHidden() && button->isEnabled())
                return button;
    QLayout* layout = spot.holder->layout();
    // An old place 5 among 3 remaining items starts at 2 and walks back to 0; an empty layout
    // gives -1 and falls through to null.
    for (int i = std::min(spot.row, layout->count() - 1); i >= 0; --i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (!w || !w->isEnabled())
            continue;
        // Labels and other items that Tab does not stop at are passed over; for a container, the
        // first Tab stop inside it is taken.
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
        for (auto* inside : w->findChildren<QWidget*>())
            if (inside->focusPolicy() & Qt::TabFocus)
                return inside;
    }
    return nullptr;
}

} // namespace

void KredsPage::render() {
    // The controls under the focus are made anew: the focus goes to their successors, not to
    // the top of the page or nowhere.
    const FocusSpot spot = focusSpot(table, {toolRow});
    draw();
    QWidget* target = atSpot(spot, table);
    // Nothing left where it stood (the edit buttons go with the deleted part): the next
    // controls below, the source's fields, else the table's first cell.
    if (!target && spot.holder == toolRow && !sourceFields.empty())
        target = sourceFields.front()->edit;
    // Row 0 is searched from its right end. If the spot was in the table, atSpot() has already
    // searched there, so it is not asked again.
    if (!target && spot.holder && spot.holder != table)
        target = atSpot({table, 0, table->columnCount() - 1, {}}, table);
    if (target) {
        // A control just made may still be waiting for its layout to show it. Showing it now lets
        // the focus move at once; under a hidden parent it is left as it is.
        if (!target->isVisible() && target->parentWidget() && target->parentWidget()->isVisible())
            target->show();
        // With this reason a QLineEdit does not select its whole text, as it would on a Tab, so
        // the next key does not overwrite the value.
        target->setFocus(Qt::OtherFocusReason);
    }
}

void KredsPage::draw() {
    fl::Circuit& circuit = fl::currentCircuit();
    circuitView->refresh();
    // A circuit without a root counts as empty too, so the hint replaces the picture in both
    // cases.
    const bool empty = !circuit.root || circuit.root->children.empty();
    circuitView->setVisible(!empty);
    emptyHint->setVisible(empty);
    // Each redraw wipes the notice, so a refusal must be shown after render(), not before it.
    editNotice->hide();
    buildInspector();
    fillSourceFields();
    rebuildTable();
    markEarlierSheet();
}

void KredsPage::clearLayout(QLayout* layout) {
    // takeAt() hands over the item but not its widget, so the two are disposed of separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, since the call may come from a signal of one of
            // these very widgets. Until then the widget would still be seen if it were not hidden.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

void KredsPage::select(const std::string& id) {
    fl::currentCircuit().sel = id;
    render();
}

bool KredsPage::askToStartOver(const QString& title) {
    return askYesNo(this, title, QStringLiteral("Vil du slette tegningen og starte forfra?"));
}

void KredsPage::startAfresh() {
    if (!askToStartOver(QStringLiteral("Start forfra")))
        return;
    fl::Circuit fresh = fl::newCircuit();
    // Set before the circuit becomes current, so that the new drawing is of this page's kind.
    fresh.mode = ac ? "ac" : "dc";
    fl::setCurrentCircuit(fresh);
    fl::saveCurrentCircuit();
    circuitView->startOver();
    render();
    resultArea->clear();
    // Whatever the panel said was about the drawing that is gone.
    messagePanel->hide();
}

// The text in what goes into the box as markup, so callers must pass it ready for HTML; only the
// store name is escaped here.
void KredsPage::noteKeptAside(const std::string& what, const std::string& storeName) {
    keptAside.push_back(fl::msgBox(what +
                                       " Den gamle er ikke slettet, men lagt til side i dine "
                                       "data under navnet \"" +
                                       fl::htmlEscape(storeName) + "\".",
                                   true));
}

void KredsPage::tellKeptAside() {
    // The drawing first: it is what the page shows.
    std::vector<std::string> boxes;
    // Moves out the boxes noted earlier so that the drawing's come first: with the saved list's
    // box waiting and one drawing set aside, the order becomes drawing, list.
    boxes.swap(keptAside);
    for (const std::string& name : fl::takeSetAsideCircuits())
        noteKeptAside("Den gemte tegning kunne ikke læses, så der er startet en ny.", name);
    keptAside.insert(keptAside.end(), boxes.begin(), boxes.end());
    // Leaves the panel untouched, so a message already on show survives a return to the page.
    if (keptAside.empty())
        return;
    fillMessage(fl::join(keptAside, ""));
    // Emptied so that the next onShown() does not tell the same thing again.
    keptAside.clear();
    showMessage();
}

KredsPage::~KredsPage() {
    // An active timer means typed values not yet written. The timer is a child of the page and is
    // deleted only after this body has run.
    if (typedSave->isActive())
        fl::KeyValueStore::instance().saveIfUnsaved();
}

void KredsPage::hideEvent(QHideEvent* event) {
    Page::hideEvent(event);
    if (typedSave->isActive()) {
        // Stopped first, so that the timer does not fire later for a save already made here.
        typedSave->stop();
        fl::KeyValueStore::instance().saveIfUnsaved();
    }
}

void KredsPage::storeTyped() {
    fl::storeCurrentCircuit();
    // Starting a running timer begins the wait again: keys at 0, 300 and 600 ms give one save, at
    // about 1000 ms.
    typedSave->start();
}

bool KredsPage::isCurrentPage() const {
    return mainWindow->cachedPage(mainWindow->currentPageId()) == this;
}

void KredsPage::onShown() {
    // The page of the other kind may have set its own mode meanwhile, so this comes before
    // anything is drawn.
    fl::setCircuitMode(ac ? "ac" : "dc");
    refreshSavedList();
    render();
    tellKeptAside();
    // render() has already brought the drawing and table up to date; only the sheet is left to
    // catch up.
    if (stale) {
        stale = false;
        resultArea->view()->refresh();
    }
}

void KredsPage::onSettingsChanged() {
    // A hidden page would draw the other kind's circuit; it catches up when shown.
    if (!isCurrentPage()) {
        stale = true;
        return;
    }
    render();
    resultArea->view()->refresh();
}

void KredsPage::onThemeChanged() {
    if (!isCurrentPage()) {
        stale = true;
        return;
    }
    // No render() here: the controls are not made anew, so the focus and a half-typed value stay
    // where they are.
    circuitView->refresh();
    recolourTable();
    // Its colour is written into its own style sheet and would otherwise keep the old palette's
    // value. isHidden() asks about the label itself, whatever its parents are doing.
    if (!editNotice->isHidden())
        editNotice->setStyleSheet(toQ("color:" + fl::palette().bad));
    // After the restyle has been handled: the window answers in between.
    resultArea->view()->recolourSoon();
}

void KredsPage::onSettingsAndThemeChanged() {
    // The full redraw picks up the colours as well; running onThemeChanged() too would do that
    // work twice.
    onSettingsChanged();
}

// Asks nothing itself: callers settle mayReplace() first, and the circuit must be of this page's
// kind.
void KredsPage::takeCircuit(const fl::Circuit& circuit) {
    fl::setCurrentCircuit(circuit);
    fl::saveCurrentCircuit();
    circuitView->startOver();
    render();
    resultArea->clear();
    messagePanel->hide();
}

bool KredsPage::mayReplace(const fl::Circuit& drawing, const fl::Circuit& incoming,
                           const QString& title, const std::string& elsewhere) {
    // No question when nothing would be lost: the drawing is not worth keeping, or the incoming
    // one is the same.
    if (!worthKeeping(drawing) || sameDrawing(drawing, incoming))
        return true;
    if (elsewhere.empty())
        return askYesNo(this, title,
                        QStringLiteral("Tegningen bliver erstattet, og det, du har tegnet nu, går "
                                       "tabt, hvis du ikke har gemt det. Vil du fortsætte?"));
    // Taken from the incoming circuit, not from this page's ac, because the question is about the
    // other page.
    const bool acKind = incoming.mode == "ac";
    return askYesNo(
        this, title,
        toQ(std::string("Det er et ") + (acKind ? "vekselstrøms" : "jævnstrøms") +
            "kredsløb, så det sættes ind på siden \"" + fl::circuitPagePlace(elsewhere) +
            "\". Tegningen på den side bliver erstattet, og det, du har tegnet dér, går tabt, "
            "hvis du ikke har gemt det. Vil du fortsætte?"),
        Qt::PlainText);
}

// "kredsguideac" contains "guide" and ends in "ac", so both flags are true; "kreds" gives false
// for both. The length test keeps size() - 2 from wrapping round on an id shorter than two
// characters. The page is made without a parent, so the caller must see to its ownership.
Page* makeKredsPage(const std::string& id, PageHost* window) {
    return new KredsPage(window, id.find("guide") != std::string::npos,
                         id.size() >= 2 && id.compare(id.size() - 2, 2, "ac") == 0);
}

} // namespace app
