/*
 * Runs a set of exercises on time through three views built in one content area: set-up, question
 * and results. start() fills tasks, questionSheets and answers as lists that share an index, with
 * current as the open task, and takeIn() marks them into results in the same order. keepAnswer()
 * copies the field into answers, so it comes before a change of task or a hand-in. tick() shows
 * the clock from the start time and hands in at the limit. Each view first calls clearContent(),
 * which drops the old widgets and the pointers to them.
 */
#include "learn/eksamen_page.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/json.h"
#include "core/number_format.h"
#include "core/palette.h"
#include "core/settings.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/store.h"
#include "core/text_util.h"
#include "learn/exercise_making.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn/side_calc.h"
#include "learn/task_figures.h"
#include "learn/topic_choice.h"
#include "learn/topics.h"
#include "pages/result_area.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"
#include "widgets/card.h"
#include "widgets/confetti.h"
#include "widgets/page_dialogs.h"
#include "widgets/side_split.h"
#include "widgets/sound.h"
#include "widgets/stored_string.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

const char* const kNoTasks = "Kunne ikke lave opgaver i det emne – prøv igen eller vælg et andet.";

QString label(const std::string& setKey) {
    return toQ(fl::topicSetLabel(setKey));
}

// No tasks give 0 instead of a division by zero. Halves round up: 1 of 8 is 12.5 and becomes 13.
int roundedPercent(int right, int total) {
    return total > 0 ? int(std::lround(right * 100.0 / total)) : 0;
}

// The task's unit behind an answer read as a bare number or a calculation, so it shows how
// the answer was read; an answer that carries a unit or a prefix, or was not read, stands as
// typed.
std::string shownUnit(const fl::AnswerCheck& r, const std::string& unit) {
    if (unit.empty() || r.unreadable || r.otherUnit || r.otherSymbol || !r.typedUnit.empty())
        return "";
    // The degree sign stands right against the number, as in 30°; other units get a space, as in 5
    // V.
    return unit == "°" ? unit : " " + unit;
}

} // namespace

Page* EksamenPage::create(PageHost* window) {
    return new EksamenPage(window);
}

EksamenPage::EksamenPage(PageHost* window) : Page(nullptr), mainWindow(window) {
    contentHost = new QWidget(inner);
    content = new QVBoxLayout(contentHost);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(14);
    // Goes in ahead of the column's last item, with stretch, so the view takes the free height.
    column->insertWidget(column->count() - 1, contentHost, 1);
    timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] { tick(); });
    drawSetup();
}

// The state decides the view: no tasks means no exam, tasks not handed in mean a running one. The
// question view is rebuilt from answers and current, so leaving the page and coming back loses no
// typed answer.
void EksamenPage::onShown() {
    if (tasks.empty())
        drawSetup();
    else if (!handedIn)
        drawQuestion();
    else
        drawResults();
}

void EksamenPage::onThemeChanged() {
    // Restyled in place: the answer being typed, the calculator's history and the open
    // solutions stay; the sheets follow by themselves.
    styleStrip();
    styleMarks();
    // The clock's warning colour is set in its own style sheet, so it must be written again from
    // the new palette. Without a clock on show, tick() just stops the timer.
    tick();
}

void EksamenPage::clearContent() {
    while (QLayoutItem* item = content->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // A click on one of these widgets may be what led here, and its signal is still being
            // handled, so deletion waits for the event loop. Hiding at once keeps the old view
            // from showing until then.
            w->deleteLater();
        }
        delete item;
    }
    // The header is a child of the page and not of the content layout, so the loop above does not
    // reach it. With the pointer null, placeHeader() gives its room back to the viewport.
    if (header) {
        header->hide();
        header->deleteLater();
        header = nullptr;
        placeHeader();
    }
    // These point at widgets now on their way out. Null tells tick() that there is no clock to
    // write to and keepAnswer() that there is no field to read, so a late call cannot overwrite a
    // kept answer with old text.
    timeLabel = nullptr;
    answerEdit = nullptr;
    calcPanel = nullptr;
    stripButtons.clear();
    markedCards.clear();
}

// The header lies on the page itself, outside the scrolled column, so it stays in place while the
// task scrolls. The viewport's top margin makes room for it: with a column margin of 20 and a
// header 100 high, the viewport starts 120 down.
void EksamenPage::placeHeader() {
    if (!header) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const QMargins margins = column->contentsMargins();
    // The header gets the column's inner width, so its edges line up with the cards below. The
    // limit at 0 covers a page narrower than its margins.
    const int width = std::max(0, inner->width() - margins.left() - margins.right());
    const int height =
        header->hasHeightForWidth() ? header->heightForWidth(width) : header->sizeHint().height();
    const QRect area = contentsRect();
    header->setGeometry(area.left() + inner->x() + margins.left(), area.top() + margins.top(),
                        width, height);
    // The column's own top margin stands between the header and the task.
    setViewportMargins(0, margins.top() + height, 0, 0);
}

void EksamenPage::resizeEvent(QResizeEvent* event) {
    // Also the viewport's resizes arrive here, after the column has been centred in it.
    Page::resizeEvent(event);
    placeHeader();
}

bool EksamenPage::eventFilter(QObject* watched, QEvent* event) {
    // A new text size or a wrapped line changes the header's height.
    if (watched == header && event->type() == QEvent::LayoutRequest)
        placeHeader();
    return Page::eventFilter(watched, event);
}

void EksamenPage::styleStrip() {
    const fl::Palette& pal = fl::palette();
    // keepAnswer() leaves the strip alone, so a new answer gets its fill at the next redraw, when
    // the student moves to another task.
    for (std::size_t j = 0; j < stripButtons.size() && j < answers.size(); ++j) {
        const QString fill =
            answers[j].empty() ? QString() : QStringLiteral("background:%1;").arg(toQ(pal.chip));
        const QString mark = j == current
                                 ? QStringLiteral("border:1px solid %1;color:%1;font-weight:bold;")
                                       .arg(toQ(pal.accent))
                                 : QString();
        // The radius is half the button's fixed size of 32, which makes it round.
        stripButtons[j]->setStyleSheet(
            QStringLiteral("border-radius:16px;padding:0;%1%2").arg(fill, mark));
    }
}

void EksamenPage::styleMarks() {
    const fl::Palette& pal = fl::palette();
    // The selector keeps the coloured edge on the card's own frame; a rule without one would also
    // reach the widgets inside it.
    for (const auto& [card, right] : markedCards)
        card->setStyleSheet(QStringLiteral("QFrame#card{border-left:4px solid %1;}")
                                .arg(toQ(right ? pal.ok : pal.bad)));
}

void EksamenPage::drawSetup() {
    // The set-up can replace a running question, whose clock must not go on.
    timer->stop();
    clearContent();
    auto* card = new Card(contentHost);
    content->addWidget(card);
    card->addCrumb(QStringLiteral("Øv dig"));
    card->addHeading(QStringLiteral("Eksamen"));
    card->addHint(QStringLiteral(
        "Et sæt opgaver på tid – ligesom en prøve. Du får ikke at vide undervejs, om svarene er "
        "rigtige. Når du afleverer (eller tiden løber ud), får du point, facit, tips til fejlene "
        "og hele løsningen til hver opgave."));
    std::vector<std::pair<QString, QString>> sets;
    for (const fl::TopicSetRow& row : fl::topicSetMenu)
        if (fl::topicSetAvailable(row.key))
            sets.emplace_back(toQ(row.key), toQ(row.label));
    QComboBox* topicBox =
        card->addChoice(QStringLiteral("Emne"), sets, toQ(storedString("ex_cat", "alle")));
    QComboBox* countBox = card->addChoice(
        QStringLiteral("Opgaver"),
        toChoices(
            {{"5", "5 opgaver"}, {"10", "10 opgaver"}, {"15", "15 opgaver"}, {"20", "20 opgaver"}}),
        toQ(storedString("ex_n", "10")));
    // The value "0" becomes a timeLimit of 0 in start(), which tick() takes as no limit: the clock
    // then counts up and never hands in.
    QComboBox* timeBox = card->addChoice(QStringLiteral("Tid"),
                                         toChoices({{"0", "Ingen tidsgrænse"},
                                                    {"10", "10 minutter"},
                                                    {"20", "20 minutter"},
                                                    {"30", "30 minutter"},
                                                    {"45", "45 minutter"},
                                                    {"60", "60 minutter"}}),
                                         toQ(storedString("ex_t", "20")));
    QHBoxLayout* row = card->addButtonRow();
    QPushButton* startButton = card->addButton(row, QStringLiteral("Start eksamen"), "primary");
    auto* notice = new SheetView(card);
    notice->setObjectName(QStringLiteral("setupNotice"));
    notice->hide();
    card->vbox->addWidget(notice);

    const std::vector<fl::ExamEntry> history = fl::loadExamHistory();
    if (!history.empty()) {
        auto* table = new SheetView(card);
        table->setObjectName(QStringLiteral("history"));
        table->setMaximumHeight(260);
        card->vbox->addWidget(table);
        // The provider holds its own copy of the history, as it may be called after this method
        // has returned.
        table->setProvider([history] {
            return "<h3 class=\"sh\">Dine seneste eksamener</h3>" + fl::examHistoryTable(history);
        });
    }
    content->addStretch(1);
    connect(startButton, &QPushButton::clicked, this,
            [=, this] { start(topicBox, countBox, timeBox, startButton, notice); });
}

void EksamenPage::start(QComboBox* topicBox, QComboBox* countBox, QComboBox* timeBox,
                        QPushButton* button, SheetView* notice) {
    const std::string key = toStd(topicBox->currentData(Qt::UserRole).toString());
    const int n = countBox->currentData(Qt::UserRole).toString().toInt();
    const int minutes = timeBox->currentData(Qt::UserRole).toString().toInt();
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    // The choices are stored before any task is made, so they are kept also when the topic yields
    // none. They are stored as text, the form drawSetup() reads them back in.
    store.set("ex_cat", fl::JsonValue(key));
    store.set("ex_n", fl::JsonValue(std::to_string(n)));
    store.set("ex_t", fl::JsonValue(std::to_string(minutes)));

    // Handling events below can run other code of the page, which may replace the set-up and
    // delete these two. The guarded pointers turn null then, and are tested before use.
    QPointer<QPushButton> startButton = button;
    QPointer<SheetView> noticeView = notice;
    button->setEnabled(false);
    button->setText(QStringLiteral("Laver opgaver…"));
    // Paints the busy text before the work that may take a moment.
    QCoreApplication::processEvents();

    tasks.clear();
    answers.clear();
    results.clear();
    questionSheets.clear();
    // At most three attempts per wanted task, so 10 tasks get 30. A topic with too few different
    // tasks gives a shorter exam instead of an endless loop, which is why the rest of the code
    // counts tasks.size() and not n.
    for (int attempt = 0; attempt < 3 * n && int(tasks.size()) < n; ++attempt) {
        fl::Exercise ex;
        SheetContent sheet;
        try {
            // The exercise is made inside the sheet's build, so the sheet and its images belong to
            // this very exercise. drawResults() uses the same images for the solution too.
            sheet = buildSheet([&] {
                ex = fl::makeExercise(key);
                return ex.valid ? ex.questionHtml : std::string();
            });
        } catch (const std::exception&) {
            continue; // a failed attempt like any other
        }
        if (!ex.valid)
            continue;
        bool repeat = false;
        for (const fl::Exercise& kept : tasks)
            repeat = repeat || fl::sameTask(kept, ex);
        if (repeat)
            continue;
        // Task and sheet are added together, and only after every test has passed, so that index i
        // means the same task in both lists.
        tasks.push_back(std::move(ex));
        questionSheets.push_back(std::move(sheet));
    }
    if (tasks.empty()) {
        // Nothing to ask: stay on the set-up and say so.
        questionSheets.clear();
        if (startButton) {
            startButton->setEnabled(true);
            startButton->setText(QStringLiteral("Start eksamen"));
        }
        if (noticeView) {
            noticeView->setContent(SheetContent{fl::msgBox(kNoTasks, true), {}});
            noticeView->show();
            revealLater(noticeView);
        }
        return;
    }
    // One empty answer for each task really made; an empty text is what counts as not answered.
    answers.assign(tasks.size(), std::string());
    current = 0;
    startMs = fl::nowMs();
    endMs = startMs;
    // Seconds from here on: 20 minutes become 1200.
    timeLimit = minutes * 60;
    handedIn = false;
    topicSetKey = key;
    // The setting can be changed before the results are drawn, so the sign the tasks were written
    // in is remembered with them.
    tasksWithComma = fl::settings().decimalComma;
    drawQuestion();
}

void EksamenPage::drawQuestion() {
    // One calculator for the whole exam: its history and a half-typed line go along from task
    // to task. Held by the page while the old task's widgets go.
    QPointer<CalcPanel> keptCalc = calcPanel;
    if (keptCalc)
        keptCalc->setParent(this);
    clearContent();
    const std::size_t n = tasks.size();
    const std::size_t i = current;
    const fl::Exercise& task = tasks[i];

    // A child of the page and not of contentHost, so it does not scroll with the task. The filter
    // lets eventFilter() place it anew when its layout changes.
    header = new Card(this);
    header->installEventFilter(this);
    auto* top = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    auto* crumb = new QLabel(QStringLiteral("Eksamen · ") + label(topicSetKey), header);
    setClass(crumb, "crumb");
    auto* count = new QLabel(QStringLiteral("Opgave %1 af %2").arg(i + 1).arg(n), header);
    setClass(count, "h2");
    titles->addWidget(crumb);
    titles->addWidget(count);
    top->addLayout(titles);
    top->addStretch();
    timeLabel = new QLabel(header);
    timeLabel->setObjectName(QStringLiteral("clock"));
    QFont font = timeLabel->font();
    font.setPointSize(13);
    font.setWeight(QFont::Bold);
    timeLabel->setFont(font);
    top->addWidget(timeLabel);
    header->vbox->addLayout(top);
    auto* strip = new QHBoxLayout();
    strip->setContentsMargins(0, 6, 0, 0);
    strip->setSpacing(6);
    for (std::size_t j = 0; j < n; ++j) {
        auto* b = new QPushButton(QString::number(j + 1), header);
        b->setFixedSize(32, 32);
        stripButtons.push_back(b);
        strip->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, j] {
            // The answer is saved under the old index before current moves; the other way round it
            // would land on the task being opened.
            keepAnswer();
            current = j;
            drawQuestion();
        });
    }
    strip->addStretch();
    header->vbox->addLayout(strip);
    styleStrip();
    // A widget added to a page already on screen stays hidden until it is shown. The header is
    // placed only now, when its clock and strip are in it and its height can be measured.
    header->show();
    placeHeader();

    auto* split = new SideSplit(contentHost, 700);
    content->addWidget(split, 1);
    auto* card = new Card(split);
    card->addCrumb(toQ(task.crumb));
    card->addHeading(toQ(task.title));
    auto* question = new SheetView(card);
    question->setMinimumHeight(140);
    const TaskParts parts = splitTask(questionSheets[i]);
    question->setContent(parts.question);
    card->vbox->addWidget(question);
    auto* answerRow = new QHBoxLayout();
    // The kept answer is put in before textChanged is connected, so filling the field does not
    // count as an edit.
    answerEdit = new QLineEdit(toQ(answers[i]), card);
    answerEdit->setPlaceholderText(QStringLiteral("Dit svar"));
    answerRow->addWidget(answerEdit, 1);
    auto* unit = new QLabel(toQ(task.unit), card);
    unit->setMinimumWidth(44);
    answerRow->addWidget(unit);
    card->vbox->addLayout(answerRow);
    auto* navRow = new QHBoxLayout();
    QPushButton* prev = makeButton(QStringLiteral("← Forrige"), card);
    prev->setEnabled(i > 0);
    // With 10 tasks, index 9 is the last: the same button then hands in instead of moving on.
    const bool last = i + 1 >= n;
    QPushButton* primary =
        makePrimaryButton(last ? QStringLiteral("Aflever") : QStringLiteral("Næste →"), card);
    QPushButton* now = makeButton(QStringLiteral("Aflever nu"), card);
    navRow->addWidget(prev);
    navRow->addWidget(primary);
    navRow->addWidget(now);
    navRow->addStretch();
    card->vbox->addLayout(navRow);
    SheetView* figures = makeFigureView(card);
    card->vbox->addWidget(figures);
    showFigures(figures, parts);
    // The split fills the page's height; the room left over goes below the task.
    card->vbox->addStretch(1);

    // clearContent() has set the member to null, so the kept calculator is put back here. It is
    // made anew only when there was none to keep.
    if (keptCalc) {
        calcPanel = keptCalc;
        calcPanel->setParent(split);
    } else {
        calcPanel = new CalcPanel(false, split);
        // The member is read at each call, so a calculator that outlives its first task still
        // writes to the field of the present one. A captured pointer would stay with the deleted
        // field.
        calcPanel->answerField = [this] { return answerEdit; };
    }
    calcPanel->setGivens(calcGivens(task.givens), task.scale);
    split->setPanes(card, sideCalcPane(calcPanel));
    // Qt hides a widget that is given a new parent, so the kept calculator has to be shown again.
    calcPanel->show();

    // Saved at every edit, so the answer is already in place when the time runs out or the page is
    // redrawn without a button press.
    connect(answerEdit, &QLineEdit::textChanged, this, [this] { keepAnswer(); });
    connect(answerEdit, &QLineEdit::returnPressed, primary, &QPushButton::click);
    connect(prev, &QPushButton::clicked, this, [this] {
        keepAnswer();
        if (current > 0)
            --current;
        drawQuestion();
    });
    connect(primary, &QPushButton::clicked, this, [this] {
        keepAnswer();
        if (current + 1 >= tasks.size()) {
            handIn(false);
        } else {
            ++current;
            drawQuestion();
        }
    });
    connect(now, &QPushButton::clicked, this, [this] {
        keepAnswer();
        handIn(false);
    });

    answerEdit->setFocus(Qt::OtherFocusReason);
    // On a low screen with large text the field can stand below the view: the keys are there,
    // so the student must see it, with the button Enter acts through.
    revealLater(answerEdit, primary);
    // Under an open time-out message the clock has done its work; starting it again would
    // take the exam in a second time.
    if (!timeoutPending) {
        timer->start();
        tick();
    }
}

// Trimming makes a field of spaces an empty answer, which handIn() counts as missing. Does nothing
// while no question is on show.
void EksamenPage::keepAnswer() {
    if (answerEdit && current < answers.size())
        answers[current] = fl::trim(toStd(answerEdit->text()));
}

// Runs each second from the timer, and also from a redraw or a theme change. It stops the timer
// itself once no clock is on show or the exam is in.
void EksamenPage::tick() {
    if (!timeLabel || handedIn) {
        timer->stop();
        return;
    }
    // The open message runs its own event loop, so a theme change can call this again. Without the
    // flag a second message would open on top of the first.
    if (timeoutPending)
        return;
    // Measured from the start time and not by counting ticks, so late or missed ticks do not
    // lengthen the exam.
    const double elapsed = double(fl::nowMs() - startMs) / 1000.0;
    if (timeLimit == 0) {
        timeLabel->setText(toQ("⏱ " + fl::formatMinSec(elapsed)));
        return;
    }
    // With a limit of 1200 seconds and 1145 gone, 55 are left, which is under a minute and turns
    // the clock to the warning colour.
    const double remaining = timeLimit - elapsed;
    timeLabel->setText(toQ("⏱ " + fl::formatMinSec(remaining) + " tilbage"));
    timeLabel->setStyleSheet(remaining < 60 ? toQ("color:" + fl::palette().bad) : QString());
    if (remaining > 0)
        return;
    // Stopped before the message opens, as the timer would otherwise go on firing in the message's
    // event loop.
    timer->stop();
    timeoutPending = true;
    {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Eksamen"),
                        QStringLiteral("Tiden er gået – eksamen afleveres."), QMessageBox::Ok,
                        this);
        box.exec();
    }
    timeoutPending = false;
    // Forced, so no question about missing answers. If the exam was already taken in while the
    // message was open, handIn() returns at once.
    handIn(true);
}

void EksamenPage::handIn(bool forced) {
    if (handedIn || tasks.empty())
        return;
    // Answers are stored trimmed, so empty here also covers fields with only spaces.
    int unanswered = 0;
    for (const std::string& a : answers)
        unanswered += a.empty() ? 1 : 0;
    if (!forced && unanswered > 0) {
        const bool yes = askYesNo(
            this, QStringLiteral("Aflever"),
            QStringLiteral("Du mangler at svare på %1 %2. Vil du aflevere alligevel?")
                .arg(unanswered)
                .arg(unanswered == 1 ? QStringLiteral("opgave") : QStringLiteral("opgaver")));
        // The time may have run out, and the exam been taken in, while the question was open.
        if (!yes || handedIn || tasks.empty())
            return;
    }
    // Marking comes first, because drawResults() only reads results and endMs.
    takeIn();
    drawResults();
    // The result line first, where the student reads on.
    if (QLayoutItem* first = content->itemAt(0))
        revealLater(first->widget());
}

// Gives up a running exam without marking it: takeIn() is not called, so neither the practice
// statistics nor the exam history get an entry. With tasks empty, onShown() goes to the set-up
// afterwards.
void EksamenPage::dropExam() {
    if (!examRunning())
        return;
    timer->stop();
    tasks.clear();
    answers.clear();
    results.clear();
    current = 0;
    drawSetup();
}

void EksamenPage::closeEvent(QCloseEvent* event) {
    if (!examRunning())
        return;
    if (!askYesNo(this, QStringLiteral("Eksamen"),
                  QStringLiteral("Du er i gang med en eksamen. Lukker du programmet nu, bliver "
                                 "eksamen afleveret med de svar, du har skrevet. Vil du lukke "
                                 "alligevel?"))) {
        // Ignoring the event is what keeps the window open; a close event left alone counts as
        // accepted.
        event->ignore();
        return;
    }
    // The time may have run out while the question was open.
    if (examRunning()) {
        // Marked and saved as in an ordinary hand-in, but no results are drawn, as the program is
        // closing.
        keepAnswer();
        takeIn();
    }
}

void EksamenPage::takeIn() {
    // Set before anything else, so that a tick or another hand-in finds the exam already taken in.
    handedIn = true;
    // The clock stops at the limit: the time-out message, or a question left open, may keep
    // the exam from being taken in until later.
    endMs = fl::nowMs();
    // With a limit of 1200 seconds and the message closed after 1230, the time used is still 1200.
    // The product is worked out in 64 bits, like the clock values.
    if (timeLimit > 0)
        endMs = std::min(endMs, startMs + std::int64_t{timeLimit} * 1000);
    timer->stop();

    results.clear();
    int right = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const fl::Exercise& task = tasks[i];
        fl::AnswerCheck r;
        // An error in marking one answer must not lose the others. That answer is noted as
        // unreadable, with its text kept for the message in the results.
        try {
            r = fl::markAnswer(answers[i], task);
        } catch (const std::exception&) {
            r = fl::AnswerCheck();
            r.unreadable = true;
            r.notRead = answers[i];
        }
        // A handed-in exam counts every task it asked, a blank or unreadable answer as wrong,
        // or leaving tasks out would raise the student's percentage; a blank one is counted as
        // not answered.
        if (r.empty)
            fl::recordUnanswered(task.topicKey);
        else
            fl::recordAnswer(task.topicKey, task.formulaId, r.right);
        right += r.right ? 1 : 0;
        // Added for every task, also blank and failed ones, so that results keeps the same index
        // as tasks and answers.
        results.push_back(r);
    }
    try {
        fl::ExamEntry entry;
        entry.date = fl::todayText();
        entry.topic = fl::topicSetLabel(topicSetKey);
        entry.right = right;
        entry.total = int(tasks.size());
        entry.time = fl::formatMinSec(double(endMs - startMs) / 1000.0);
        entry.save();
    } catch (const std::exception&) {
        // The results still show; only the history line is missing.
    }
}

void EksamenPage::drawResults() {
    clearContent();
    const int n = int(tasks.size());
    // Counted again from results, as this view can be drawn anew long after takeIn() has ended.
    int right = 0;
    for (const fl::AnswerCheck& r : results)
        right += r.right ? 1 : 0;
    const int percent = roundedPercent(right, n);

    auto* summary = new Card(contentHost);
    content->addWidget(summary);
    summary->addCrumb(QStringLiteral("Eksamen · ") + label(topicSetKey) +
                      QStringLiteral(" · tid brugt ") +
                      toQ(fl::formatMinSec(double(endMs - startMs) / 1000.0)));
    summary->addHeading(
        QStringLiteral("Resultat: %1 af %2 rigtige (%3 %)").arg(right).arg(n).arg(percent));
    auto* bar = new QProgressBar(summary);
    bar->setRange(0, 100);
    bar->setValue(percent);
    bar->setTextVisible(false);
    bar->setFixedHeight(10);
    summary->vbox->addWidget(bar);
    // The limits apply to the rounded percentage: 9 of 10 gives 90 and the top line, while 17 of
    // 19 is 89.5 before rounding down to 89 and gets the middle one.
    summary->addLabel(percent >= 90   ? QStringLiteral("Flot! Du har styr på det.")
                      : percent >= 60 ? QStringLiteral("Godt gået – kig på de forkerte herunder, "
                                                       "og se tipsene.")
                                      : QStringLiteral("Gennemgå løsningerne herunder – og prøv "
                                                       "igen bagefter."),
                      nullptr);
    if (percent >= 90) {
        playSound();
        // Tied to the page, so the delayed call is dropped if the page is gone by then.
        QTimer::singleShot(150, this, [this] { showConfetti(this); });
    }
    QHBoxLayout* row = summary->addButtonRow();
    QPushButton* again = summary->addButton(row, QStringLiteral("Ny eksamen"), "primary");
    connect(again, &QPushButton::clicked, this, [this] {
        tasks.clear();
        answers.clear();
        results.clear();
        questionSheets.clear();
        // Both the lists and this flag are reset, so the page is back in the state it had before
        // the first exam.
        handedIn = false;
        drawSetup();
    });
    // "Aflever" went with the task: the focus goes on from here, never to the window's buttons.
    passFocusTo(again);

    for (std::size_t i = 0; i < tasks.size() && i < results.size(); ++i) {
        const fl::Exercise& task = tasks[i];
        const fl::AnswerCheck& r = results[i];
        auto* card = new Card(contentHost);
        // Kept with its result so that styleMarks() can colour the edge now and again after a
        // theme change.
        markedCards.emplace_back(card, r.right);
        // The answer is free text set into HTML, so it is escaped; a typed "<" would otherwise be
        // read as markup.
        const std::string shown = r.empty ? std::string("– (ikke besvaret)")
                                          : fl::htmlEscape(answers[i]) + shownUnit(r, task.unit);
        const SheetContent& sheet = questionSheets[i];
        auto* view = new SheetView(card);
        view->setObjectName(QStringLiteral("marked"));
        view->setMinimumHeight(60);
        view->setMaximumHeight(500);
        try {
            view->setContent(buildSheet([&] {
                // The facit and the tip beside the task in the sign the task was written in.
                const fl::DecimalSignScope sign(tasksWithComma);
                std::string tip;
                // At most one tip is shown. Trouble with reading, unit or symbol comes first; the
                // hint from the value itself is only for an answer that was read and is simply
                // wrong.
                if (r.unreadable) {
                    tip = "<div class=\"note\"><b>Kunne ikke læses:</b> " +
                          fl::unreadableText(r, task.unit) + "</div>";
                } else if (r.otherUnit) {
                    tip = "<div class=\"note\"><b>Tip:</b> " + fl::otherUnitText(r, task.unit) +
                          "</div>";
                } else if (r.otherSymbol) {
                    tip = "<div class=\"note\"><b>Tip:</b> " +
                          fl::otherSymbolText(r, task.basis.key) + "</div>";
                } else if (!r.right && !r.empty && !r.unreadable) {
                    const std::string hint = fl::wrongAnswerHint(r.value, task.answer, task);
                    if (!hint.empty())
                        tip = "<div class=\"note\"><b>Tip:</b> " + hint + "</div>";
                }
                // The facit is divided by the task's scale to stand in the task's unit: an answer
                // of 4700 with a scale of 1000 shows as 4.7.
                return "<p><b>" + std::string(r.right ? "✓" : "✗") + " Opgave " +
                       std::to_string(i + 1) + ": " + task.title + "</b> <span class=\"crumb\">" +
                       task.crumb + "</span></p>" + rebaseSheet(sheet.html, sheet.images) +
                       "<p class=\"hint0\">Dit svar: <b>" + shown + "</b> · Facit: <b>" +
                       fl::fmtValUnit(task.answer / task.scale, task.unit) + "</b></p>" + tip;
            }));
        } catch (const std::exception& e) {
            // An error in one task's sheet shows in that card alone, and the loop goes on with the
            // next.
            view->setContent(SheetContent{fl::msgBox(fl::htmlEscape(e.what()), true), {}});
        }
        card->vbox->addWidget(view);
        QPushButton* toggle = makeButton(QStringLiteral("Vis løsning"), card);
        card->vbox->addWidget(toggle, 0, Qt::AlignLeft);
        // Each task's solution is saved under its own name, not one "Eksamen" for all.
        auto* area = new ResultArea(
            mainWindow,
            QStringLiteral("Eksamen, opgave %1 – %2").arg(i + 1).arg(plainTitle(task.title)), card);
        area->setMinimumHeight(0);
        area->hide();
        card->vbox->addWidget(area);
        // The solution is built only when opened and cleared when closed, so a long exam does not
        // lay out every solution at once. The button holds copies of the text and images and does
        // not depend on tasks.
        connect(toggle, &QPushButton::clicked, this,
                [area, toggle, html = task.solutionHtml, images = sheet.images] {
                    if (!area->isHidden()) {
                        area->hide();
                        area->clear();
                        toggle->setText(QStringLiteral("Vis løsning"));
                    } else {
                        area->show();
                        area->setProvider([html, images] {
                            return rebaseSheet(html, images) + fl::kCarriedDigitsNote;
                        });
                        toggle->setText(QStringLiteral("Skjul løsning"));
                    }
                });
        content->addWidget(card);
    }
    // Called after the loop, when all the cards are in the list.
    styleMarks();
    content->addStretch(1);
}

} // namespace app
