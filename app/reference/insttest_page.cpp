/*
 * Runs a page with three tabs under one header: two show a sheet of text, the third a calculator
 * with its own answer area. selectTab() stores the tab key and calls draw(), which switches
 * between sheet and calculator; onShown() picks up a key that was stored elsewhere in the
 * meantime. run() hands the field texts to fl::instTestSolve() and shows either the answer or a
 * note, with the fields concerned marked. Links clicked in the sheet come back through
 * followLink(). The constructor makes the cards, sheets and answer area before its first draw(),
 * which uses them.
 */
#include "reference/insttest_page.h"

#include <memory>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "catalogue/protection_facts.h"
#include "core/json.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "pages/result_area.h"
#include "reference/inst_test_solve.h"
#include "reference/install_page.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/label_scripts.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

struct TabInfo {
    const char* key;
    const char* text;
};

// The keys are also what is stored, what "tab:" links carry and what draw() and renderTab()
// compare with, so a renamed key must be changed in all those places.
constexpr TabInfo kTabs[] = {
    {"hvad", "Forklaring"},
    {"hvordan", "Sådan gør du"},
    {"beregn", "Udregner"},
};

} // namespace

Page* InstTestPage::create(PageHost* window) {
    return new InstTestPage(window);
}

InstTestPage::InstTestPage(PageHost* mainWindow)
    : Page(nullptr), window(mainWindow), tab(storedString("insttest_tab", "hvad")) {
    Card* header = addCard();
    header->addCrumb(QStringLiteral("Hjælp"));
    header->addHeading(QStringLiteral("Test af installation"));
    header->addHint(toQ(std::string("En ny installation eller en udvidelse skal verificeres, før "
                                    "den sættes i drift: eftersyn, afprøvning med en "
                                    "installationstester og rapport (DS/HD 60364-6). Her er de "
                                    "otte prøver – hvad de viser, hvilke grænser der gælder, og "
                                    "hvordan man gør. Bygger på ") +
                        kGuidePublisher +
                        "s vejledning til Metrel MI3152; fremgangsmåden er den samme på andre "
                        "testere."));
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(6);
    for (const TabInfo& t : kTabs) {
        QPushButton* button = makeButton(QString::fromUtf8(t.text), header);
        setClass(button, "tab");
        const std::string key = t.key;
        tabButtons[key] = button;
        connect(button, &QPushButton::clicked, this, [this, key] { selectTab(key); });
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    header->vbox->addLayout(tabs);

    calcCard = addCard();
    calcCard->addSection(QStringLiteral("Grænser og spændingsfald"));
    calcCard->addHint(QStringLiteral(
        "Største tilladte overgangsmodstand til jord ud fra berøringsspændingen og RCD'ens "
        "mærkeudløserstrøm – og spændingsfaldet i procent ud fra de to målte spændinger. Udfyld "
        "det ene sæt eller begge."));
    calcCard->addField(QStringLiteral("U_L"),
                       std::string("Tilladt berøringsspænding: ") + fl::touchVoltageLimitsText, "V",
                       QStringLiteral("50"));
    calcCard->addField(QStringLiteral("I_dn"), "RCD'ens mærkeudløserstrøm (skriv 30m for 30 mA)",
                       "A", QStringLiteral("30m"));
    // The voltages stand in a grid of their own.
    calcCard->endGrid();
    calcCard->addField(QStringLiteral("U0"), "Spænding målt ved tilslutningsstedet", "V",
                       QStringLiteral("230"));
    // Kept in a variable for the new label below. Only the label changes: the field is still
    // registered as U1.
    ValueField* outlet =
        calcCard->addField(QStringLiteral("U1"), "Spænding målt i udtaget", "V", QString());
    // Named as the sheet and its messages name it; "U1" alone reads as a primary voltage.
    setLabelText(outlet->symbolLabel, QString::fromStdString(fl::symHtml("U_udtag")));
    groupChoice = calcCard->addChoice(
        QStringLiteral("Gruppe"),
        toChoices({{"andet", "Andre grupper – grænse 5 %"}, {"lys", "Belysning – grænse 3 %"}}),
        QStringLiteral("andet"));
    QHBoxLayout* buttons = calcCard->addButtonRow();
    QPushButton* compute = calcCard->addButton(buttons, QStringLiteral("Beregn"), "primary");
    QPushButton* clear = calcCard->addButton(buttons, QStringLiteral("Ryd"), nullptr);
    connect(compute, &QPushButton::clicked, this, &InstTestPage::run);
    connect(clear, &QPushButton::clicked, this, &InstTestPage::clearCalculator);
    // Must come after the last addField(), or a field added later would not react to Enter.
    for (ValueField* field : calcCard->fields())
        connect(field, &ValueField::enterPressed, this, &InstTestPage::run);

    noteView = new SheetView(calcCard);
    noteView->setMaximumHeight(200);
    noteView->hide();
    calcCard->vbox->addWidget(noteView);

    result = new ResultArea(window, QStringLiteral("Installationstest"), this);
    // Goes in before the column's last item. The sheet below does the same and so lands after the
    // answer: with 4 items, result gets index 3 and sheet, now among 5, index 4.
    column->insertWidget(column->count() - 1, result, 1);
    sheet = new SheetView(this);
    column->insertWidget(column->count() - 1, sheet, 1);
    connect(sheet, &SheetView::action, this, &InstTestPage::followLink);

    draw();
}

InstTestPage::~InstTestPage() = default;

void InstTestPage::draw() {
    for (const auto& [key, button] : tabButtons) {
        // A changed property does not restyle a widget by itself in Qt, hence the repolish().
        button->setProperty("on", key == tab);
        repolish(button);
    }
    const bool calculator = tab == "beregn";
    calcCard->setVisible(calculator);
    result->setVisible(calculator);
    sheet->setVisible(!calculator);
    // The lambda holds a copy of the key, so rendering the sheet again later gives the tab chosen
    // here. For the calculator, the hidden sheet keeps its former provider.
    if (calculator)
        calcCard->focusFirstEmpty();
    else
        sheet->setProvider([key = tab] { return renderTab(key); });
}

void InstTestPage::selectTab(const std::string& key) {
    tab = key;
    fl::KeyValueStore::instance().set("insttest_tab", fl::JsonValue(key));
    draw();
}

void InstTestPage::run() {
    noteView->hide();
    for (ValueField* field : calcCard->fields())
        field->setError(false);
    const bool lighting = groupChoice->currentData().toString() == QStringLiteral("lys");
    // Shared with the provider, which result keeps after run() has returned; a plain local would
    // be gone by the next time the provider runs.
    auto outcome = std::make_shared<fl::ToolOut>();
    // The provider must run inside this call, because outcome is read straight after it. Texts and
    // group are copied, so a later run of the provider solves the input as it was when run() was
    // called, not as the fields read by then.
    result->setProvider([outcome, texts = calcCard->texts(), lighting]() -> std::string {
        *outcome = fl::instTestSolve(texts, lighting);
        return outcome->ok ? outcome->html : std::string();
    });
    if (outcome->ok) {
        result->whenAnswersShown([window = window, values = outcome->values] {
            for (const fl::ToolValue& value : values)
                window->addResult(value.name, value.value, value.unit);
        });
        scrollToLater(result);
        return;
    }
    // A failed attempt removes the former answer, so an old result does not stand beside a new
    // message.
    result->clear();
    // The fields the message is about, marked as the calculators mark theirs.
    for (const std::string& key : outcome->fields)
        if (ValueField* field = calcCard->field(QString::fromStdString(key)))
            field->setError(true);
    if (!outcome->message.empty()) {
        noteView->setContent(buildSheet([message = outcome->message] { return message; }));
        noteView->show();
    }
}

void InstTestPage::clearCalculator() {
    calcCard->resetFields(true);
    result->clear();
    noteView->hide();
}

void InstTestPage::followLink(const QString& link) {
    // The number given to mid() is the length of the prefix: "cards:test" opens the deck "test",
    // "tab:beregn" the tab "beregn", and "#t-re" scrolls to "t-re". Others, such as "go:kabel", go
    // to the window unchanged.
    if (link.startsWith(QStringLiteral("cards:"))) {
        openInstDeck(window, toStd(link.mid(6)));
    } else if (link.startsWith(QStringLiteral("tab:"))) {
        selectTab(toStd(link.mid(4)));
    } else if (link.startsWith(QLatin1Char('#'))) {
        scrollToAnchor(link.mid(1));
    } else {
        window->openLink(link);
    }
}

// The sheet is as tall as its content, so the page scrolls, not the sheet.
void InstTestPage::scrollToAnchor(const QString& name) {
    // Searches the text piece by piece for the first one that carries the anchor name; if none
    // does, the page stays where it is.
    QTextDocument* doc = sheet->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(name))
                continue;
            QTextCursor cursor(doc);
            // From text position to page position: the cursor's rectangle is relative to the
            // sheet's viewport, and mapTo() turns it into a place on inner. The 12 leaves some air
            // above the target, so one at y = 540 scrolls to 528.
            cursor.setPosition(it.fragment().position());
            const QRect at = sheet->cursorRect(cursor);
            scrollTo(sheet->viewport()->mapTo(inner, at.topLeft()).y() - 12);
            return;
        }
    }
}

// The stored key may have changed while the page was out of sight. The current tab is the
// fallback, and draw() is skipped when the tab is the same.
void InstTestPage::onShown() {
    const std::string stored = storedString("insttest_tab", tab);
    if (stored != tab) {
        tab = stored;
        draw();
    }
}

// renderTab() takes nothing but the tab key, so only the calculator's answer is refreshed.
void InstTestPage::onSettingsChanged() {
    result->view()->refresh();
}

void InstTestPage::onThemeChanged() {
    draw();
    result->view()->refresh();
}

} // namespace app
