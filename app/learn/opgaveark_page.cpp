/*
 * Makes a sheet of random exercises on a chosen topic and shows it with the answers hidden until
 * asked for. The constructor restores the stored choices, and changing one of them writes them
 * back. make() collects distinct exercises, fixes the date and decimal sign, and hands over to
 * draw(), which sets the title, the PDF note and a provider for the HTML. The facit button flips
 * showFacit and calls draw() again, so the exercises stay the same. The vectors exercises and
 * sheets run in parallel and must be filled and cleared together.
 */
#include "learn/opgaveark_page.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/topic_choice.h"
#include "learn/topics.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// These are the counts in the list and also the ones storedOptions() accepts, so a new size is
// added here alone. 10 must stay among them, being the fallback there.
const int kCounts[] = {5, 10, 15, 20};

// A label and its list side by side, as one item of the flow.
QWidget* labelledRow(const QString& text, QComboBox* box, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(text, row));
    box->setParent(row);
    layout->addWidget(box);
    return row;
}

// Each member is taken only if it has the expected kind; otherwise the default of WorksheetOptions
// stands, so one damaged value does not cost the other choices. The count is kept as text, so a
// JSON number under "n" is passed over.
fl::WorksheetOptions storedOptions() {
    fl::WorksheetOptions o;
    const fl::JsonValue v = fl::KeyValueStore::instance().get("ws_opt", fl::JsonValue());
    const fl::JsonValue& cat = v.member("cat");
    if (cat.kind == fl::JsonValue::String)
        o.cat = cat.stringValue;
    const fl::JsonValue& n = v.member("n");
    if (n.kind == fl::JsonValue::String)
        o.n = OpgavearkPage::readCount(n.stringValue);
    // A count the list does not offer (an imported or hand-edited file) makes the default
    // sheet rather than none.
    if (std::find(std::begin(kCounts), std::end(kCounts), o.n) == std::end(kCounts))
        o.n = 10;
    const fl::JsonValue& facit = v.member("facit");
    if (facit.kind == fl::JsonValue::String)
        o.facit = facit.stringValue;
    const fl::JsonValue& space = v.member("space");
    if (space.kind == fl::JsonValue::Bool)
        o.space = space.boolValue;
    return o;
}

} // namespace

// The sum is checked against INT_MAX after each digit, so the long long cannot overflow. " 15 ark"
// gives 15, "-5" gives -5 and "3000000000" gives 10. The result may be a count the list lacks;
// storedOptions() then turns -5 into 10.
int OpgavearkPage::readCount(const std::string& text) {
    std::size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values, which bytes of
    // UTF-8 text can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            return 10;
    }
    return static_cast<int>(negative ? -value : value);
}

Page* OpgavearkPage::create(PageHost* window) {
    return new OpgavearkPage(window);
}

OpgavearkPage::OpgavearkPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    opts = storedOptions();

    Card* card = addCard();
    card->addCrumb(QStringLiteral("Øv dig"));
    card->addHeading(QStringLiteral("Opgaveark"));
    card->addHint(QStringLiteral(
        "Lav et ark med tilfældige opgaver, som du kan printe og regne på papir – fx som "
        "lektier eller op til en prøve. Facit kommer på en side for sig bagerst, så du kan rette "
        "dig selv bagefter."));

    auto* bar = new QWidget(card);
    auto* flow = new FlowLayout(bar, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    topicBox = new TopicBox(bar);
    fillTopicChoice(topicBox, opts.cat);
    flow->addWidget(labelledRow(QStringLiteral("Emne"), topicBox, bar));
    countBox = new ChoiceBox(bar);
    for (int n : kCounts)
        countBox->addItem(QString::number(n), n);
    countBox->setCurrentIndex(std::max(0, countBox->findData(opts.n)));
    flow->addWidget(labelledRow(QStringLiteral("Antal"), countBox, bar));
    facitBox = new ChoiceBox(bar);
    facitBox->addItem(QStringLiteral("Kun facit"), QStringLiteral("svar"));
    facitBox->addItem(QStringLiteral("Facit og hele løsningen"), QStringLiteral("losning"));
    facitBox->addItem(QStringLiteral("Uden facit"), QStringLiteral("ingen"));
    // An unknown stored facit makes findData return -1 and so selects the first entry, "svar".
    // opts keeps the unknown text until saveOptions() reads the boxes, which make() does first.
    facitBox->setCurrentIndex(std::max(0, facitBox->findData(toQ(opts.facit))));
    flow->addWidget(labelledRow(QStringLiteral("Facit"), facitBox, bar));
    spaceCheck = new QCheckBox(QStringLiteral("Plads til udregning"), bar);
    spaceCheck->setChecked(opts.space);
    flow->addWidget(spaceCheck);
    QPushButton* makeSheetButton = makePrimaryButton(QStringLiteral("Lav nyt opgaveark"), bar);
    flow->addWidget(makeSheetButton);
    card->vbox->addWidget(bar);

    auto* facitRow = new QHBoxLayout();
    facitButton = makeButton(QStringLiteral("Vis facit"), card);
    facitButton->hide();
    facitRow->addWidget(facitButton);
    facitRow->addStretch();
    card->vbox->addLayout(facitRow);

    resultArea = new ResultArea(window, QStringLiteral("Opgaveark"), inner);
    resultArea->alwaysPdf = true;
    column->insertWidget(column->count() - 1, resultArea, 1);
    resultArea->hide(); // an empty sheet would still take room

    connect(makeSheetButton, &QPushButton::clicked, this, [this, makeSheetButton] {
        // The button is disabled before events are processed, so a second click cannot start
        // another make() inside this one. processEvents() lets the waiting text be painted before
        // make() holds the thread.
        makeSheetButton->setEnabled(false);
        makeSheetButton->setText(QStringLiteral("Laver opgaver…"));
        QCoreApplication::processEvents();
        make();
        makeSheetButton->setEnabled(true);
        makeSheetButton->setText(QStringLiteral("Lav nyt opgaveark"));
    });
    connect(facitButton, &QPushButton::clicked, this, [this] {
        showFacit = !showFacit;
        facitButton->setText(showFacit ? QStringLiteral("Skjul facit")
                                       : QStringLiteral("Vis facit"));
        draw();
    });
    // Connected after the boxes are filled and set, so building the page does not write "ws_opt".
    // A change is stored but makes no new sheet; that waits for the button.
    for (QComboBox* box : {topicBox, countBox, facitBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { saveOptions(); });
    connect(spaceCheck, &QCheckBox::toggled, this, [this] { saveOptions(); });
}

void OpgavearkPage::saveOptions() {
    opts.cat = topicBox->currentData().toString().toStdString();
    opts.n = countBox->currentData().toInt();
    opts.facit = facitBox->currentData().toString().toStdString();
    opts.space = spaceCheck->isChecked();
    fl::JsonValue v = fl::JsonValue::makeObject();
    v["cat"] = opts.cat;
    // Written as text because storedOptions() accepts only a string here.
    v["n"] = std::to_string(opts.n);
    v["facit"] = opts.facit;
    v["space"] = opts.space;
    fl::KeyValueStore::instance().set("ws_opt", v);
}

// Runs until opts.n exercises are kept or 4 * opts.n attempts are spent, so at most 40 attempts
// for 10 exercises. Failed, invalid and repeated ones count too, so a topic with few different
// tasks gives a shorter sheet instead of an endless loop.
void OpgavearkPage::make() {
    saveOptions();
    exercises.clear();
    sheets.clear();
    const std::string cat = opts.cat;
    for (int tries = 0; static_cast<int>(exercises.size()) < opts.n && tries < 4 * opts.n;
         ++tries) {
        fl::Exercise ex;
        SheetContent content;
        try {
            // The exercise is made inside the callback and reaches ex by reference, while
            // buildSheet() returns the content that goes with its HTML. Both are new in each
            // round, so an attempt that throws leaves nothing behind.
            content = buildSheet([&] {
                ex = fl::makeExercise(cat);
                return ex.valid ? ex.questionHtml + ex.solutionHtml : std::string();
            });
        } catch (const std::exception&) {
            continue; // a maker that fails counts as an attempt without an exercise
        }
        if (!ex.valid)
            continue;
        const bool repeat = std::any_of(exercises.begin(), exercises.end(),
                                        [&](const auto& kept) { return fl::sameTask(kept, ex); });
        if (repeat)
            continue;
        // Both are added only after the checks, which keeps exercises[i] and sheets[i] a pair; the
        // provider in draw() relies on that.
        exercises.push_back(std::move(ex));
        sheets.push_back(std::move(content));
    }
    // Date and decimal sign are fixed here rather than in draw(), so showing the facit on a later
    // day keeps the sheet's date.
    madeOn = fl::todayText();
    madeWithComma = fl::settings().decimalComma;
    showFacit = false;
    facitButton->setText(QStringLiteral("Vis facit"));
    facitButton->setVisible(opts.facit != "ingen");
    resultArea->show();
    if (exercises.empty()) {
        resultArea->setPdfNote({});
        resultArea->setHtml(fl::msgBox(
            "Kunne ikke lave opgaver i det emne – prøv igen eller vælg et andet.", true));
        return;
    }
    draw();
}

void OpgavearkPage::draw() {
    if (exercises.empty())
        return;
    // The PDF is the sheet as shown: say beside its button whether the facit goes with it.
    const bool withFacit = opts.facit != "ingen" && showFacit;
    // With "losning" chosen the title still says "uden facit" until the button is pressed, then
    // "med facit og løsninger".
    const QString holds = opts.facit == "ingen"     ? QStringLiteral("uden facit")
                          : !showFacit              ? QStringLiteral("uden facit")
                          : opts.facit == "losning" ? QStringLiteral("med facit og løsninger")
                                                    : QStringLiteral("med facit");
    resultArea->setTitle(QStringLiteral("Opgaveark – ") + plainTitle(fl::topicSetLabel(opts.cat)) +
                         QStringLiteral(" – ") + holds);
    if (opts.facit == "ingen")
        resultArea->setPdfNote(QStringLiteral("PDF'en bliver uden facit, som valgt under Facit."));
    else if (!withFacit)
        resultArea->setPdfNote(QStringLiteral("PDF'en får <b>ikke</b> facit med. Tryk <b>Vis "
                                              "facit</b> først, så kommer det bagerst."));
    else
        resultArea->setPdfNote(opts.facit == "losning"
                                   ? QStringLiteral("Facit og hele løsningen kommer med bagerst "
                                                    "i PDF'en.")
                                   : QStringLiteral("Facit kommer med bagerst i PDF'en."));
    // The provider holds copies, so it can run later without reading the page's members. It is
    // mutable because it rewrites the HTML in its own copies; the page's exercises stay as made.
    resultArea->setProvider([exercises = exercises, options = opts, date = madeOn,
                             comma = madeWithComma, shown = showFacit, kept = sheets]() mutable {
        // The tasks were written in the sign of their making; the facit follows them.
        const fl::DecimalSignScope sign(comma);
        for (std::size_t i = 0; i < exercises.size(); ++i) {
            exercises[i].questionHtml = rebaseSheet(exercises[i].questionHtml, kept[i].images);
            exercises[i].solutionHtml = rebaseSheet(exercises[i].solutionHtml, kept[i].images);
        }
        return fl::worksheetHtml(exercises, options, date, shown);
    });
}

// The same sheet made again, so the solution steps revealed stay revealed.
void OpgavearkPage::onSettingsChanged() {
    resultArea->view()->refresh();
}

void OpgavearkPage::onThemeChanged() {
    resultArea->view()->refresh();
}

} // namespace app
