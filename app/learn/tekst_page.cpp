/*
 * Runs the word problems: a story, one answer row per part, a calculator beside them and a worked
 * solution below. next() makes a task and rebuilds the rows, check() marks one answer and keeps
 * the verdict's HTML in the step, and showHint() and dropVerdict() redraw the same feedback view
 * from what is kept there. The per-row vectors share the step's index, so they must be cleared and
 * filled together. The chosen kind is stored under "tx_tpl", and onShown() makes the first task,
 * not the constructor.
 */
#include "learn/tekst_page.h"

#include <algorithm>
#include <exception>

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/feature_areas.h"
#include "core/json.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/answer_check.h"
#include "learn/answer_verdict.h"
#include "learn/practice_stats.h"
#include "learn/side_calc.h"
#include "learn/tekst_card.h"
#include "learn/tekst_making.h"
#include "learn/topic_choice.h"
#include "pages/result_area.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/flow_layout.h"
#include "widgets/page_dialogs.h"
#include "widgets/side_split.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

const char* const kNoTask = "Kunne ikke lave en opgave – tryk \"Ny opgave\" igen.";

} // namespace

Page* TekstPage::create(PageHost* window) {
    return new TekstPage(window);
}

TekstPage::TekstPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    Card* intro = addCard();
    intro->addCrumb(QStringLiteral("Øv dig"));
    intro->addHeading(QStringLiteral("Tekstopgaver"));
    intro->addHint(QStringLiteral(
        "Opgaver som til en prøve: læs teksten, find de opgivne tal, og regn delopgaverne i "
        "rækkefølge – ofte skal du bruge dit svar fra den forrige. Skriv dit svar på hver del, "
        "og tryk Tjek. Bagefter kan du se hele løsningen trin for trin."));
    // A wrapping row, as on the exercise page: in a narrow window the score goes under.
    auto* bar = new QWidget(intro);
    auto* flow = new FlowLayout(bar, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new QLabel(QStringLiteral("Emne"), bar));
    templateBox = new ChoiceBox(bar);
    templateBox->addItem(QStringLiteral("Alle slags"), QStringLiteral("alle"));
    // Locked kinds get no item, so a stored choice that is locked is not found in onShown() and
    // the box stays as it is.
    for (const fl::TekstEntry& entry : fl::tekstRegistry())
        if (fl::contentUnlocked("tekst:" + entry.id))
            templateBox->addItem(toQ(entry.title), toQ(entry.id));
    flow->addWidget(templateBox);
    QPushButton* newTop = makePrimaryButton(QStringLiteral("Ny opgave"), bar);
    flow->addWidget(newTop);
    statusLabel = new QLabel(bar);
    statusLabel->setObjectName(QStringLiteral("status"));
    setClass(statusLabel, "crumb");
    flow->addWidget(statusLabel);
    intro->vbox->addWidget(bar);

    auto* split = new SideSplit(inner, 700);
    auto* mainPane = new QWidget(split);
    auto* paneBox = new QVBoxLayout(mainPane);
    paneBox->setContentsMargins(0, 0, 0, 0);
    paneBox->setSpacing(10);
    auto* taskCard = new Card(mainPane);
    storyView = new SheetView(taskCard);
    storyView->setObjectName(QStringLiteral("story"));
    storyView->setMaximumHeight(170);
    // Read, not acted on: no Tab stop unless it runs past its height.
    storyView->setTabStopOnlyToAct(true);
    taskCard->vbox->addWidget(storyView);
    rowsBox = new QWidget(taskCard);
    auto* rows = new QVBoxLayout(rowsBox);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    taskCard->vbox->addWidget(rowsBox);
    auto* buttonRow = new QHBoxLayout();
    QPushButton* solution = makeButton(QStringLiteral("Vis hele løsningen"), taskCard);
    QPushButton* newBottom = makeButton(QStringLiteral("Ny opgave"), taskCard);
    buttonRow->addWidget(solution);
    buttonRow->addWidget(newBottom);
    buttonRow->addStretch();
    taskCard->vbox->addLayout(buttonRow);
    paneBox->addWidget(taskCard);
    resultArea = new ResultArea(mainWindow, QStringLiteral("Tekstopgave"), mainPane);
    paneBox->addWidget(resultArea, 1);

    calcPanel = new CalcPanel(false, split);
    // next() leaves currentRow alone, so going from a task with four parts to one with two can
    // leave it past the end; the calculator then gets no field.
    calcPanel->answerField = [this]() -> QLineEdit* {
        return currentRow < answerEdits.size() ? answerEdits[currentRow] : nullptr;
    };
    split->setPanes(mainPane, sideCalcPane(calcPanel));
    column->insertWidget(column->count() - 1, split, 1);

    // Connected after the items are added, so filling the box neither overwrites the stored choice
    // nor makes a task.
    connect(templateBox, &QComboBox::currentIndexChanged, this, [this] {
        fl::KeyValueStore::instance().set(
            "tx_tpl", fl::JsonValue(toStd(templateBox->currentData(Qt::UserRole).toString())));
        next();
    });
    connect(newTop, &QPushButton::clicked, this, [this] { next(); });
    connect(newBottom, &QPushButton::clicked, this, [this] { next(); });
    connect(solution, &QPushButton::clicked, this, [this] { showSolution(); });
}

void TekstPage::next() {
    resultArea->clear();
    resultArea->hide(); // an empty sheet would still take room
    const std::string choice = toStd(templateBox->currentData(Qt::UserRole).toString());
    SheetContent story;
    try {
        story = buildSheet([&] {
            task = fl::makeTekstTask(choice);
            if (!task.ok)
                return fl::msgBox(kNoTask, true);
            return "<h2>" + task.title + "</h2><div class=\"txstory\">" + task.story + "</div>";
        });
    } catch (const std::exception&) {
        // When the making throws, the previous task is still in the member; without this reset its
        // rows would be built again under the error message.
        task = fl::TekstTask();
        story = SheetContent{fl::msgBox(kNoTask, true), {}};
    }
    storyView->setContent(story);

    QLayout* rows = rowsBox->layout();
    // takeAt hands over the layout item, which is deleted here, while its widget is deleted later
    // by the event loop. Hiding the widget at once keeps old rows from showing until then.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The old fields may live on until the event loop deletes them, so their pointers are dropped
    // now and neither the calculator nor eventFilter() can pick one.
    answerEdits.clear();
    feedbackViews.clear();
    verdicts.clear();
    hintsShown.clear();
    unitLabels.clear();

    calcPanel->clear();
    // A failed task passes an empty list, so the previous task's values do not stay beside the
    // error message.
    calcPanel->setGivens(task.ok ? calcGivens(task.givens) : std::vector<CalcGiven>(), 1.0);
    if (task.ok)
        for (std::size_t i = 0; i < task.steps.size(); ++i) {
            const fl::TekstStep& step = task.steps[i];
            auto* row = new QWidget(rowsBox);
            auto* box = new QVBoxLayout(row);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(4);
            box->addWidget(makeLabel(toQ("<b>" + step.label + ")</b> " + step.question), row));
            auto* answerRow = new QHBoxLayout();
            auto* edit = new QLineEdit(row);
            edit->setPlaceholderText(QStringLiteral("Dit svar"));
            answerRow->addWidget(edit, 1);
            auto* unit = new QLabel(toQ(step.displayUnit), row);
            answerRow->addWidget(unit);
            unitLabels.push_back(unit);
            QPushButton* checkButton = makePrimaryButton(QStringLiteral("Tjek"), row);
            answerRow->addWidget(checkButton);
            QPushButton* hintButton = makeButton(QStringLiteral("Hint"), row);
            answerRow->addWidget(hintButton);
            box->addLayout(answerRow);
            auto* feedback = new SheetView(row);
            feedback->setObjectName(QStringLiteral("feedback"));
            feedback->setMaximumHeight(120);
            feedback->setTabStopOnlyToAct(true);
            feedback->hide();
            box->addWidget(feedback);
            rows->addWidget(row);
            answerEdits.push_back(edit);
            feedbackViews.push_back(feedback);
            // The index alone is not enough: a field from the previous task can still exist while
            // its index already belongs to a new row. Comparing the pointer keeps it from dropping
            // the new row's verdict.
            verdicts.push_back(new AnswerVerdict(edit, [this, i, edit] {
                if (i < answerEdits.size() && answerEdits[i] == edit)
                    dropVerdict(i);
            }));
            hintsShown.push_back(false);

            connect(edit, &QLineEdit::returnPressed, this, [this, i] { check(i); });
            // The field may never have had the focus, so the click itself makes this part the
            // calculator's target. With Enter the focus has already done so in eventFilter().
            connect(checkButton, &QPushButton::clicked, this, [this, i] {
                currentRow = i;
                check(i);
            });
            connect(hintButton, &QPushButton::clicked, this, [this, i] { showHint(i); });
            edit->installEventFilter(this);
        }
    alignUnits();
    updateStatus();
}

void TekstPage::check(std::size_t i) {
    // Without a usable task there are no rows, and the index must fit both the steps and the
    // fields before either is read.
    if (!task.ok || i >= task.steps.size() || i >= answerEdits.size())
        return;
    fl::TekstStep& step = task.steps[i];
    try {
        const fl::Exercise asked = fl::tekstStepExercise(task, step);
        const fl::AnswerCheck r = fl::markAnswer(toStd(answerEdits[i]->text()), asked);
        if (r.empty) {
            // Not counted, but the button answers, so it never looks dead.
            showStepFeedback(i, fl::msgBox(fl::kNoAnswerText, false));
            // The message has replaced any hint in the view, so dropVerdict() must hide the view
            // and not bring the hint back.
            hintsShown[i] = false;
            verdicts[i]->given();
            return;
        }
        std::string html;
        // An unreadable answer comes before the counting as well, so a slip of the keyboard does
        // not use up the first try.
        if (r.unreadable) {
            html = fl::msgBox(fl::unreadableText(r, step.displayUnit), true);
        } else if (r.otherUnit) {
            // Not counted: the student puts the answer in the asked unit.
            html = fl::msgBox(fl::otherUnitText(r, step.displayUnit), true);
        } else if (r.otherSymbol) {
            // Not counted either: the answer is for another quantity.
            html = fl::msgBox(fl::otherSymbolText(r, step.key), true);
        } else {
            // Only the first readable answer in the right unit and for the right quantity reaches
            // the statistics. A wrong answer followed by a right one leaves firstRight false and
            // solved true.
            if (!step.counted) {
                step.counted = true;
                step.firstRight = r.right;
                fl::recordAnswer("tekst:" + task.id, "", r.right);
            }
            if (r.right) {
                // Stays set until the next task, even if a wrong answer is marked in this part
                // later.
                step.solved = true;
                std::string note;
                // An accepted answer can still be rounded; above a relative error of 0.005 the
                // exact value is shown too. Dividing by the scale gives it in the displayed unit:
                // 0.0025 with a scale of 0.001 is shown as 2.5.
                if (r.relErr > 0.005)
                    note = " (det præcise svar er " +
                           fl::fmtValUnit(step.value / step.scale, step.displayUnit) + ")";
                html = "<div class=\"msg ok-box\">✓ <b>Rigtigt!</b>" + note + "</div>";
            } else {
                html = "<div class=\"msg bad\">✗ Ikke helt. Prøv igen – eller tryk "
                       "\"Hint\".</div>";
                // Not every wrong answer gives a tip; an empty one leaves the plain message alone.
                const std::string hint = fl::wrongAnswerHint(r.value, step.value, asked);
                if (!hint.empty())
                    html += "<div class=\"note\"><b>Tip:</b> " + hint + "</div>";
            }
        }
        // Kept in the step so that showHint() can put the verdict back under the hint.
        step.feedbackHtml = html;
        showStepFeedback(i, html);
    } catch (const std::exception& e) {
        // The exception's text is plain, so it is escaped before it goes into the sheet. It is not
        // kept in the step, so a hint opened afterwards does not repeat it.
        showStepFeedback(i, fl::msgBox(fl::htmlEscape(e.what()), true));
    }
    // The view now holds the verdict alone, also when a hint stood there before.
    hintsShown[i] = false;
    verdicts[i]->given();
    updateStatus();
}

void TekstPage::dropVerdict(std::size_t i) {
    // Cleared before the hint is redrawn, because showHint() appends whatever verdict is still
    // kept here. The caller has checked the index.
    task.steps[i].feedbackHtml.clear();
    // A hint is about the part, not the answer: it stays without the verdict under it.
    if (hintsShown[i])
        showHint(i);
    else
        feedbackViews[i]->hide();
}

void TekstPage::showStepFeedback(std::size_t i, const std::string& html) {
    SheetView* view = feedbackViews[i];
    view->setContent(buildSheet([&html] { return html; }));
    view->show();
    // The verdict under the field in view with the field, even where the field stood at the
    // view's lower edge: on a low screen Enter would seem to do nothing.
    revealLater(view, answerEdits[i]);
}

void TekstPage::showHint(std::size_t i) {
    // Asking for a hint also makes the part the calculator's target, as its field may not have had
    // the focus.
    currentRow = i;
    if (!task.ok || i >= task.steps.size() || i >= feedbackViews.size())
        return;
    const fl::TekstStep& step = task.steps[i];
    // Hints name quantities as the formulas do ("U_F"): shown with their subscripts.
    showStepFeedback(i, "<div class=\"note\"><b>Hint:</b> " + fl::subscripts(step.hint) + "</div>" +
                            step.feedbackHtml);
    hintsShown[i] = true;
    // After an empty answer the field has been told of a verdict though none is kept in the step.
    // The hint has just replaced that message, so the field is told that it is gone.
    if (step.feedbackHtml.empty())
        verdicts[i]->withdrawn();
}

void TekstPage::showSolution() {
    if (!task.ok)
        return;
    resultArea->show();
    resultArea->setTitle(QStringLiteral("Tekstopgave – ") + plainTitle(task.title));
    // The provider holds its own copy of the task, so it gives the same solution however late it
    // is called, even after next() has replaced the member.
    resultArea->setProvider([kept = task] { return fl::tekstSolutionCard(kept); });
    scrollToLater(resultArea);
}

// With three parts, one right at once, one right at the second try and one unanswered, this shows
// 2 of 3 solved and 1 right at the first try.
void TekstPage::updateStatus() {
    if (!task.ok) {
        statusLabel->clear();
        return;
    }
    // Solved in any try, beside what the statistics count: the first readable answers.
    int solved = 0;
    int firstRight = 0;
    for (const fl::TekstStep& step : task.steps) {
        solved += step.solved ? 1 : 0;
        firstRight += step.firstRight ? 1 : 0;
    }
    // Two short lines: one would hold a narrow window wider than its room at large text.
    statusLabel->setText(QStringLiteral("Løst: <b>%1</b> af %2 dele<br>Rigtige i første forsøg: "
                                        "<b>%3</b> (det tæller i Statistik)")
                             .arg(solved)
                             .arg(int(task.steps.size()))
                             .arg(firstRight));
}

bool TekstPage::eventFilter(QObject* watched, QEvent* event) {
    // Only gaining the focus changes the row. Leaving the field keeps it, so the calculator still
    // has its target while the student works there. The event is passed on, never swallowed.
    if (event->type() == QEvent::FocusIn)
        for (std::size_t i = 0; i < answerEdits.size(); ++i)
            if (answerEdits[i] == watched)
                currentRow = i;
    return Page::eventFilter(watched, event);
}

void TekstPage::onShown() {
    // A new task is made only when the stored kind differs from the box or there is no usable
    // task; otherwise the task and the typed answers are still there when the student comes back.
    const std::string stored = storedString("tx_tpl", "alle");
    const int index = templateBox->findData(toQ(stored), Qt::UserRole, Qt::MatchExactly);
    if (index >= 0 && index != templateBox->currentIndex()) {
        {
            // Unblocked, the change would run the box's own handler, which calls next() too, and
            // two tasks would be made in a row.
            const QSignalBlocker block(templateBox);
            templateBox->setCurrentIndex(index);
        }
        next();
    } else if (!task.ok) {
        next();
    }
}

void TekstPage::onSettingsChanged() {
    // Only the solution is drawn again; the story, the rows and the answers stay untouched.
    resultArea->view()->refresh();
}

void TekstPage::alignUnits() {
    // A little air after the widest unit, so it never touches "Tjek".
    int width = 52;
    // The size hint follows the text and font, not the width fixed last time, so a repeated call
    // can also narrow the column. A widest unit of 70 px gives 78, while one of 40 px gives 48 and
    // the minimum of 52 holds.
    for (const QLabel* unit : unitLabels)
        width = std::max(width, unit->sizeHint().width() + 8);
    for (QLabel* unit : unitLabels)
        unit->setFixedWidth(width);
}

void TekstPage::onThemeChanged() {
    resultArea->view()->refresh();
    // The text size may have changed with the theme.
    alignUnits();
}

} // namespace app
