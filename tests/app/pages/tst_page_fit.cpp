#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/json.h"
#include "core/number_format.h"
#include "core/store.h"
#include "formula_lines.h"
#include "header_fit.h"
#include "learn/circuit_exercise.h"
#include "learn/exercise_making.h"
#include "learn/ovelser_page.h"
#include "learn/practice_stats.h"
#include "learn/topics.h"
#include "list_fit.h"
#include "pages/formula_page.h"
#include "pages/result_area.h"
#include "settle.h"
#include "sheet/figure_frames.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/page.h"
#include "widgets/sheet_box.h"
#include "widgets/value_field.h"

namespace {

using apptest::settle;

const QSize kHalfScreen(880, 700);

// Fills every field but the principal one with values that give a real answer where they can
// and solves, so the result area shows its sheet, PDF bar and step bar.
void solveWithValues(app::FormulaPage* page) {
    const fl::FormulaEntry& entry = *page->formula();
    std::map<std::string, double> values;
    if (entry.generator)
        values = entry.generator();
    double next = 1.3;
    for (const fl::FormulaVar& var : entry.vars)
        if (!values.count(var.symbol)) {
            values[var.symbol] = var.unit == "°" ? 35 : next;
            next += 0.3;
        }
    auto* card = page->findChild<app::Card*>();
    const std::string target = entry.solved.front().first;
    for (app::ValueField* field : card->fields()) {
        const std::string symbol = field->symbol.toStdString();
        field->setText(symbol == target ? QString()
                                        : QString::fromStdString(fl::fmtNum(values[symbol], 6)));
    }
    page->findChild<QPushButton*>(QStringLiteral("solve"))->click();
}

QString describe(const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text().left(40);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// A combo box whose chosen text is drawn wider than the room its frame leaves for it, or drawn
// elided without the whole of it shown when the pointer rests on the box.
QString cutChoice(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    if (auto* choice = dynamic_cast<app::ChoiceBox*>(box))
        choice->initStyleOption(&option);
    const QString shown = option.currentText;
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, box);
    const int needed = box->fontMetrics().horizontalAdvance(shown);
    if (needed > room.width())
        return QStringLiteral("choice \"%1\" needs %2 in %3")
            .arg(shown)
            .arg(needed)
            .arg(room.width());
    if (!shown.endsWith(QChar(0x2026)) || box->isEditable())
        return {};
    // Elided: the whole entry is the tooltip.
    QHelpEvent hover(QEvent::ToolTip, room.center(), box->mapToGlobal(room.center()));
    QCoreApplication::sendEvent(box, &hover);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    if (tip != box->currentText())
        return QStringLiteral("choice \"%1\" shown as \"%2\", its tooltip \"%3\"")
            .arg(box->currentText(), shown, tip);
    return {};
}

// Widgets of one layout that lie on one another: a field under its neighbour, chips run together.
QStringList overlaps(const QWidget* root) {
    QStringList faults;
    for (const QLayout* layout : root->findChildren<QLayout*>()) {
        if (qobject_cast<const QStackedLayout*>(layout) || !layout->parentWidget() ||
            !layout->parentWidget()->isVisibleTo(root))
            continue;
        std::vector<const QWidget*> shown;
        for (int i = 0; i < layout->count(); ++i)
            if (const QWidget* w = layout->itemAt(i)->widget();
                w && w->isVisibleTo(root) && !w->size().isEmpty())
                shown.push_back(w);
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                if (shown[a]->geometry().intersects(shown[b]->geometry()))
                    faults << QStringLiteral("%1 lies on %2")
                                  .arg(describe(shown[a]), describe(shown[b]));
    }
    return faults;
}

// The edits and units of one card's form grid each start at one x.
QStringList unevenColumns(const QWidget* root) {
    QStringList faults;
    for (const app::Card* card : root->findChildren<app::Card*>()) {
        std::map<const QWidget*, std::pair<int, int>> first; // per grid: edit and unit x
        for (const app::ValueField* f : card->fields()) {
            if (!f->isVisibleTo(root))
                continue;
            // The unit stands right after the edit's end.
            const int editX = f->edit->mapTo(card, QPoint()).x();
            const int unitX = editX + f->edit->width();
            const auto [it, fresh] = first.try_emplace(f->parentWidget(), editX, unitX);
            if (!fresh && (it->second.first != editX || it->second.second != unitX))
                faults << QStringLiteral("%1: edit %2..%3, the form's first %4..%5")
                              .arg(f->symbol)
                              .arg(editX)
                              .arg(unitX)
                              .arg(it->second.first)
                              .arg(it->second.second);
        }
    }
    return faults;
}

// The lists of a card's choice rows start at the x of the edits of their form: a form is one
// column of inputs. Two exceptions where the window is too narrow: a list too wide for the line
// stands under its label, and a label wrapped down to its longest word may still be wider.
QStringList choicesOffColumn(const QWidget* root) {
    QStringList faults;
    for (const app::Card* card : root->findChildren<app::Card*>()) {
        std::map<const QWidget*, std::pair<int, QString>> column; // per grid: x, and whose
        for (const app::ValueField* f : card->fields())
            if (f->isVisibleTo(root))
                column.try_emplace(f->parentWidget(), f->edit->mapTo(card, QPoint()).x(),
                                   f->symbol);
        for (const QComboBox* box : card->findChildren<QComboBox*>()) {
            // A choice row of the card's form grid: its label, then its list, nothing else.
            const QWidget* row = box->parentWidget();
            const QWidget* grid = row->parentWidget();
            const QLayout* pair = row->layout();
            if (!box->isVisibleTo(root) || !grid || grid->parentWidget() != card ||
                !qobject_cast<const QGridLayout*>(grid->layout()) || !pair || pair->count() != 2 ||
                pair->itemAt(1)->widget() != box)
                continue;
            const auto* label = qobject_cast<const QLabel*>(pair->itemAt(0)->widget());
            if (!label || box->y() >= label->geometry().bottom() ||
                (label->wordWrap() && label->width() == label->minimumSizeHint().width()))
                continue;
            const int x = box->mapTo(card, QPoint()).x();
            const auto [it, fresh] = column.try_emplace(row->parentWidget(), x, label->text());
            if (!fresh && it->second.first != x)
                faults << QStringLiteral("list \"%1\" at %2, \"%3\" at %4")
                              .arg(label->text())
                              .arg(x)
                              .arg(it->second.second)
                              .arg(it->second.first);
        }
    }
    return faults;
}

// Where a wrapping rich-text label breaks its lines at its width so that the break cuts what
// reads as one: the label's own document, laid out at the label's width.
QStringList badLabelBreaks(const QLabel* label) {
    auto* shown = label->findChild<QTextDocument*>();
    if (!shown)
        return {};
    const int width = label->contentsRect().width() - 2 * label->margin();
    if (shown->textWidth() != width)
        shown->setTextWidth(width);
    return formulalines::proseBadBreaks(shown);
}

// Everything on the page that reaches past the viewport's right edge or makes the page scroll
// sideways, rows squeezed below the height they need, labels, buttons and table headers too
// narrow for their text, sheets laid out wider or higher than their view, text that runs over its
// neighbour and lines broken where a reader does not expect it. Where the window is too narrow
// for a page (`sideways`), the page may scroll sideways instead: then nothing may reach past
// what the scroll bar reaches.
QStringList clipped(app::Page* page, bool sideways = false) {
    QStringList faults;
    QWidget* viewport = page->viewport();
    const QScrollBar* bar = page->horizontalScrollBar();
    const int scrolled = bar->isVisibleTo(page) ? bar->maximum() : 0;
    if (scrolled > 0 && !sideways)
        faults << QStringLiteral("the page scrolls sideways by %1").arg(scrolled);
    const int right = viewport->width() + (sideways ? scrolled : 0);
    for (QWidget* w : page->widget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || w->width() <= 0)
            continue;
        // Inside a scroll area of its own (a sheet scrolling sideways too), what that area
        // scrolls to is in reach.
        const QAbstractScrollArea* area = nullptr;
        for (QWidget* up = w->parentWidget(); up && up != page->widget() && !area;
             up = up->parentWidget())
            if (const auto* around = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
                around && around->viewport() == up)
                area = around;
        const QWidget* view = area ? area->viewport() : viewport;
        const int reach = area ? view->width() + area->horizontalScrollBar()->maximum() : right;
        const int edge = w->mapTo(view, QPoint(w->width(), 0)).x() +
                         (area ? area->horizontalScrollBar()->value() : 0);
        if (edge > reach)
            faults << QStringLiteral("%1 ends at %2 of %3").arg(describe(w)).arg(edge).arg(reach);
        if (const QLayout* layout = w->layout()) {
            const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w->width())
                                                           : layout->totalMinimumSize().height();
            if (w->height() < needed)
                faults << QStringLiteral("%1 is %2 high, its rows need %3")
                              .arg(describe(w))
                              .arg(w->height())
                              .arg(needed);
        }
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            if (label->wordWrap()) {
                if (label->height() < label->heightForWidth(label->width()))
                    faults << QStringLiteral("%1 is %2 high, needs %3")
                                  .arg(describe(w))
                                  .arg(label->height())
                                  .arg(label->heightForWidth(label->width()));
                for (const QString& fault : badLabelBreaks(label))
                    faults << QStringLiteral("%1 breaks %2").arg(describe(w), fault);
            } else if (label->width() < label->sizeHint().width()) {
                faults << QStringLiteral("%1 is %2 wide, needs %3")
                              .arg(describe(w))
                              .arg(label->width())
                              .arg(label->sizeHint().width());
            }
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            if (const QString fault = cutChoice(box); !fault.isEmpty())
                faults << QStringLiteral("%1: %2").arg(describe(w), fault);
        } else if (qobject_cast<const QPushButton*>(w) &&
                   w->width() < w->minimumSizeHint().width()) {
            faults << QStringLiteral("%1 is %2 wide, needs %3")
                          .arg(describe(w))
                          .arg(w->width())
                          .arg(w->minimumSizeHint().width());
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            if (header->orientation() == Qt::Horizontal)
                for (const QString& fault : shelltest::cutHeaderLabels(header))
                    faults << QStringLiteral("%1: %2").arg(describe(w), fault);
        } else if (const auto* sheet = qobject_cast<const app::SheetView*>(w)) {
            const QSizeF laidOut = sheet->document()->size();
            // Wider than the view is fine only when the sheet scrolls sideways to all of it.
            const QScrollBar* sideways = sheet->horizontalScrollBar();
            const bool scrolls = sheet->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn &&
                                 sideways->maximum() + sheet->viewport()->width() + 1 >=
                                     int(std::ceil(laidOut.width()));
            if (int(std::ceil(laidOut.width())) > sheet->viewport()->width() + 1 && !scrolls)
                faults << QStringLiteral("%1 laid out %2 wide in %3")
                              .arg(describe(w))
                              .arg(laidOut.width())
                              .arg(sheet->viewport()->width());
            // Nothing runs over its neighbour, and lines break where a reader expects them.
            for (const QString& fault : formulalines::overflowingLines(sheet->document()))
                faults << QStringLiteral("%1: %2").arg(describe(w), fault);
            for (const QString& fault : formulalines::proseBadBreaks(sheet->document()))
                faults << QStringLiteral("%1 breaks %2").arg(describe(w), fault);
            // The document's bottom margin is empty and may be cut.
            const double margin = sheet->document()->documentMargin();
            if (int(std::ceil(laidOut.height() - margin)) > sheet->viewport()->height())
                faults << QStringLiteral("%1 laid out %2 high in %3")
                              .arg(describe(w))
                              .arg(laidOut.height())
                              .arg(sheet->viewport()->height());
        }
    }
    faults << overlaps(page->widget()) << unevenColumns(page->widget());
    faults << choicesOffColumn(page->widget());
    return faults;
}

// What the page needs in the narrowest window, where it is as narrow as it gets, against the
// room it has beside its frame and bar in a half-screen window (halfScreenPage wide there), as
// students work beside a task or a video. Cheaper than laying every page out in that window
// too, and the same: the page scrolls sideways there by what it needs more.
QStringList widerThanHalfScreen(const app::Page* page, int halfScreenPage) {
    const int room = halfScreenPage - (page->width() - page->viewport()->width());
    if (page->widget()->width() <= room)
        return {};
    return {QStringLiteral("needs %1 px, more than the %2 of a %3 px wide window")
                .arg(page->widget()->width())
                .arg(room)
                .arg(kHalfScreen.width())};
}

// Every drop-down under root opened as a student opens it: its entries whole, and all of them in
// view where the screen has room.
QStringList cutLists(QWidget* root) {
    QStringList faults;
    for (QComboBox* box : root->findChildren<QComboBox*>())
        faults << shelltest::openedListFaults(box,
                                              QStringLiteral("list \"%1\"").arg(box->itemText(0)));
    return faults;
}

// The results strip above the pages: every chip shown lies whole inside it and is as wide as
// its text needs, and the newest, the first, is among them.
QStringList cutResults(const app::MainWindow& window) {
    QStringList faults;
    const auto* strip = window.findChild<QWidget*>(QStringLiteral("results"));
    if (!strip || !strip->isVisibleTo(&window))
        return {QStringLiteral("no results strip")};
    // The row of the header label holds the chips now offered, newest first.
    const QLayout* row = strip->findChild<QLabel*>()->parentWidget()->layout();
    bool first = true;
    for (int i = 0; i < row->count(); ++i) {
        const auto* chip = qobject_cast<const QPushButton*>(row->itemAt(i)->widget());
        if (!chip || chip->objectName() == QStringLiteral("olderResults"))
            continue;
        if (first && !chip->isVisibleTo(strip))
            faults << QStringLiteral("%1, the newest, is not shown").arg(describe(chip));
        first = false;
        if (!chip->isVisibleTo(strip))
            continue;
        if (chip->width() < chip->sizeHint().width())
            faults << QStringLiteral("%1 is %2 wide, needs %3")
                          .arg(describe(chip))
                          .arg(chip->width())
                          .arg(chip->sizeHint().width());
        const QRect shown(chip->mapTo(strip, QPoint()), chip->size());
        if (!strip->rect().contains(shown))
            faults << QStringLiteral("%1 at %2..%3 leaves the strip's 0..%4")
                          .arg(describe(chip))
                          .arg(shown.left())
                          .arg(shown.right())
                          .arg(strip->width());
    }
    return faults;
}

// Two circuit tasks that ask most of the learning pages' layout: a tall figure (a motor with its
// capacitor in parallel, 550 px high) and a wide one (R, L and C in series).
struct KeptTask {
    fl::Exercise exercise;
    fl::SheetImages images;
};

const std::vector<KeptTask>& circuitTasks() {
    static const std::vector<KeptTask> tasks = [] {
        std::vector<KeptTask> list;
        for (const char* title : {"Kompensering", "R, L og C i serie"}) {
            fl::rng().seed(3);
            KeptTask task;
            task.images = app::buildSheet([&] {
                              task.exercise = fl::makeCircuitExercise("ac", title);
                              return task.exercise.questionHtml;
                          }).images;
            list.push_back(task);
        }
        return list;
    }();
    return tasks;
}

// While alive, the exercise makers hand out the kept circuit tasks in turn.
class CircuitTasks {
public:
    CircuitTasks() {
        fl::exerciseSource() = [this](const std::string&) {
            const KeptTask& task = circuitTasks()[made++ % circuitTasks().size()];
            fl::Exercise exercise = task.exercise;
            exercise.questionHtml = app::rebaseSheet(exercise.questionHtml, task.images);
            return exercise;
        };
    }
    ~CircuitTasks() { fl::exerciseSource() = nullptr; }
    CircuitTasks(const CircuitTasks&) = delete;
    CircuitTasks& operator=(const CircuitTasks&) = delete;

private:
    std::size_t made = 0;
};

// Whether w lies whole inside each widget around it up to top: neither scrolled away nor cut.
bool shownWhole(const QWidget* w, const QWidget* top) {
    for (const QWidget* around = w->parentWidget(); around; around = around->parentWidget()) {
        if (!around->rect().contains(QRect(w->mapTo(around, QPoint()), w->size())))
            return false;
        if (around == top)
            break;
    }
    return true;
}

// The smallest label of each figure shown on the page, in px as drawn, against its size when
// the figure is drawn at its own width, as at 100 % text: larger text must never draw it smaller.
QStringList shrunkLabels(const app::Page* page) {
    static const QRegularExpression own(QStringLiteral("src=\"f:(\\d+)\" width=\"(\\d+)\""));
    static const QRegularExpression svgWidth(QStringLiteral("<svg[^>]* width=\"([0-9.]+)\""));
    static const QRegularExpression fontSize(QStringLiteral("font-size=\"([0-9.]+)\""));
    QStringList faults;
    int drawn = 0;
    for (const auto* view : page->findChildren<app::SheetView*>()) {
        if (!view->isVisibleTo(page))
            continue;
        std::map<int, double> ownWidths;
        for (auto it = own.globalMatch(QString::fromStdString(view->html())); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ownWidths[m.captured(1).toInt()] = m.captured(2).toDouble();
        }
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (!image.isValid())
                    continue;
                // A figure too wide for the sheet stands in a frame of its own, drawn whole
                // there; the document holds a stand-in as wide as the frame.
                const bool framed = app::isFramedSource(image.name());
                const QString source =
                    framed ? image.name().mid(image.name().indexOf(':') + 1) : image.name();
                if (!source.startsWith(QStringLiteral("f:")))
                    continue;
                const int index = source.mid(2).section('@', 0, 0).toInt();
                const QString svg = QString::fromStdString(view->images().figures.at(index));
                double smallest = 1e9;
                for (auto font = fontSize.globalMatch(svg); font.hasNext();)
                    smallest = std::min(smallest, font.next().captured(1).toDouble());
                const double width = svgWidth.match(svg).captured(1).toDouble();
                const double drawnWidth =
                    framed ? view->document()
                                 ->resource(QTextDocument::ImageResource, QUrl(source))
                                 .value<QImage>()
                                 .deviceIndependentSize()
                                 .width()
                           : image.width();
                const double shown = smallest * drawnWidth / width;
                const double atOwnSize = smallest * ownWidths[index] / width;
                ++drawn;
                if (shown < atOwnSize - 0.05)
                    faults << QStringLiteral(
                                  "figure labels drawn %1 px high, %2 px at its own size")
                                  .arg(shown, 0, 'f', 1)
                                  .arg(atOwnSize, 0, 'f', 1);
            }
    }
    if (drawn == 0)
        faults << QStringLiteral("no figure drawn");
    return faults;
}

// The task on show on a learning page: its figures at their own size; in the usual window the
// answer field and the question above it in view as the task opens.
QStringList taskFaults(app::Page* page, bool inView) {
    QStringList faults = shrunkLabels(page);
    if (!inView)
        return faults;
    const QLineEdit* answer = nullptr;
    for (const auto* edit : page->findChildren<QLineEdit*>())
        if (edit->isVisibleTo(page) && edit->placeholderText() == QStringLiteral("Dit svar"))
            answer = edit;
    if (!answer)
        return faults << QStringLiteral("no answer field");
    if (!shownWhole(answer, page))
        faults << QStringLiteral("the answer field is not in view");
    int questions = 0;
    for (const auto* view :
         answer->parentWidget()->findChildren<app::SheetView*>(Qt::FindDirectChildrenOnly))
        if (view->isVisibleTo(page) && view->geometry().bottom() < answer->y()) {
            ++questions;
            if (!shownWhole(view, page))
                faults << QStringLiteral("the question is not in view");
        }
    if (questions == 0)
        faults << QStringLiteral("no question above the answer field");
    return faults;
}

// The exercise page with each kept circuit task, the first as the page opens it, the next as
// "Ny opgave" brings it; in the narrowest window each within a half-screen window's room. In the
// usual window also the exam with the tall one, and its clock in view however far down the task
// is scrolled.
QStringList learningFaults(app::Page* page, bool inView, bool sideways, int halfScreenPage) {
    QStringList faults;
    const auto look = [&](std::size_t task, bool laidOutAnew) {
        const QString name = QString::fromStdString(circuitTasks()[task].exercise.title);
        QStringList found = taskFaults(page, inView);
        if (laidOutAnew)
            found << clipped(page, sideways);
        if (laidOutAnew && sideways)
            found << widerThanHalfScreen(page, halfScreenPage);
        for (const QString& fault : found)
            faults << name + QStringLiteral(": ") + fault;
    };
    if (auto* drill = qobject_cast<app::OvelserPage*>(page)) {
        look(0, false);
        for (std::size_t task = 1; task < circuitTasks().size(); ++task) {
            drill->next();
            settle();
            look(task, true);
        }
        return faults;
    }
    if (!inView)
        return faults;
    for (QPushButton* start : page->findChildren<QPushButton*>())
        if (start->text() == QStringLiteral("Start eksamen"))
            start->click();
    settle();
    look(0, true);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    const auto* clock = page->findChild<QLabel*>(QStringLiteral("clock"));
    if (!clock || !shownWhole(clock, page))
        faults << QStringLiteral("the clock is not in view at the task's end");
    return faults;
}

} // namespace

class TestPageFit : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() {
        // Kept in memory: a save on every page opened would only slow the sweep down.
        shell.startInMemory();
        // The program's style and font, which decide every width checked here.
        app::configureApplication(*qApp);
    }

    void init() { shell.reset(); }

    void cleanup() {
        shelltest::resetDisplayState();
        fl::resetStats();
    }

    // Each row a text size and a theme, and the windows checked in it: the pages are built
    // once a row and laid out at each window's width in turn, as a window resized does.
    void nothingReachesPastTheRightEdge_data() {
        QTest::addColumn<int>("textSize");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<bool>>("formulas");
        // Both windows at every text size, the usual one in the light theme and the narrow one
        // in the dark theme, which changes no width but whose drop-down lists are opened too.
        // The formula pages, which differ only in their sheets, in the narrowest window at
        // every size and in the usual one at the largest, where the step bar's text first ran
        // out of it. The narrowest window the text size allows, where a page may scroll
        // sideways but nothing may be cut, at the smallest and the largest text, one in each
        // theme. A width of 0: as narrow as the window goes at this text size.
        const QSize narrow(1024, 700);
        const QSize usual(1280, 860);
        const QSize narrowest(0, 700);
        QTest::addRow("text size 0, dark") << 0 << true << QList{narrow} << QList{true};
        QTest::addRow("text size 0") << 0 << false << QList{usual, narrowest} << QList{false, true};
        QTest::addRow("text size 1, dark") << 1 << true << QList{narrow} << QList{true};
        QTest::addRow("text size 1") << 1 << false << QList{usual} << QList{false};
        // The narrowest first: "Vis alle trin" is clicked in the narrow window at the end.
        QTest::addRow("text size 2, dark")
            << 2 << true << QList{narrowest, narrow} << QList{true, true};
        QTest::addRow("text size 2") << 2 << false << QList{usual} << QList{true};
    }

    // Every page at every text size, formula pages with a solved sheet in step mode: the
    // content reflows into the view instead of running out of it, nothing runs over its
    // neighbour, and the lines of labels and sheets break where a reader expects them, never
    // inside a number or a short formula. The learning pages with
    // circuit tasks: figures never drawn smaller than at 100 %, and in the usual window the
    // question, the answer field and the exam's clock in view. Every drop-down, the settings'
    // own among them, opens with all its entries whole.
    void nothingReachesPastTheRightEdge() {
        QFETCH(int, textSize);
        QFETCH(bool, dark);
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<bool>, formulas);
        // Aluminium is not made in 1,5 mm²: the voltage-drop pages ask for the missing values.
        for (const char* key : {"sf1_mat", "sf3_mat"})
            fl::KeyValueStore::instance().set(key, fl::JsonValue(std::string("al")));
        // The worksheet's longest answer choice and untried topics on the statistics page.
        fl::JsonValue options = fl::JsonValue::makeObject();
        options["facit"] = std::string("losning");
        fl::KeyValueStore::instance().set("ws_opt", options);
        fl::resetStats();
        fl::recordAnswer(fl::topicKeys().front(), "", true);
        // The topic with the longest name on the exercise page, and a few circuit tasks to an
        // exam.
        fl::KeyValueStore::instance().set("ov_cat",
                                          fl::JsonValue(std::string("circ:ac|Kompensering")));
        fl::KeyValueStore::instance().set("ex_n", fl::JsonValue(std::string("5")));
        QVERIFY(circuitTasks().size() == 2 && circuitTasks()[0].exercise.valid &&
                circuitTasks()[1].exercise.valid);
        // The text size set as the start-up sets a stored one, so the window is built and
        // styled once, at that size.
        app::setTextScale(std::array{1.0, 1.15, 1.3}.at(textSize));
        app::setThemeMode(dark ? 2 : 1);
        app::MainWindow window;
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("textSize"))->currentIndex(),
                 textSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setStepMode(true);
        window.navigate(QStringLiteral("hjem"));

        // Each window: the size a page has in the window's stack there, and what its name is.
        struct Layout {
            QString name;
            QSize pageSize;
            bool narrowest = false;
            bool formulas = false;
            bool leastRoom = false; // the narrow window with the largest text
            bool inView = false;    // the usual window, where a task opens in view
        };
        window.resize(kHalfScreen);
        settle();
        const int halfScreenPage = window.cachedPage(QStringLiteral("hjem"))->width();
        std::vector<Layout> layouts;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QSize size = sizes[i];
            window.resize(size);
            settle();
            Layout layout;
            layout.narrowest = size.width() == 0;
            layout.name = layout.narrowest
                              ? QStringLiteral("narrowest")
                              : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            // Each page gets that size on its own: a window keeps every page it opened, and
            // each further one would cost more.
            layout.pageSize = window.cachedPage(QStringLiteral("hjem"))->size();
            layout.formulas = formulas[i];
            layout.leastRoom = size.width() == 1024 && textSize == 2;
            layout.inView = size == QSize(1280, 860);
            layouts.push_back(layout);
        }
        const bool formulaPages = formulas.contains(true);

        QStringList faults;
        // Faults of one window, each named with it where the row checks more than one.
        const auto note = [&](const Layout& layout, const QString& what, const QStringList& found) {
            const QString where =
                layouts.size() > 1 ? layout.name + QStringLiteral(", ") : QString();
            for (const QString& fault : found)
                faults << where + what + fault;
        };
        // A page laid out in one window, as on screen but never painted: only geometry counts
        // here.
        const auto layOut = [&](app::Page* page, const Layout& layout) {
            page->resize(layout.pageSize);
            settle();
        };
        const auto makePage = [&](const std::string& id, const Layout& layout) {
            std::unique_ptr<app::Page> page(app::makePage(id, &window));
            if (!page)
                return page;
            page->setAttribute(Qt::WA_DontShowOnScreen);
            page->resize(layout.pageSize);
            page->show();
            page->onShown();
            if (auto* formulaPage = qobject_cast<app::FormulaPage*>(page.get()))
                solveWithValues(formulaPage);
            settle();
            return page;
        };
        const auto check = [&](app::Page* page, const std::string& id, const Layout& layout) {
            const QString name = QString::fromStdString(id);
            // Not a check: with AMPELORA_SHOT_DIR set, each page as laid out in the narrowest
            // window, to look at.
            if (const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
                layout.narrowest && !dir.isEmpty())
                page->grab().save(QStringLiteral("%1/%2-%3%4.png")
                                      .arg(dir, name)
                                      .arg(textSize)
                                      .arg(dark ? QStringLiteral("-dark") : QString()));
            // The page has the window's room, whether built there or resized to it.
            if (page->size() != layout.pageSize)
                note(layout, name + QStringLiteral(": "),
                     {QStringLiteral("laid out at %1x%2, not the window's %3x%4")
                          .arg(page->width())
                          .arg(page->height())
                          .arg(layout.pageSize.width())
                          .arg(layout.pageSize.height())});
            const auto pageFaults = [&] {
                QStringList found = clipped(page, layout.narrowest);
                if (layout.narrowest)
                    found << widerThanHalfScreen(page, halfScreenPage);
                return found << cutLists(page);
            };
            // A page still settling under a loaded machine (a layout request posted by the
            // last round) is looked at again once it has settled: only what stays counts.
            QStringList found = pageFaults();
            if (!found.isEmpty()) {
                settle();
                found = pageFaults();
            }
            note(layout, name + QStringLiteral(": "), found);
        };

        std::vector<std::string> ids = app::pageIds();
        const std::size_t firstFormula = ids.size();
        if (formulaPages)
            for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
                ids.push_back(entry.id);
        for (std::size_t at = 0; at < ids.size(); ++at) {
            const std::string& id = ids[at];
            const QString name = QString::fromStdString(id);
            const bool learning = id == "ovelser" || id == "eksamen";
            if (learning) {
                // Gone through task by task: a page of its own in each window.
                for (const Layout& layout : layouts) {
                    const CircuitTasks tasks;
                    const std::unique_ptr<app::Page> page = makePage(id, layout);
                    QVERIFY(page);
                    check(page.get(), id, layout);
                    note(layout, name + QStringLiteral(", "),
                         learningFaults(page.get(), layout.inView, layout.narrowest,
                                        halfScreenPage));
                }
                continue;
            }
            std::unique_ptr<app::Page> page;
            for (const Layout& layout : layouts) {
                if (at >= firstFormula && !layout.formulas)
                    continue;
                if (!page) {
                    page = makePage(id, layout);
                    QVERIFY(page);
                } else {
                    layOut(page.get(), layout);
                }
                check(page.get(), id, layout);
                // The whole working with its answer and figures, as "Vis alle trin" shows it:
                // in the narrowest view with the largest text, where sheets have the least
                // room.
                auto* formulaPage = qobject_cast<app::FormulaPage*>(page.get());
                if (!formulaPage || !layout.leastRoom)
                    continue;
                auto* box = formulaPage->findChild<app::ResultArea*>()->sheetBox();
                if (box->stepBar->isHidden())
                    continue;
                box->allButton->click();
                settle();
                note(layout, name + QStringLiteral(" (alle trin): "),
                     clipped(page.get(), layout.narrowest));
            }
        }
        // Results as a calculation offers them, the newest first in the strip.
        for (int i = 1; i <= 8; ++i)
            window.addResult("R_" + std::to_string(i), 1000 + i, "Ω");
        settle();
        window.addResult("U_net", 11.723, "V");
        settle();
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            window.resize(sizes[i]);
            settle();
            // The settings' own lists, the text size among them.
            {
                const shelltest::QuietPopups quiet;
                auto* settings = window.findChild<QFrame*>(QStringLiteral("popover"));
                window.findChild<QPushButton*>(QStringLiteral("gear"))->click();
                note(layouts[i], QStringLiteral("settings: "), cutLists(settings));
                settings->hide();
            }
            note(layouts[i], QString(), cutResults(window));
        }
        // Qt Test cuts long messages: every fault as a line of its own, then the count.
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults").arg(faults.size())));
    }
};

QTEST_MAIN(TestPageFit)
#include "tst_page_fit.moc"
