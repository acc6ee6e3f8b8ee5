#include "tools/small/energi_page.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "tools/energi_solve.h"
#include "widgets/busy_button.h"
#include "widgets/card.h"
#include "widgets/page_host.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"
#include "widgets/wrapping_header.h"

namespace app {

namespace {

const char* const kComparison[][4] = {
    {"P1w", "Effekt før (fx gammel pære)", "W", "60"},
    {"P2w", "Effekt efter (fx LED)", "W", "8"},
    {"tt", "Brugstid pr. år", "h", "1500"},
    {"Inv", "Pris for det nye (investering)", "kr", "40"},
};

const std::vector<std::vector<std::string>> kDefaultRows = {
    {"Køleskab", "100", "24", "365"},
    {"LED-pære", "8", "5", "365"},
    {"Elradiator", "1000", "6", "120"},
};

// A stored row: up to four strings; anything missing or of another kind reads as empty.
std::vector<std::string> storedRow(const fl::JsonValue& row) {
    std::vector<std::string> texts(4);
    if (row.kind != fl::JsonValue::Array)
        return texts;
    for (std::size_t i = 0; i < 4 && i < row.arrayValue.size(); ++i)
        texts[i] = row.arrayValue[i].str();
    return texts;
}

fl::JsonValue stringArray(const std::vector<std::string>& texts) {
    fl::JsonValue out = fl::JsonValue::makeArray();
    for (const std::string& t : texts)
        out.arrayValue.emplace_back(t);
    return out;
}

} // namespace

Page* makeEnergiPage(PageHost* window) {
    return new EnergiPage(window);
}

EnergiPage::EnergiPage(PageHost* mainWindow) : Page(nullptr), window(mainWindow) {
    const fl::JsonValue stored = fl::storeGet("energi", fl::JsonValue());
    const fl::JsonValue& storedPrice = stored.member("pris");
    const fl::JsonValue& storedRows = stored.member("rows");
    const fl::JsonValue& storedCmp = stored.member("cmp");

    Card* card = addCard();
    card->addCrumb(QStringLiteral("Småværktøj · standardformler"));
    card->addHeading(QStringLiteral("Energi og pris"));
    card->addHint(QStringLiteral("Skriv apparaterne med effekt og brugstid. Elprisen svinger – "
                                 "skriv den pris, opgaven (eller elregningen) giver."));
    price = card->addField(QStringLiteral("k_el"), "Elpris", "kr/kWh", QString());
    price->setText(toQ(storedPrice.kind == fl::JsonValue::String ? storedPrice.stringValue
                                                                 : std::string("2,50")));

    card->addSection(QStringLiteral("Apparater"));
    table = new QTableWidget(0, 5, card);
    table->setHorizontalHeaderLabels({QStringLiteral("Apparat"), QStringLiteral("Effekt [W]"),
                                      QStringLiteral("Timer pr. dag"), QStringLiteral("Dage"),
                                      QString()});
    table->verticalHeader()->hide();
    // The cells are the stops: Tab goes through them and on to the button under the table,
    // instead of round the cells for ever.
    table->setFocusPolicy(Qt::NoFocus);
    table->setTabKeyNavigation(false);
    // The remove buttons' column fits them; the others share the rest, their headers wrapped.
    table->setHorizontalHeader(new WrappingHeader(table, {4}));
    card->vbox->addWidget(table);
    addButton = makeButton(QStringLiteral("+ Tilføj apparat"), card);
    card->vbox->addWidget(addButton, 0, Qt::AlignLeft);

    card->addSection(QStringLiteral("Sammenlign gammelt og nyt (besparelse)"));
    const bool cmpUsable =
        storedCmp.kind == fl::JsonValue::Array && storedCmp.arrayValue.size() == 4;
    for (std::size_t i = 0; i < 4; ++i) {
        ValueField* f = card->addField(QString::fromLatin1(kComparison[i][0]), kComparison[i][1],
                                       kComparison[i][2], QString());
        f->setText(toQ(cmpUsable ? storedCmp.arrayValue[i].str() : kComparison[i][3]));
        comparison.push_back(f);
    }
    QHBoxLayout* buttons = card->addButtonRow();
    QPushButton* compute = card->addButton(buttons, QStringLiteral("Beregn"), "primary");
    notesView = new SheetView(card);
    notesView->setMaximumHeight(100);
    notesView->hide();
    card->vbox->addWidget(notesView);
    result = new ResultArea(window, QStringLiteral("Energi og pris"), this);
    column->insertWidget(column->count() - 1, result, 1);
    // An empty area takes no room; it shows with the first result.
    result->hide();

    if (storedRows.kind == fl::JsonValue::Array && !storedRows.arrayValue.empty())
        for (const fl::JsonValue& row : storedRows.arrayValue)
            addRow(storedRow(row));
    else
        for (const auto& row : kDefaultRows)
            addRow(row);

    connect(addButton, &QPushButton::clicked, this, [this] { addRow({"", "", "", "365"}); });
    connect(compute, &QPushButton::clicked, this,
            [this, compute] { runBusy(compute, [this] { run(); }); });
    for (ValueField* f : card->fields())
        connect(f, &ValueField::enterPressed, this, &EnergiPage::run);
}

void EnergiPage::addRow(const std::vector<std::string>& texts) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int col = 0; col < 4; ++col) {
        auto* edit = new QLineEdit(table);
        edit->setFrame(false);
        if (std::size_t(col) < texts.size())
            edit->setText(toQ(texts[std::size_t(col)]));
        // A cell narrower than its text shows the start of it ("Køleskab", not "leskab").
        edit->setCursorPosition(0);
        connect(edit, &QLineEdit::returnPressed, this, &EnergiPage::run);
        // Typing removes a shown error at once, as in the value fields.
        connect(edit, &QLineEdit::textChanged, edit, [edit] {
            setClass(edit, "");
            repolish(edit);
        });
        table->setCellWidget(row, col, edit);
    }
    QPushButton* remove = makeButton(QStringLiteral("×"), table);
    connect(remove, &QPushButton::clicked, this, [this, remove] { removeRow(remove); });
    table->setCellWidget(row, 4, remove);
    static_cast<WrappingHeader*>(table->horizontalHeader())->fit();
    fitRows();
}

void EnergiPage::fitRows() {
    // Each row as high as its fields need at the text size now, so none is cut at the bottom.
    int height = table->verticalHeader()->minimumSectionSize();
    for (int row = 0; row < table->rowCount(); ++row)
        for (int col = 0; col < table->columnCount(); ++col)
            if (QWidget* cell = table->cellWidget(row, col)) {
                cell->ensurePolished();
                height = std::max(height, cell->sizeHint().height());
            }
    table->verticalHeader()->setDefaultSectionSize(height);
    // Grows with the rows, never shrinks: removing a row leaves the room it had.
    const int wanted = std::min(38 * table->rowCount() + 40, 400);
    table->setMinimumHeight(std::max(table->minimumHeight(), wanted));
}

void EnergiPage::removeRow(QPushButton* button) {
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->cellWidget(row, 4) != button)
            continue;
        // The focus goes to the same cell of the row below, else of the row above, else to
        // the add button, instead of staying with the page, from whose top Tab would start.
        int column = -1;
        const QWidget* focused = QApplication::focusWidget();
        for (int col = 0; col < table->columnCount() && focused; ++col)
            if (QWidget* cell = table->cellWidget(row, col);
                cell && (cell == focused || cell->isAncestorOf(focused)))
                column = col;
        table->removeRow(row);
        if (column < 0)
            return;
        if (table->rowCount() == 0) {
            passFocusTo(addButton);
            return;
        }
        QWidget* target = table->cellWidget(std::min(row, table->rowCount() - 1), column);
        passFocusTo(target);
        revealLater(target);
        return;
    }
}

void EnergiPage::run() {
    notesView->hide();
    markCells({});
    std::vector<fl::ApplianceRow> rows;
    fl::JsonValue rowArray = fl::JsonValue::makeArray();
    for (int row = 0; row < table->rowCount(); ++row) {
        fl::ApplianceRow texts;
        for (int col = 0; col < 4; ++col)
            if (auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, col)))
                texts[std::size_t(col)] = toStd(edit->text());
        rows.push_back(texts);
        rowArray.arrayValue.push_back(stringArray({texts.begin(), texts.end()}));
    }
    fl::SavingFields saving;
    for (std::size_t i = 0; i < 4; ++i)
        saving[i] = toStd(comparison[i]->text());
    const std::string priceText = toStd(price->text());

    fl::JsonValue stored = fl::JsonValue::makeObject();
    stored["pris"] = fl::JsonValue(priceText);
    stored["rows"] = rowArray;
    stored["cmp"] = stringArray({saving.begin(), saving.end()});
    fl::KeyValueStore::instance().set("energi", stored);

    auto outcome = std::make_shared<fl::ToolOut>();
    result->show();
    result->setProvider([outcome, priceText, rows, saving]() -> std::string {
        fl::ToolOut fresh;
        try {
            fl::energiSolve(fresh, priceText, rows, saving);
        } catch (const std::exception& e) {
            fresh = fl::ToolOut();
            fresh.message = fl::msgBox(fl::htmlEscape(e.what()), true);
        }
        *outcome = std::move(fresh);
        return outcome->ok ? outcome->html : std::string();
    });
    // Marked also on success: the cells that left their row out of the totals, and the
    // comparison's fields that left it out.
    markCells(outcome->fields);
    for (ValueField* f : comparison)
        f->setError(std::find(outcome->fields.begin(), outcome->fields.end(),
                              toStd(f->symbol)) != outcome->fields.end());
    if (outcome->ok) {
        scrollToLater(result);
        return;
    }
    result->clear();
    result->hide();
    notesView->setContent(buildSheet([message = outcome->message] { return message; }));
    notesView->show();
    revealLater(notesView);
}

void EnergiPage::markCells(const std::vector<std::string>& keys) {
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int col = 1; col < 4; ++col) {
            auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(row, col));
            if (!edit)
                continue;
            // The solver names a cell "h:2": the column's key and the row from 0.
            static const char* const columnKeys[] = {"", "P", "h", "d"};
            const std::string key = std::string(columnKeys[col]) + ":" + std::to_string(row);
            const bool bad = std::find(keys.begin(), keys.end(), key) != keys.end();
            setClass(edit, bad ? "err" : "");
            repolish(edit);
        }
    }
}

void EnergiPage::onSettingsChanged() {
    result->view()->refresh();
}

void EnergiPage::onThemeChanged() {
    result->view()->refresh();
    // The text size may have changed with the theme.
    fitRows();
}

} // namespace app
