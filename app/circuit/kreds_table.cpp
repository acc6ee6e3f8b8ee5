// The component table: one row per group, component and meter, with cell editors bound to a
// node id and a value key.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "circuit/circuit_editor.h"
#include "circuit/circuit_givens.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_store.h"
#include "circuit/kreds_page.h"
#include "circuit/working_circuit.h"
#include "core/number_reading.h"
#include "core/palette.h"
#include "core/text_util.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/label_scripts.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrapping_header.h"

namespace app {

namespace {

std::string* valueText(fl::CNode& node, const std::string& key) {
    if (key == "v")
        return &node.value;
    if (key == "r")
        return &node.ownR;
    if (key == "U")
        return &node.givenU;
    if (key == "I")
        return &node.givenI;
    if (key == "P")
        return &node.givenP;
    return &node.givenR;
}

// The unit a cell's value is typed in, so "4,7 kΩ", "100 µF" and "230 V" read as drawn.
std::string cellUnit(const fl::CNode& node, const std::string& key) {
    if (key == "v") {
        const auto unit = fl::kindUnits().find(node.kind);
        return unit == fl::kindUnits().end() ? "" : unit->second;
    }
    return key == "U" ? "V" : key == "I" ? "A" : key == "P" ? "W" : "\u03a9";
}

bool readable(const fl::CNode& node, const std::string& key, const std::string& text) {
    const std::string t = fl::trim(text);
    if (t.empty() || (key == "r" && t == "?") || !fl::parseSameAsRef(t).empty())
        return true;
    return std::isfinite(fl::parseNumberIn(t, cellUnit(node, key)));
}

// Readable, and a number its quantity can have: the solve refuses a resistance of 0 or below.
// "=R1" stands only for a component's value or a coil's own resistance.
bool acceptable(const fl::CNodePtr& node, const std::string& key) {
    const std::string& text = *valueText(*node, key);
    const bool component = !node->isGroup && node->kind != "A" && node->kind != "V";
    if (!fl::parseSameAsRef(text).empty() && !(component && key == "v") &&
        !(node->kind == "L" && key == "r"))
        return false;
    return readable(*node, key, text) &&
           fl::typedRangeProblem(node, key, fl::currentCircuit().mode == "ac").empty();
}

QTableWidgetItem* fixedItem(const QString& text, bool centred) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

bool isMeterKind(const std::string& kind) {
    return kind == "A" || kind == "V";
}

// The selected node's name in the table.
QString selectedNameStyle() {
    return toQ("font-weight:bold;color:" + fl::palette().accent);
}

// A cell whose text cannot be used.
QString badCellStyle() {
    return toQ("border:1px solid " + fl::palette().bad);
}

} // namespace

void KredsPage::buildTable() {
    card->addSection(QStringLiteral("Komponenter og grupper"));
    card->addHint(
        (ac ? QStringLiteral("Værdien er modstanden (Ω), induktansen (H) eller kapaciteten (F).")
            : QStringLiteral("Værdien er modstanden (Ω).")) +
        QStringLiteral(
            " U, I og P er kun til, hvis opgaven fortæller dig dem. Lad felter stå "
            "tomme, hvis du ikke kender dem. Er to komponenter ens (fx \"R₁ = R₂\"), så "
            "skriv <b>=R1</b> i feltet for R₂. Programmet skal have lige så mange kendte "
            "værdier, som der er ukendte."));
    table = new QTableWidget(card);
    table->setObjectName(QStringLiteral("components"));
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Tab goes on from the last cell to the buttons under the table instead of round it.
    table->setTabKeyNavigation(false);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // In a narrow card the table scrolls sideways; by pixels, as its columns differ in width.
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Name and kind fit their contents; the columns to type in share the room left.
    table->setHorizontalHeader(new WrappingHeader(table, {0, 1}));
    table->horizontalHeader()->setMinimumSectionSize(60);
    card->vbox->addWidget(table);
    tableHint = new QLabel(card);
    tableHint->setWordWrap(true);
    tableHint->setTextFormat(Qt::RichText);
    setClass(tableHint, "crumb");
    tableHint->hide();
    card->vbox->addWidget(tableHint);
}

void KredsPage::rebuildTable() {
    const fl::Circuit& circuit = fl::currentCircuit();
    // The same circuit shows the same cells: a page opened again or a text-size switch keeps
    // them, and only rows and columns fit the fonts the style gave them.
    std::string shows = fl::circuitToJson(circuit).dump(0);
    fl::forEachNode(circuit.root, [&](const fl::CNodePtr& n) { shows += '\x1f' + n->label; });
    if (shows == tableShows) {
        if (std::exchange(tableScale, textScale()) != textScale()) {
            static_cast<WrappingHeader*>(table->horizontalHeader())->fit();
            table->resizeRowsToContents();
        }
        return;
    }
    tableShows = std::move(shows);
    tableScale = textScale();
    const bool acMode = circuit.mode == "ac";
    std::vector<fl::CNodePtr> nodes;
    fl::forEachNode(circuit.root, [&](const fl::CNodePtr& n) {
        if (n != circuit.root)
            nodes.push_back(n);
    });
    const bool meter = std::any_of(nodes.begin(), nodes.end(),
                                   [](const fl::CNodePtr& n) { return isMeterKind(n->kind); });
    const bool ownColumn = acMode || meter;

    QStringList headers = {QStringLiteral("Navn"), QStringLiteral("Type"),
                           meter ? QStringLiteral("Værdi / måler viser") : QStringLiteral("Værdi")};
    if (ownColumn)
        headers << (acMode ? QStringLiteral("Egen R [Ω]") : QStringLiteral("Målerens indre R [Ω]"));
    headers << QStringLiteral("Kendt U [V]") << QStringLiteral("Kendt I [A]");
    if (!acMode)
        headers << QStringLiteral("Kendt P [W]");

    table->clear();
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(static_cast<int>(nodes.size()));

    const QString dash = QStringLiteral("—");
    for (int row = 0; row < static_cast<int>(nodes.size()); ++row) {
        const fl::CNodePtr& node = nodes[static_cast<std::size_t>(row)];
        const std::string id = node->id;
        auto* name = new QPushButton(toQ(node->label), table);
        setClass(name, "linkbtn");
        name->setFont(mathFont(11));
        name->setCursor(Qt::PointingHandCursor);
        if (id == circuit.sel)
            name->setStyleSheet(selectedNameStyle());
        connect(name, &QPushButton::clicked, this, [this, id] {
            select(id);
            // The chosen part's building buttons come above, and the table moves down with
            // its new name button, which has the keys: it shows whole, below the buttons
            // where they fit in the view together.
            if (QWidget* focused = QApplication::focusWidget();
                focused && table->isAncestorOf(focused))
                revealLater(toolRow, focused);
        });
        table->setCellWidget(row, 0, name);
        table->setItem(row, 1, fixedItem(toQ(kindName(node->kind)), false));

        int col = 2;
        const bool component = !node->isGroup && !isMeterKind(node->kind);
        const bool isMeter = !node->isGroup && isMeterKind(node->kind);
        auto dashCell = [&](int c) { table->setItem(row, c, fixedItem(dash, true)); };
        // Value column.
        if (component) {
            const auto& units = fl::kindUnits();
            const auto unit = units.find(node->kind);
            addCellEditor(row, col, id, "v", unit == units.end() ? QString() : toQ(unit->second));
        } else if (isMeter) {
            addCellEditor(row, col, id, "v", toQ("viser (kendt) [" + node->kind + "]"));
        } else if (!acMode) {
            addCellEditor(row, col, id, "R", QStringLiteral("R [Ω]"));
        } else {
            dashCell(col);
        }
        ++col;
        if (ownColumn) {
            if (isMeter || (component && acMode && node->kind == "L"))
                addCellEditor(row, col, id, "r", QStringLiteral("tom = ideel"));
            else
                dashCell(col);
            ++col;
        }
        const bool known = component || (node->isGroup && !acMode);
        for (const char* key : {"U", "I"}) {
            if (known)
                addCellEditor(row, col, id, key, QString());
            else
                dashCell(col);
            ++col;
        }
        if (!acMode) {
            if (known)
                addCellEditor(row, col, id, "P", QString());
            else
                dashCell(col);
        }
    }
    // Name and kind take what they need, so the columns to type in get the room for their
    // headers and placeholders.
    static_cast<WrappingHeader*>(table->horizontalHeader())->fit();
    table->resizeRowsToContents();
    table->setMinimumHeight(std::min(static_cast<int>(nodes.size()) * 38 + 40, 600));

    std::string hint;
    if (meter)
        hint = "Målere er ideelle, hvis \"indre R\" står tomt (amperemeteret har ingen modstand, "
               "voltmeteret trækker ingen strøm). Skriv hvad måleren viser, hvis opgaven fortæller "
               "det – så kan programmet regne baglæns ud fra det. ";
    if (acMode)
        hint +=
            "En rigtig spole har både reaktans X<sub>L</sub> og en ohmsk modstand (tab i "
            "kobbertråden). Skriv spolens egen modstand i kolonnen \"Egen R\" – lad den stå tom "
            "for en ideel spole, eller skriv <b>?</b> hvis den er ukendt og skal findes.";
    setLabelText(tableHint, toQ(hint));
    tableHint->setVisible(!hint.empty());
}

void KredsPage::addCellEditor(int row, int column, const std::string& nodeId,
                              const std::string& key, const QString& placeholder) {
    auto* editor = new QLineEdit(table);
    editor->setFrame(false);
    editor->setPlaceholderText(placeholder);
    fl::NodeAndParent found;
    if (fl::findNode(nodeId, found)) {
        editor->setText(toQ(*valueText(*found.node, key)));
        // A narrow cell shows how the value begins, not "0 mH" of "100 mH".
        editor->setCursorPosition(0);
        if (!acceptable(found.node, key))
            editor->setStyleSheet(badCellStyle());
    }
    connect(editor, &QLineEdit::textChanged, this,
            [this, editor, nodeId, key](const QString& t) { cellEdited(editor, nodeId, key, t); });
    connect(editor, &QLineEdit::returnPressed, this, &KredsPage::computeFromField);
    table->setCellWidget(row, column, editor);
}

void KredsPage::cellEdited(QWidget* editor, const std::string& nodeId, const std::string& key,
                           const QString& text) {
    // Looked up per edit: opening or pasting gives the working circuit a new tree.
    fl::NodeAndParent found;
    if (!fl::findNode(nodeId, found))
        return;
    const std::string typed = toStd(text);
    *valueText(*found.node, key) = typed;
    // Setting a style sheet polishes the editor again, even the same one.
    const QString style = acceptable(found.node, key) ? QString() : badCellStyle();
    if (editor->styleSheet() != style)
        editor->setStyleSheet(style);
    storeTyped();
    if (key == "v" || key == "r")
        circuitView->refresh();
    markEarlierSheet();
}

void KredsPage::recolourTable() {
    // Only the marked cells carry colours of their own; the style sheet gives the rest theirs.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            QWidget* cell = table->cellWidget(row, column);
            if (!cell || cell->styleSheet().isEmpty())
                continue;
            if (qobject_cast<QPushButton*>(cell))
                cell->setStyleSheet(selectedNameStyle());
            else if (qobject_cast<QLineEdit*>(cell))
                cell->setStyleSheet(badCellStyle());
        }
}

} // namespace app
