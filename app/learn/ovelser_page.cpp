/*
 * Runs a practice loop: makes a random exercise for the chosen topic, marks the typed answer, and
 * shows feedback, the formula or the full solution on request. next() produces the exercise and
 * its question sheet as a pair and passes them to showExercise(), which resets the page around
 * them; check(), showFormula() and showSolution() then read that pair and return at once while the
 * exercise is not valid. The topic, the two counters and the sound choice are kept in the
 * key-value store, so a topic set by another page is picked up in onShown(). The constructor makes
 * no exercise itself; the first onShown() does.
 */
#include "learn/ovelser_page.h"

#include <climits>
#include <cmath>
#include <exception>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/number_format.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/answer_verdict.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"
#include "learn/side_calc.h"
#include "learn/task_figures.h"
#include "learn/topic_choice.h"
#include "learn/worksheets/worksheet.h"
#include "pages/result_area.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/card.h"
#include "widgets/confetti.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/page_host.h"
#include "widgets/side_split.h"
#include "widgets/sound.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

const char* const kNoExercise = "Kunne ikke lave en opgave – tryk \"Ny opgave\" igen.";

void store(const std::string& key, const fl::JsonValue& value) {
    fl::KeyValueStore::instance().set(key, value);
}

// A stored counter; the store may hold anything, so out-of-range or negative reads as 0.
int storedCount(const std::string& key) {
    return std::max(0, fl::KeyValueStore::instance().get(key, fl::JsonValue()).intOr(0));
}

} // namespace

Page* OvelserPage::create(PageHost* window) {
    // The constructor gives Page a null parent, so whoever calls this takes over the new page.
    return new OvelserPage(window);
}

OvelserPage::OvelserPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    totalCount = storedCount("ov_total");
    // Capped at the total, so the score cannot exceed 100 %: a stored 12 right of 10 is read as 10
    // of 10.
    rightCount = std::min(storedCount("ov_right"), totalCount);
    topicKey = storedString("ov_cat", "alle");

    Card* intro = addCard();
    intro->addCrumb(QStringLiteral("Øv dig"));
    intro->addHeading(QStringLiteral("Øvelser"));
    intro->addHint(QStringLiteral(
        "Programmet laver en tilfældig opgave. Regn den – på papir eller med lommeregneren ved "
        "siden af – skriv dit svar og tryk <b>Enter</b>. Bagefter kan du se hele løsningen trin "
        "for trin. Vælg \"Mine svage emner\" for at få flest opgaver i det, du har svært ved."));
    auto* bar = new QWidget(intro);
    auto* flow = new FlowLayout(bar, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* topicLabel = new QLabel(QStringLiteral("Emne"), bar);
    flow->addWidget(topicLabel);
    topicBox = new TopicBox(bar);
    fillTopicChoice(topicBox, topicKey);
    flow->addWidget(topicBox);
    QPushButton* newTop = makePrimaryButton(QStringLiteral("Ny opgave"), bar);
    flow->addWidget(newTop);
    scoreLabel = new QLabel(bar);
    scoreLabel->setObjectName(QStringLiteral("score"));
    setClass(scoreLabel, "crumb");
    flow->addWidget(scoreLabel);
    QPushButton* reset = makeButton(QStringLiteral("Nulstil"), bar);
    flow->addWidget(reset);
    QPushButton* stats = makeButton(QStringLiteral("Se statistik"), bar);
    flow->addWidget(stats);
    auto* sound = new QCheckBox(QStringLiteral("Lyd ved rigtigt svar"), bar);
    sound->setChecked(fl::KeyValueStore::instance().get("ov_lyd", fl::JsonValue()).boolOr(true));
    flow->addWidget(sound);
    intro->vbox->addWidget(bar);

    auto* split = new SideSplit(inner, 700);
    auto* mainPane = new QWidget(split);
    auto* paneBox = new QVBoxLayout(mainPane);
    paneBox->setContentsMargins(0, 0, 0, 0);
    paneBox->setSpacing(10);
    auto* task = new Card(mainPane);
    questionView = new SheetView(task);
    questionView->setObjectName(QStringLiteral("question"));
    questionView->setMinimumHeight(120);
    task->vbox->addWidget(questionView);
    auto* answerRow = new QHBoxLayout();
    answerEdit = new QLineEdit(task);
    answerEdit->setPlaceholderText(QStringLiteral("Dit svar"));
    answerRow->addWidget(answerEdit, 1);
    unitLabel = new QLabel(task);
    unitLabel->setMinimumWidth(44);
    answerRow->addWidget(unitLabel);
    QPushButton* checkButton = makePrimaryButton(QStringLiteral("Tjek svar"), task);
    answerRow->addWidget(checkButton);
    task->vbox->addLayout(answerRow);
    feedbackView = new SheetView(task);
    feedbackView->setObjectName(QStringLiteral("feedback"));
    feedbackView->setMaximumHeight(140);
    feedbackView->setTabStopOnlyToAct(true);
    feedbackView->hide();
    task->vbox->addWidget(feedbackView);
    auto* buttonRow = new QHBoxLayout();
    formulaButton = makeButton(QStringLiteral("Vis formlen"), task);
    QPushButton* solution = makeButton(QStringLiteral("Vis løsning"), task);
    // Kept as a member because showFeedback() brings this button into view together with the
    // verdict.
    solutionButton = solution;
    QPushButton* newBottom = makeButton(QStringLiteral("Ny opgave"), task);
    buttonRow->addWidget(formulaButton);
    buttonRow->addWidget(solution);
    buttonRow->addWidget(newBottom);
    buttonRow->addStretch();
    task->vbox->addLayout(buttonRow);
    figureView = makeFigureView(task);
    task->vbox->addWidget(figureView);
    paneBox->addWidget(task);
    resultArea = new ResultArea(mainWindow, QStringLiteral("Øvelse"), mainPane);
    paneBox->addWidget(resultArea, 1);

    calcPanel = new CalcPanel(false, split);
    calcPanel->answerField = [this] { return answerEdit; };
    // sideCalcPane() takes the panel's current parent as the parent of its holder and then moves
    // the panel into it, so the panel has to be created on the split before this call.
    split->setPanes(mainPane, sideCalcPane(calcPanel));
    // Inserted before the last item of the column, which therefore stays last.
    column->insertWidget(column->count() - 1, split, 1);

    // Connected only after the box is filled and the widgets exist: filling it would otherwise run
    // next(), which uses the result area, the calculator and the answer field.
    connect(topicBox, &QComboBox::currentIndexChanged, this, [this] {
        topicKey = toStd(topicBox->currentData(Qt::UserRole).toString());
        store("ov_cat", fl::JsonValue(topicKey));
        next();
    });
    connect(newTop, &QPushButton::clicked, this, [this] { next(); });
    connect(newBottom, &QPushButton::clicked, this, [this] { next(); });
    // Clears only the score line's counters, which updateScore() writes to the store; the answers
    // given to fl::recordAnswer are not touched here.
    connect(reset, &QPushButton::clicked, this, [this] {
        rightCount = 0;
        totalCount = 0;
        updateScore();
    });
    connect(stats, &QPushButton::clicked, this,
            [this] { mainWindow->navigate(QStringLiteral("statistik")); });
    connect(sound, &QCheckBox::toggled, this, [](bool on) { store("ov_lyd", fl::JsonValue(on)); });
    connect(checkButton, &QPushButton::clicked, this, [this] { check(); });
    connect(answerEdit, &QLineEdit::returnPressed, this, [this] { check(); });
    verdict = new AnswerVerdict(answerEdit, [this] { feedbackView->hide(); });
    connect(formulaButton, &QPushButton::clicked, this, [this] { showFormula(); });
    connect(solution, &QPushButton::clicked, this, [this] { showSolution(); });

    // Fills the score label for the first time and writes the cleaned-up counters back to the
    // store.
    updateScore();
}

void OvelserPage::next() {
    try {
        // The exercise is made inside the sheet builder so that images registered along the way
        // end up in questionSheet. The formula and the solution take their images from there
        // later.
        questionSheet = buildSheet([this] {
            exercise = fl::makeExercise(topicKey);
            return exercise.valid ? exercise.questionHtml : std::string();
        });
    } catch (const std::exception&) {
        // A maker that throws leaves no exercise: the page says so and stays usable.
        exercise = fl::Exercise();
        // The exception can come before exercise is assigned or after it, when a new exercise
        // would stand beside the previous sheet. Resetting both keeps them a pair.
        questionSheet = SheetContent();
    }
    showExercise();
}

// Leaves exercise.counted alone, so an exercise that is shown again does not count a second time.
void OvelserPage::showExercise() {
    resultArea->clear();
    resultArea->hide(); // an empty sheet would still take room
    feedbackView->hide();
    answerEdit->clear();
    calcPanel->clear();
    calcPanel->setGivens(exercise.valid ? calcGivens(exercise.givens) : std::vector<CalcGiven>(),
                         exercise.scale);
    // The split works on a copy, so the heading added below never gets into questionSheet and is
    // not doubled when the exercise is shown again. Without a valid exercise an empty sheet is
    // split, and no old figure is passed on.
    TaskParts parts = splitTask(exercise.valid ? questionSheet : SheetContent());
    showFigures(figureView, parts);
    if (exercise.valid) {
        parts.question.html = "<div class=\"crumb\">" + exercise.crumb + "</div><h2>" +
                              exercise.title + "</h2>" + parts.question.html;
        questionView->setContent(parts.question);
        unitLabel->setText(toQ(exercise.unit));
        formulaButton->setVisible(!exercise.formulaHtml.empty());
        answerEdit->setFocus(Qt::OtherFocusReason);
        // Below a long question on a low screen the field with the keys is brought into view.
        revealLater(answerEdit);
    } else {
        questionView->setContent(SheetContent{fl::msgBox(kNoExercise, true), {}});
    }
}

// Each press gives feedback, but only the first answer that can be read, in the asked unit and for
// the asked quantity, changes the score, the streak and the statistics. After a wrong first
// answer, a right second one is praised but not counted.
void OvelserPage::check() {
    if (!exercise.valid)
        return;
    // Trimmed first, so an answer of spaces alone is treated as empty.
    const std::string text = fl::trim(toStd(answerEdit->text()));
    if (text.empty()) {
        // Not counted, but the button answers, so it never looks dead.
        showFeedback(SheetContent{fl::msgBox(fl::kNoAnswerText, false), {}});
        verdict->given();
        return;
    }
    try {
        const fl::AnswerCheck r = fl::markAnswer(text, exercise);
        // An answer in another unit or for another quantity is not counted either: the student
        // puts it in the asked unit, for the asked quantity.
        if (!r.unreadable && !r.otherUnit && !r.otherSymbol && !exercise.counted) {
            // Bounded, so a counter read from the store near the int limit cannot overflow.
            if (totalCount < INT_MAX) {
                // The right count rises only where the total does, which keeps it at or below the
                // total. At the limit both stand still, but the answer is still recorded in the
                // statistics.
                ++totalCount;
                if (r.right)
                    ++rightCount;
            }
            // Set before the store and the statistics are written: if either throws, the next
            // attempt at this exercise is not counted again.
            exercise.counted = true;
            updateScore();
            fl::recordAnswer(exercise.topicKey, exercise.formulaId, r.right);
            // Follows counted answers only, so a retry neither extends nor breaks the streak. It
            // is not stored and starts at 0 with each new page.
            streak = r.right ? streak + 1 : 0;
            if (r.right) {
                playSound();
                // The streak is at least 1 here, so the remainder is 0 first at 5, then at 10, 15
                // and so on.
                if (streak % 5 == 0)
                    showConfetti(this);
            }
        }
        const fl::Exercise shown = exercise;
        showFeedback(buildSheet([&] { return feedbackHtml(r, shown); }));
        if (r.right)
            fadeIn(feedbackView);
    } catch (const std::exception& e) {
        // The exception text is escaped because the message box is built as HTML.
        showFeedback(SheetContent{fl::msgBox(fl::htmlEscape(e.what()), true), {}});
    }
    verdict->given();
}

// Verdicts, error messages and the formula share this one view, so each replaces the one before
// it.
void OvelserPage::showFeedback(const SheetContent& content) {
    feedbackView->setContent(content);
    feedbackView->show();
    // The verdict in view, with the buttons that go on from it.
    revealLater(feedbackView, solutionButton);
}

// The first three cases are the ones check() does not count, and they are tested before right and
// wrong so that such an answer gets its own explanation instead of a verdict.
std::string OvelserPage::feedbackHtml(const fl::AnswerCheck& r, const fl::Exercise& ex) {
    if (r.unreadable)
        return fl::msgBox(fl::unreadableText(r, ex.unit), true);
    if (r.otherUnit)
        return fl::msgBox(fl::otherUnitText(r, ex.unit), true);
    if (r.otherSymbol)
        return fl::msgBox(fl::otherSymbolText(r, ex.basis.key), true);
    if (r.right) {
        std::string note;
        // A right answer with relErr above 0.005, say 0.01, is also told the exact result. The
        // answer is divided by the scale to fit the unit shown: 0.02 with a scale of 0.001 is
        // written as 20.
        if (r.relErr > 0.005)
            note = " (lidt afrundingsforskel – det præcise facit er " +
                   fl::fmtValUnit(ex.answer / ex.scale, ex.unit) + ")";
        return "<div class=\"msg ok-box\">✓ <b>Rigtigt!</b>" + note + "</div>";
    }
    std::string html =
        "<div class=\"msg bad\">✗ Ikke helt. Prøv igen – eller tryk \"Vis løsning\".</div>";
    // The hint gets ex.answer undivided, unlike the note above. An empty hint leaves just the
    // general message.
    const std::string hint = fl::wrongAnswerHint(r.value, ex.answer, ex);
    if (!hint.empty())
        html += "<div class=\"note\"><b>Tip:</b> " + hint + "</div>";
    return html;
}

std::string OvelserPage::formulaHtml(const fl::Exercise& ex) {
    return "<div class=\"note\">Formlen: " + ex.formulaHtml + "</div>";
}

void OvelserPage::showFormula() {
    if (!exercise.valid)
        return;
    // The formula's image was registered with the question, so it comes from the kept sheet.
    const std::string html = formulaHtml(exercise);
    const fl::SheetImages images = questionSheet.images;
    // The formula takes the verdict's place and stays while the answer is typed.
    verdict->withdrawn();
    try {
        // The feedback is a new sheet, so the formula's markup is passed on together with the
        // images kept from the question.
        showFeedback(buildSheet([&] { return rebaseSheet(html, images); }));
    } catch (const std::exception& e) {
        showFeedback(SheetContent{fl::msgBox(fl::htmlEscape(e.what()), true), {}});
    }
}

void OvelserPage::showSolution() {
    if (!exercise.valid)
        return;
    // showExercise() hides the result area, so it has to be shown again before it gets a title and
    // content.
    resultArea->show();
    resultArea->setTitle(QStringLiteral("Øvelse – ") + plainTitle(exercise.title));
    // The provider holds its own copies of the markup and images and does not capture the page, so
    // it can run later without reading members that next() has since replaced.
    resultArea->setProvider([html = exercise.solutionHtml, images = questionSheet.images] {
        return fl::solutionCard(rebaseSheet(html, images));
    });
    scrollToLater(resultArea);
}

void OvelserPage::updateScore() {
    store("ov_right", fl::JsonValue(rightCount));
    store("ov_total", fl::JsonValue(totalCount));
    QString suffix;
    // No percentage at a total of 0, which also avoids dividing by zero. Multiplying by 100.0
    // moves the sum to double, so large counters do not overflow: 2 of 3 gives 66.67, shown as 67.
    if (totalCount != 0)
        suffix = QStringLiteral(" (%1 %)").arg(std::lround(rightCount * 100.0 / totalCount));
    scoreLabel->setText(
        QStringLiteral("Rigtige: <b>%1</b> af %2%3").arg(rightCount).arg(totalCount).arg(suffix));
}

// Makes a new exercise only if the stored topic has changed, as when the statistics page sets
// ov_cat before navigating here, or if there is no valid exercise yet. Otherwise the current
// exercise and the half-typed answer stay.
void OvelserPage::onShown() {
    const std::string stored = storedString("ov_cat", topicKey);
    if (stored != topicKey) {
        topicKey = stored;
        const int index = topicBox->findData(toQ(topicKey), Qt::UserRole, Qt::MatchExactly);
        if (index >= 0) {
            // Without the blocker the index change would run the box's handler, which calls next()
            // itself, and the call below would then make a second exercise.
            const QSignalBlocker block(topicBox);
            topicBox->setCurrentIndex(index);
        }
        next();
    } else if (exercise.valid) {
        answerEdit->setFocus(Qt::OtherFocusReason);
        revealLater(answerEdit);
    } else {
        next();
    }
}

} // namespace app
