/*
 * Keeps a growing and shrinking list of input rows and sums them through vecSolve(). The button
 * and the Enter key both lead to run(), which copies the texts, sets a provider on the result area
 * and then branches on the record that provider filled in. Success passes the values on to the
 * results list; failure hides the area, marks the fields named in the record and shows the message
 * in the notes. The rows vector is the shared state: its order gives the labels, the solver's
 * input and the meaning of the error keys.
 */
#include "tools/vec_page.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "tools/tool_page.h"
#include "tools/vec_solve.h"
#include "widgets/busy_button.h"
#include "widgets/card.h"
#include "widgets/label_scripts.h"
#include "widgets/page_host.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

QString rowLabel(std::size_t n) {
    return QStringLiteral("<i>v</i><sub>%1</sub>").arg(n);
}

// The style is applied anew after the class changes, since Qt does not restyle a widget for a
// changed property by itself.
void markError(QLineEdit* edit, bool on) {
    setClass(edit, on ? "err" : "");
    repolish(edit);
}

} // namespace

VecPage::VecPage(PageHost* mainWindow) : Page(nullptr), mainWindow(mainWindow) {
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Formelsamling s. 26"));
    card->addHeading(QStringLiteral("Læg vektorer sammen"));
    card->addHint(QStringLiteral("Giv hver vektor en længde og en vinkel i grader, målt mod uret "
                                 "fra den positive x-akse. Vektorerne opløses i komposanter, som "
                                 "lægges sammen."));
    rowsBox = new QWidget(card);
    rowsLayout = new QVBoxLayout(rowsBox);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    card->vbox->addWidget(rowsBox);

    QHBoxLayout* buttons = card->addButtonRow();
    addButton = card->addButton(buttons, QStringLiteral("+ Tilføj vektor"), nullptr);
    QPushButton* sum = card->addButton(buttons, QStringLiteral("Læg sammen"), "primary");

    notes = new SheetView(card);
    notes->setMaximumHeight(120);
    notes->hide();
    card->vbox->addWidget(notes);

    resultArea = new ResultArea(mainWindow, QStringLiteral("Vektorer"), this);
    column->insertWidget(column->count() - 1, resultArea, 1);
    // An empty area takes no room; it shows with the first sum.
    resultArea->hide();

    connect(addButton, &QPushButton::clicked, this, [this] { addRow(); });
    // By the time a handler here runs, runBusy() has already put the button and cursor back. Enter
    // in a field calls run() directly, without the busy look.
    connect(sum, &QPushButton::clicked, this, [this, sum] {
        try {
            runBusy(sum, [this] { run(); });
        } catch (const std::exception& e) {
            showNotes(calculationErrorBox(e.what()));
        } catch (...) {
            showNotes(calculationErrorBox("ukendt fejl"));
        }
    });
    addRow();
    addRow();
}

void VecPage::addRow() {
    auto* widget = new QWidget(rowsBox);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(widget);
    setClass(label, "sym");
    label->setTextFormat(Qt::RichText);
    label->setMinimumWidth(40);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* length = new QLineEdit(widget);
    length->setPlaceholderText(QStringLiteral("længde"));
    auto* angle = new QLineEdit(widget);
    angle->setPlaceholderText(QStringLiteral("vinkel °"));
    QPushButton* remove = makeButton(QStringLiteral("×"), widget);
    // As narrow as its text and the style's padding allow, at every text size.
    remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(label);
    layout->addWidget(length, 1);
    layout->addWidget(angle, 1);
    layout->addWidget(remove);
    rowsLayout->addWidget(widget);
    // Positional: angle comes before length in Row. Both are QLineEdit pointers, so a swap would
    // compile and exchange the two inputs.
    rows.push_back(Row{angle, length, widget});

    // The widget identifies the row, because an index would go stale as soon as a row above is
    // removed.
    connect(remove, &QPushButton::clicked, this, [this, widget] { removeRow(widget); });
    // Exceptions must end here, as Qt does not support throwing out of a slot.
    const auto enter = [this] {
        try {
            run();
        } catch (const std::exception& e) {
            showNotes(calculationErrorBox(e.what()));
        } catch (...) {
            showNotes(calculationErrorBox("ukendt fejl"));
        }
    };
    connect(length, &QLineEdit::returnPressed, this, enter);
    connect(angle, &QLineEdit::returnPressed, this, enter);
    // Typing removes a shown error at once, as in the other calculators' fields.
    for (QLineEdit* edit : {length, angle})
        connect(edit, &QLineEdit::textChanged, this, [edit] { markError(edit, false); });
    renumber();
}

void VecPage::renumber() {
    // Labels follow the position, so after removing the second of three rows the former third
    // becomes number 2, matching the solver's keys.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto* label = rows[i].widget->findChild<QLabel*>())
            setLabelText(label, rowLabel(i + 1));
}

void VecPage::removeRow(QWidget* widget) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [widget](const Row& row) { return row.widget == widget; });
    if (it == rows.end())
        return;
    const auto index = std::size_t(it - rows.begin());
    // The focus goes to the same control of the row below, else of the row above, else to the
    // add button, instead of to nowhere with the row.
    const int focused = focusPlace(widget);
    rows.erase(it);
    // The row's own button is still emitting clicked, so the widget is hidden now and deleted
    // later from the event loop. Hiding can move the focus, which is why its place was read
    // before.
    widget->hide();
    widget->deleteLater();
    renumber();
    if (focused < 0)
        return;
    // The index now points at the row that followed. With three rows, removing index 1 gives
    // min(1, 1), the former third; removing index 2 gives min(2, 1), the row above.
    if (rows.empty())
        passFocusTo(addButton);
    else
        focusPlaceAgain(rows[std::min(index, rows.size() - 1)].widget, focused);
}

void VecPage::run() {
    notes->hide();
    std::vector<std::pair<std::string, std::string>> input;
    for (const Row& row : rows) {
        input.emplace_back(row.length->text().toStdString(), row.angle->text().toStdString());
        markError(row.length, false);
        markError(row.angle, false);
    }
    // Shared, because the provider outlives this call and writes the record again whenever it
    // runs. The test of ok below relies on setProvider() having run it once already.
    auto record = std::make_shared<fl::ToolOut>();
    resultArea->show();
    resultArea->setProvider([input, record]() -> std::string {
        fl::ToolOut fresh;
        fl::vecSolve(fresh, input);
        *record = std::move(fresh);
        return record->ok ? record->html : std::string();
    });
    if (record->ok) {
        // The values are copied into the callback, so a later run of the provider cannot change
        // what is added.
        resultArea->whenAnswersShown([window = mainWindow, values = record->values] {
            for (const fl::ToolValue& value : values)
                window->addResult(value.name, value.value, value.unit);
        });
        scrollToLater(resultArea);
        return;
    }
    resultArea->clear();
    resultArea->hide();
    // "v2" is the second row's length, "V2" its angle.
    for (const std::string& key : record->fields) {
        // "V2" parses to 2 and marks rows[1].angle. Keys without a number are skipped, and the
        // range check keeps 0 and numbers beyond the last row from indexing outside the vector.
        std::size_t row = 0;
        if (key.size() < 2 ||
            std::from_chars(key.data() + 1, key.data() + key.size(), row).ec != std::errc())
            continue;
        if (row >= 1 && row <= rows.size())
            markError(key[0] == 'v' ? rows[row - 1].length : rows[row - 1].angle, true);
    }
    showNotes(record->message);
}

void VecPage::showNotes(const std::string& html) {
    notes->setContent(buildSheet([html] { return html; }));
    notes->show();
    revealLater(notes);
}

void VecPage::onSettingsChanged() {
    // Works from the texts captured by the last run(), not from edits made since.
    resultArea->view()->refresh();
}

void VecPage::onThemeChanged() {
    resultArea->view()->refresh();
}

Page* makeVecPage(PageHost* mainWindow) {
    return new VecPage(mainWindow);
}

} // namespace app
