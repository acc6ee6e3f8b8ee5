// The inspector of the selected element with its edit buttons, and the source fields.

#include <span>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "circuit/circuit_edit.h"
#include "circuit/circuit_editor.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "circuit/kreds_page.h"
#include "circuit/working_circuit.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/page_dialogs.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// One row of the source fields. The key is the entry in the circuit's src map and the symbol is
// what the card shows; they may differ, as "R" and "R_tot" do, so neither can stand in for the
// other.
struct SourceField {
    const char* key;
    const char* symbol;
    const char* description;
    const char* unit;
};

// The order here is the order on the card, and fillSourceFields pairs fields with rows by index.
const SourceField kAcSources[] = {
    {"U", "U", "Kildespænding", "V"},
    {"f", "f", "Frekvens", "Hz"},
    {"I", "I", "Samlet strøm (kun hvis den er givet)", "A"},
    {"Z", "Z", "Samlet impedans (kun hvis den er givet)", "Ω"},
    {"P", "P", "Aktiv effekt (kun hvis den er givet)", "W"},
    {"cos", "cosphi",
     "Effektfaktor cos φ (kun hvis den er givet eller ønsket – fx 0,9 ved kompensering)", ""},
};

const SourceField kDcSources[] = {
    {"U", "U", "Kildespænding", "V"},
    {"I", "I", "Samlet strøm (kun hvis den er givet)", "A"},
    {"P", "P_tot", "Samlet effekt (kun hvis den er givet)", "W"},
    {"R", "R_tot", "Samlet modstand (kun hvis den er givet)", "Ω"},
};

// The span points into the static tables, so it stays valid after the return.
std::span<const SourceField> sourcesOf(bool ac) {
    if (ac)
        return kAcSources;
    return kDcSources;
}

// The result is HTML with the label already escaped. The root is tested before isGroup so that it
// gets its own wording instead of a group's name.
std::string selectedName(const fl::CNodePtr& node) {
    if (node->id == "root")
        return "hele kredsen";
    if (node->isGroup)
        return (node->kind == "P" ? "parallelgruppe " : "seriegruppe ") +
               fl::htmlEscape(node->label);
    return fl::symHtml(node->label) + " (" + fl::lower(kindName(node->kind)) + ")";
}

} // namespace

// The button keeps only its command and kind. What they act on is looked up at the click, from the
// circuit and selection current then.
void KredsPage::addEditButton(const QString& label, const std::string& command,
                              const std::string& kind, const char* cls, const QString& tooltip) {
    QPushButton* button = makeButton(label, toolRow);
    if (cls)
        setClass(button, cls);
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    toolRow->layout()->addWidget(button);
    // The strings are captured by value because the references passed in are gone by the time of a
    // click.
    connect(button, &QPushButton::clicked, this, [this, command, kind] {
        // Deleting the whole drawing is starting over, and asks as "Start forfra" does.
        const fl::Circuit& circuit = fl::currentCircuit();
        // Worked out before the edit, which changes the very children and selection it reads, and
        // used again after it to clear the result. A root without children does not count, so
        // deleting it asks nothing.
        const bool wholeDrawing = command == "del" && circuit.sel == "root" && circuit.root &&
                                  !circuit.root->children.empty();
        if (wholeDrawing && !askToStartOver(QStringLiteral("Slet")))
            return;
        if (command == "del" && !wholeDrawing && !mayDeleteGroup())
            return;
        std::string refused;
        // An exception becomes a refusal text, so both kinds of failure leave by the same path,
        // before anything is saved or rendered.
        try {
            refused = fl::applyEdit(command, kind);
        } catch (...) {
            refused = "Ændringen kunne ikke laves.";
        }
        if (!refused.empty()) {
            showEditRefusal(refused);
            return;
        }
        fl::saveCurrentCircuit();
        render();
        if (wholeDrawing)
            resultArea->clear(); // its sheet belonged to the drawing that is gone
    });
}

// True means the deletion may go on. No selection, a selection that is not found, a single
// component and a group without parts all pass without a question.
bool KredsPage::mayDeleteGroup() {
    fl::NodeAndParent found;
    const fl::Circuit& circuit = fl::currentCircuit();
    if (circuit.sel.empty() || !fl::findNode(circuit.sel, found) || !found.node->isGroup)
        return true;
    // Groups add 0 and other nodes 1, so a group that holds one resistor counts 1 and gets the
    // singular wording.
    int parts = 0;
    fl::forEachNode(found.node, [&parts](const fl::CNodePtr& n) { parts += n->isGroup ? 0 : 1; });
    if (parts == 0)
        return true;
    // A group goes with every part and value in it: one click should not take all that.
    return askYesNo(this, QStringLiteral("Slet gruppe"),
                    toQ("Vil du slette " + selectedName(found.node) + " med " +
                        std::to_string(parts) + (parts == 1 ? " komponent" : " komponenter") +
                        "? Værdierne, der er skrevet i " + (parts == 1 ? "den" : "dem") +
                        ", slettes også."),
                    Qt::PlainText);
}

// The colour is set at each refusal, so it follows the palette in use at that moment.
void KredsPage::showEditRefusal(const std::string& reason) {
    // Beside the buttons, where the student is looking; the next render takes it away.
    editNotice->setStyleSheet(toQ("color:" + fl::palette().bad));
    editNotice->setText(toQ(reason));
    editNotice->show();
}

// Empties the tool row and builds it again from the current selection, so it has to run after a
// change of selection or structure. A selected id that no longer exists is treated like no
// selection.
void KredsPage::buildInspector() {
    clearLayout(toolRow->layout());
    const fl::Circuit& circuit = fl::currentCircuit();
    fl::NodeAndParent found;
    if (circuit.sel.empty() || !fl::findNode(circuit.sel, found)) {
        // Alone in its row, it wraps rather than hold the card wider than a narrow page.
        auto* hint = new QLabel(
            QStringLiteral("Klik på en komponent i tegningen for at vælge den."), toolRow);
        hint->setWordWrap(true);
        toolRow->layout()->addWidget(hint);
        return;
    }
    const fl::CNodePtr& node = found.node;
    QLabel* chosen = makeLabel(toQ("Valgt: <b>" + selectedName(node) + "</b>"), toolRow);
    // One line: in the wrapping row a word-wrapped label would be squeezed to its first word.
    chosen->setWordWrap(false);
    toolRow->layout()->addWidget(chosen);

    const bool isRoot = node->id == "root";
    // An empty root has nothing to set a part parallel to, so it gets only the series buttons.
    const bool parallelOffered = !isRoot || !node->children.empty();
    // With a component directly under the root selected, alternating current gives 3 series, 3
    // parallel, 2 meter and 1 delete button, 9 in all; direct current gives 1 + 1 + 2 + 1 = 5.
    const std::vector<std::string> kinds =
        ac ? std::vector<std::string>{"R", "L", "C"} : std::vector<std::string>{"R"};
    for (const std::string& kind : kinds)
        addEditButton(toQ("+ " + kindName(kind) + " i serie"), "ser", kind, nullptr, {});
    if (parallelOffered)
        for (const std::string& kind : kinds)
            addEditButton(toQ("+ " + kindName(kind) + " parallelt"), "par", kind, nullptr, {});
    addEditButton(QStringLiteral("+ Amperemeter i serie"), "ser", "A", nullptr,
                  QStringLiteral("Måler strømmen – sættes i serie"));
    if (parallelOffered)
        addEditButton(QStringLiteral("+ Voltmeter parallelt"), "par", "V", nullptr,
                      QStringLiteral("Måler spændingen – sættes parallelt"));
    // For a node directly under the root this button is left out.
    if (found.parent && found.parent->id != "root")
        addEditButton(QStringLiteral("Vælg gruppen udenom"), "up", "", nullptr, {});
    addEditButton(QStringLiteral("Slet"), "del", "", "danger", {});
    // Level with the buttons beside it.
    chosen->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Item 0 is the label itself and item 1 the first button. Polishing applies the style before
    // the size hint is read; a button not shown yet could otherwise report the wrong height.
    if (QLayoutItem* first = toolRow->layout()->itemAt(1); first && first->widget()) {
        first->widget()->ensurePolished();
        chosen->setMinimumHeight(first->widget()->sizeHint().height());
    }
}

// Appends to sourceFields in table order, without clearing it first: a second call would add a
// second set and break the pairing by index.
void KredsPage::buildSourceFields() {
    for (const SourceField& f : sourcesOf(ac)) {
        ValueField* field =
            card->addField(QString::fromUtf8(f.symbol), f.description, f.unit, QString());
        sourceFields.push_back(field);
        const std::string key = f.key;
        connect(field, &ValueField::changed, this,
                [this, field, key] { sourceEdited(key, field->text()); });
        connect(field, &ValueField::enterPressed, this, &KredsPage::computeFromField);
    }
}

// Brings the fields in line with the circuit. A key missing from src shows as an empty field.
void KredsPage::fillSourceFields() {
    const auto& src = fl::currentCircuit().src;
    const std::span<const SourceField> keys = sourcesOf(ac);
    for (std::size_t i = 0; i < sourceFields.size() && i < keys.size(); ++i) {
        const auto it = src.find(keys[i].key);
        const QString text = it == src.end() ? QString() : toQ(it->second);
        // An unchanged field keeps its cursor; filling it is no edit of the student's.
        if (sourceFields[i]->text() == text)
            continue;
        // Without the blocker, a changed signal from setText would run sourceEdited, which stores
        // the text and may redraw the picture in the middle of the filling.
        const QSignalBlocker quiet(sourceFields[i]);
        sourceFields[i]->setText(text);
    }
}

// Takes the text as typed, without checking it. An emptied field leaves an empty string under its
// key rather than removing the entry; fillSourceFields shows both the same way.
void KredsPage::sourceEdited(const std::string& key, const QString& text) {
    fl::currentCircuit().src[key] = toStd(text);
    storeTyped();
    // The picture shows the source's voltage and frequency and the total current.
    if (key == "U" || key == "f" || key == "I")
        circuitView->refresh();
    // The check is queued, so several edits in one turn of the event loop compare the drawing with
    // the sheet once.
    markEarlierSheet();
}

} // namespace app
