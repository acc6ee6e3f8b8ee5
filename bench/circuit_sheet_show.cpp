// Time from a circuit worksheet's producer to the laid-out sheet in a SheetView, offscreen, for
// the largest worksheets a student makes: R ∥ L ∥ C with every figure, a mixed direct-current
// circuit of 20 resistors, and a pasted parallel circuit of 400 resistors.
//   taskset -c 3 build-bench/bench/bench_circuit_sheet_show --benchmark_repetitions=15
// Each repetition is one showing: the figure drawings kept between showings are forgotten
// first, as a new circuit has new ones. Thread CPU time ("CPU") is what counts on a shared
// machine; the medians and maxima are the aggregates printed.
//   --breakdown [reps [sheet]]  where a showing's time goes, sheet by sheet: the producer, the
//                       rewrite for Qt, Qt's parse alone, parse and layout with the images drawn
//                       first, the whole showing, and painting the top of the sheet a window
//                       shows first (its figures drawn then); then the showing as the circuit
//                       page shows it, laid out in steps and read on a worker ("paged": the
//                       window's thread, painting left out; "paged all": every thread's CPU).
//   --grab DIR          saves every sheet whole as PNG slices, light and dark, and the HTML laid
//                       out, to look at or compare.
//   --page [circuit [reps]]  Beregn on the circuit page in a window, for the teacher's largest
//                       circuits (nested_dc_35 on "kreds", ac_15 on "kredsac"): the first Beregn
//                       and the repeated ones, from the click to the sheet painted, with the
//                       longest time the event loop went unanswered meanwhile (as bench_pdf_export
//                       --probe measures it, and in the window thread's CPU time, which a busy
//                       machine does not stretch), when a key typed 20 ms after the click was
//                       answered, and when the sheet's top was in place and first painted; Beregn
//                       again after a value edited and at 130 % text; then a digit typed in a
//                       value cell, a theme switch, a text-size switch and the page opened again
//                       after a theme switch.
//   --dump DIR          writes the circuit page's sheets after Beregn pressed twice, light and
//                       dark, 100 % and 130 % text: the HTML laid out and the document's HTML
//                       after fitting, to compare byte for byte between builds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "circuit/circuit_store.h"
#include "circuit_worksheets.h"
#include "core/sheet_blocks.h"
#include "core/store.h"
#include "offscreen_app.h"
#include "page_timing.h"
#include "pages/result_area.h"
#include "sheet/figure_drawer.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "theme/theme.h"
#include "widgets/page.h"

namespace {

using benchcircuit::Circuit;
using benchcircuit::worksheet;
using benchpage::median;
using benchpage::processCpuMs;
using benchpage::threadCpuMs;

// The view in the theme, at a sheet page's width, shown and settled.
void prepareView(app::SheetView& view, int theme) {
    app::setThemeMode(theme);
    view.resize(760, 400);
    view.show();
    QCoreApplication::processEvents();
}

void showWorksheet(benchmark::State& state, Circuit (*make)(), int theme) {
    const Circuit circuit = make();
    app::SheetView view;
    prepareView(view, theme);
    const std::function<std::string()> producer = [&circuit] { return worksheet(circuit); };
    std::size_t bytes = 0;
    double producing = 0; // the engine's share: solving and writing the HTML
    for (auto _ : state) {
        state.PauseTiming();
        const double start = threadCpuMs();
        (void)app::buildSheet(producer);
        producing += threadCpuMs() - start;
        app::clearFigureImages();
        view.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        view.setProvider(producer);
        // The view's deferred work (height fits, a re-render for the width) counts; painting not.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        bytes = view.html().size();
    }
    state.counters["producer_ms"] =
        benchmark::Counter(producing, benchmark::Counter::kAvgIterations);
    state.counters["html_kB"] = double(bytes) / 1024;
    state.counters["height_px"] = view.height();
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// The value nine in ten stay within.
double ninetieth(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 9 / 10)];
}

using Make = Circuit (*)();
const std::pair<const char*, Make> kCircuits[] = {
    {"rlc_parallel_all_figures", &benchcircuit::rlcParallel},
    {"mixed_dc_20", &benchcircuit::mixedDc20},
    {"parallel_400_pasted", &benchcircuit::parallel400},
    {"nested_dc_35", &benchcircuit::nested35},
    {"ac_15", &benchcircuit::ac15}};
const std::pair<const char*, int> kThemes[] = {{"light", 1}, {"dark", 2}};

// A document whose figures and formulas are the view's drawings, so layout times no drawing.
class DrawnImages : public QTextDocument {
public:
    explicit DrawnImages(const std::map<QString, QImage>& images) : images_(images) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (const auto it = images_.find(name.toString()); it != images_.end())
            return it->second;
        return QTextDocument::loadResource(type, name);
    }

private:
    const std::map<QString, QImage>& images_;
};

// The height of a sheet a full-screen window shows at once.
constexpr int kFirstScreen = 860;

// The sheet shown as the circuit page shows it: laid out in steps between events, read on a
// worker first as the view stands low after a Beregn. The window's thread CPU (painting left
// out) and the whole program's, every thread's, until it is laid out and fitted whole; the
// document that ends it, to compare with one shown at once.
QString showPaged(int theme, const std::function<std::string()>& producer, int reps,
                  std::vector<double>& window, std::vector<double>& all) {
    app::SheetView view;
    prepareView(view, theme);
    view.setProperty("stepLongSheets", true);
    view.setUpdatesEnabled(false);
    QTimer tick; // wakes the wait below however the layout's own steps are timed
    tick.start(5);
    for (int i = 0; i < reps; ++i) {
        app::clearFigureImages();
        view.clear();
        QCoreApplication::processEvents();
        const double start = threadCpuMs();
        const double startAll = processCpuMs();
        view.setProvider(producer);
        while (view.height() < 60 || view.layoutPending() || view.drawingFigures() ||
               app::figureDrawingsUnderWay() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.push_back(threadCpuMs() - start);
        all.push_back(processCpuMs() - startAll);
    }
    return view.document()->toHtml();
}

int breakdown(int reps, const QString& only) {
    std::printf("%-26s %-5s %9s %9s %9s %9s %9s %9s %9s %9s  (thread CPU ms, medians of %d)\n",
                "sheet", "theme", "producer", "rewrite", "parse", "p+layout", "showing",
                "1st paint", "paged", "paged all", reps);
    for (const auto& [name, make] : kCircuits)
        for (const auto& [themeName, theme] : kThemes) {
            if (!only.isEmpty() && !QString::fromLatin1(name).startsWith(only))
                continue;
            const Circuit circuit = make();
            app::SheetView view;
            prepareView(view, theme);
            const std::function<std::string()> producer = [&circuit] { return worksheet(circuit); };
            std::vector<double> produce, rewrite, parse, layout, showing, painting, paged, all;
            const QString sameAs = showPaged(theme, producer, reps, paged, all);
            for (int i = 0; i < reps; ++i) {
                app::clearFigureImages();
                view.clear();
                QCoreApplication::processEvents();
                double t = threadCpuMs();
                view.setProvider(producer);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                showing.push_back(threadCpuMs() - t);
                // What a window shows of it first: figures are drawn when painted.
                t = threadCpuMs();
                {
                    const int height = std::min(view.height(), kFirstScreen);
                    QImage screen(view.width(), height, QImage::Format_ARGB32_Premultiplied);
                    view.QWidget::render(&screen, QPoint(), QRegion(0, 0, view.width(), height));
                }
                painting.push_back(threadCpuMs() - t);
                t = threadCpuMs();
                (void)app::buildSheet(producer);
                produce.push_back(threadCpuMs() - t);
                t = threadCpuMs();
                QString html = view.composeHtml();
                if (std::optional<QString> inlined = app::inlineStyleRules(app::sheetCss(), html))
                    html = std::move(*inlined);
                rewrite.push_back(threadCpuMs() - t);
                t = threadCpuMs();
                {
                    QTextDocument doc;
                    doc.setDefaultFont(view.document()->defaultFont());
                    doc.setHtml(html);
                }
                parse.push_back(threadCpuMs() - t);
                t = threadCpuMs();
                {
                    DrawnImages doc(view.drawnImages());
                    doc.setDefaultFont(view.document()->defaultFont());
                    doc.setDocumentMargin(12);
                    app::sizeFormulasToText(&doc);
                    doc.setTextWidth(view.document()->textWidth());
                    doc.setHtml(html);
                    (void)doc.size();
                }
                layout.push_back(threadCpuMs() - t);
            }
            std::printf("%-26s %-5s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f%s\n", name,
                        themeName, median(produce), median(rewrite), median(parse), median(layout),
                        median(showing), median(painting), median(paged), median(all),
                        view.document()->toHtml() == sameAs ? "" : "  (laid out otherwise!)");
        }
    return 0;
}

int grab(const QString& dir) {
    QDir().mkpath(dir);
    for (const auto& [name, make] : kCircuits)
        for (const auto& [themeName, theme] : kThemes) {
            const Circuit circuit = make();
            app::setThemeMode(theme);
            app::SheetView view;
            view.resize(760, 400);
            view.show();
            view.setProvider([&circuit] { return worksheet(circuit); });
            QCoreApplication::processEvents();
            const QString base = dir + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('-') +
                                 QLatin1String(themeName);
            // A figure too wide for the view is drawn on the worker when it is first painted.
            (void)view.grab();
            while (app::figureDrawingsUnderWay() > 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::processEvents();
            // In slices a picture viewer opens.
            const QImage whole = view.grab().toImage();
            for (int top = 0, n = 0; top < whole.height(); top += 1600, ++n)
                whole.copy(0, top, whole.width(), std::min(1600, whole.height() - top))
                    .save(base + QStringLiteral("-%1.png").arg(n, 2, 10, QLatin1Char('0')));
            // As Qt reads it: with the styles written into the tags where they can be.
            QString html = view.composeHtml();
            if (std::optional<QString> inlined = app::inlineStyleRules(app::sheetCss(), html))
                html = std::move(*inlined);
            QFile text(base + QStringLiteral(".html"));
            if (text.open(QIODevice::WriteOnly))
                text.write(html.toUtf8());
        }
    return 0;
}

// ---- The circuit page in a window ----

// The application, which with BENCH_TURNS=ms set notes every turn of the window's event loop that
// took at least that much of its thread's CPU while an action is timed: when it began, its CPU
// time, the event and its receiver, to tell which of the steps after a click holds the window.
class TurnTimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Turn {
        qint64 atMs;
        double cpuMs;
        QString what;
    };
    bool recording = false;
    QElapsedTimer since;
    std::vector<Turn> turns;
    const double threshold = qEnvironmentVariableIntValue("BENCH_TURNS");

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording || depth > 0 || threshold <= 0)
            return QApplication::notify(receiver, event);
        const qint64 at = since.elapsed();
        // Named before: a single-shot timer is gone once its event is handled.
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        const QString what =
            QStringLiteral("%1 to %2 %3")
                .arg(QLatin1String(type ? type : "?"),
                     QLatin1String(receiver->metaObject()->className()), receiver->objectName());
        const double start = threadCpuMs();
        ++depth;
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        const double spent = threadCpuMs() - start;
        if (spent >= threshold)
            turns.push_back({at, spent, what});
        return handled;
    }

private:
    int depth = 0;
};

TurnTimedApplication* timedApplication() {
    return static_cast<TurnTimedApplication*>(QCoreApplication::instance());
}

// A value as a student types it in its cell: "0,05 H" and "10 µF" read as drawn.
std::string typedValue(const std::string& label, double value) {
    char text[64];
    if (label[0] == 'C')
        std::snprintf(text, sizeof text, "%g µF", value * 1e6);
    else if (label[0] == 'L')
        std::snprintf(text, sizeof text, "%g mH", value * 1e3);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Makes the circuit the working circuit of its page, its values typed in the cells.
void takeOnPage(const Circuit& made) {
    fl::setCircuitMode(made.mode);
    fl::Circuit c;
    c.mode = made.mode;
    c.root = benchcircuit::node("S", made.row);
    c.root->id = "root";
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    fl::forEachNode(fl::currentCircuit().root, [&](const fl::CNodePtr& n) {
        if (const auto it = made.given.find(n->label); it != made.given.end() && !n->isGroup)
            n->value = typedValue(n->label, it->second);
    });
    fl::currentCircuit().src["U"] = "230";
    if (made.mode == "ac")
        fl::currentCircuit().src["f"] = "50";
    fl::saveCurrentCircuit();
}

void settleFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QPushButton* buttonNamed(QWidget* page, const QString& text) {
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// What one action cost until the sheet was painted: wall and this thread's CPU time, the longest
// the event loop went unanswered, and when a key typed meanwhile was answered (-1: never).
struct Waited {
    double wallMs = 0;
    double cpuMs = 0;
    qint64 longestMs = 0;
    // The same in this thread's CPU time: what the window's thread itself spent in one turn,
    // whatever else the machine runs meanwhile.
    double longestCpuMs = 0;
    qint64 keyAnsweredMs = -1;
    qint64 firstEventMs = 0; // the action's own event, before the loop came round again
    // The first paint in the new look: the new theme's colours, or for another text size the
    // sheet made again (the one on show meanwhile is the old one); -1: none before done.
    qint64 newLookMs = -1;
    // After a Beregn: when the new sheet first stood taller than an empty view (its top in place
    // while the rest may still be read and laid out), and when the view was first painted with
    // it, once the page's glide to the sheet brings it into sight.
    qint64 readyMs = -1;
    qint64 shownMs = -1;
};

// Paints of the sheet's viewport, counted from the action on.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
    std::function<void()> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted)
            painted();
        return false;
    }
};

// Runs action from an event, as a click runs it, with a 5 ms timer ticking for the window, and
// waits for the sheet painted whole (its content laid out and fitted) and 150 ms more.
Waited waitPainted(app::SheetView* view, QLineEdit* keyTarget, const std::function<void()>& action,
                   bool freshSheet = false) {
    Waited out;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 paintedAt = -1;
    QTimer tick;
    tick.setInterval(5);
    PaintWatch watch(view->viewport());
    const double cpu = threadCpuMs();
    double cpuAtPaint = 0;
    bool paintedSince = false;
    // Laid out whole: a view that lays a long sheet out in steps says so meanwhile, and its
    // figures drawn anew on a worker are in.
    const auto finished = [&] {
        return !view->html().empty() && view->height() > 60 && !view->outdated() &&
               !view->property("layingOut").toBool() && !view->drawingFigures() &&
               app::figureDrawingsUnderWay() == 0;
    };
    // Done once the sheet has been painted since the action and is laid out whole, whichever
    // comes last: the last slice of a layout need not repaint what the window shows. A sheet
    // scrolled out of the window (the page opened at its top) has nothing to paint.
    const auto markDone = [&] {
        if (paintedAt < 0 && (paintedSince || view->visibleRegion().isEmpty()) && finished()) {
            paintedAt = clock.elapsed();
            cpuAtPaint = threadCpuMs() - cpu;
        }
    };
    const QTextDocument* documentBefore = view->document();
    const double scaleBefore = app::textScale();
    const fl::Palette paletteBefore = fl::palette();
    bool acted = false;
    const auto ready = [&] {
        if (out.readyMs < 0 && freshSheet && acted && view->height() > 60)
            out.readyMs = clock.elapsed();
    };
    watch.painted = [&] {
        paintedSince = true;
        ready();
        if (out.shownMs < 0 && freshSheet && acted && view->height() > 60)
            out.shownMs = clock.elapsed();
        const bool switched = app::textScale() != scaleBefore || fl::palette() != paletteBefore;
        if (out.newLookMs < 0 && switched && !view->outdated() &&
            (app::textScale() == scaleBefore || view->document() != documentBefore))
            out.newLookMs = clock.elapsed();
        markDone();
    };
    double lastCpu = threadCpuMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ready();
        markDone();
        out.longestMs = std::max(out.longestMs, clock.elapsed() - last);
        last = clock.elapsed();
        out.longestCpuMs = std::max(out.longestCpuMs, threadCpuMs() - lastCpu);
        lastCpu = threadCpuMs();
        if (paintedAt >= 0 && clock.elapsed() > paintedAt + 150)
            loop.quit();
        if (clock.elapsed() > 20000)
            loop.quit();
    });
    QString keyBefore;
    if (keyTarget) {
        keyBefore = keyTarget->text();
        // Typed 20 ms after the click, while the work is under way: answered when the loop
        // comes round to it.
        QTimer::singleShot(20, &loop, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
            QCoreApplication::sendEvent(keyTarget, &press);
            if (keyTarget->text() != keyBefore)
                out.keyAnsweredMs = clock.elapsed();
        });
    }
    clock.start();
    tick.start();
    TurnTimedApplication* turns = timedApplication();
    turns->turns.clear();
    turns->since.start();
    turns->recording = true;
    QTimer::singleShot(0, &loop, [&] {
        const qint64 before = clock.elapsed();
        const double beforeCpu = threadCpuMs();
        action();
        acted = true;
        ready();
        out.firstEventMs = clock.elapsed() - before;
        out.longestMs = std::max(out.longestMs, out.firstEventMs);
        last = clock.elapsed();
        out.longestCpuMs = std::max(out.longestCpuMs, threadCpuMs() - beforeCpu);
        lastCpu = threadCpuMs();
    });
    loop.exec();
    turns->recording = false;
    for (const TurnTimedApplication::Turn& turn : turns->turns)
        std::printf("    turn at %5lld ms: %6.1f ms CPU  %s\n", turn.atMs, turn.cpuMs,
                    qPrintable(turn.what));
    out.wallMs = double(paintedAt);
    out.cpuMs = cpuAtPaint;
    if (keyTarget)
        keyTarget->setText(keyBefore);
    return out;
}

void printWaited(const char* what, const Waited& w) {
    std::printf("  %-34s %8.1f ms wall %8.1f ms CPU, first event %4lld ms, longest unanswered "
                "%4lld ms (%.0f ms CPU)",
                what, w.wallMs, w.cpuMs, w.firstEventMs, w.longestMs, w.longestCpuMs);
    if (w.keyAnsweredMs >= 0)
        std::printf(", key answered at %lld ms", w.keyAnsweredMs);
    if (w.newLookMs >= 0)
        std::printf(", new look painted at %lld ms", w.newLookMs);
    if (w.readyMs >= 0)
        std::printf(", its top in place at %lld ms, painted at %lld ms", w.readyMs, w.shownMs);
    std::printf("\n");
}

struct OnPage {
    const char* name;
    const char* pageId;
    Make make;
};
const OnPage kOnPage[] = {{"nested_dc_35", "kreds", &benchcircuit::nested35},
                          {"ac_15", "kredsac", &benchcircuit::ac15}};

struct PageWindow {
    QTemporaryDir folder;
    std::unique_ptr<app::MainWindow> window;
    app::Page* page = nullptr;
    app::ResultArea* result = nullptr;
    QPushButton* beregn = nullptr;

    explicit PageWindow(const OnPage& which) {
        fl::KeyValueStore::instance().path =
            (folder.path() + QStringLiteral("/data.json")).toStdString();
        takeOnPage(which.make());
        window = std::make_unique<app::MainWindow>();
        window->resize(1280, 860);
        window->show();
        window->navigate(QString::fromLatin1(which.pageId));
        settleFor(500);
        page = window->cachedPage(QString::fromLatin1(which.pageId));
        result = page->findChild<app::ResultArea*>();
        beregn = buttonNamed(page, QStringLiteral("Beregn"));
    }
};

int pageRun(const QString& only, int reps) {
    app::setThemeMode(1);
    QLineEdit key; // stands for any field the student types in meanwhile
    key.resize(200, 30);
    key.show();
    for (const OnPage& which : kOnPage) {
        if (!only.isEmpty() && !QString::fromLatin1(which.name).startsWith(only))
            continue;
        PageWindow w(which);
        if (!w.beregn || !w.result) {
            std::fprintf(stderr, "no Beregn on %s\n", which.pageId);
            return 1;
        }
        app::SheetView* view = w.result->view();
        std::printf("%s on \"%s\":\n", which.name, which.pageId);
        const auto click = [&] { w.beregn->click(); };
        const Waited first = waitPainted(view, &key, click, true);
        printWaited("first Beregn", first);
        std::printf("    sheet %.0f kB, %d px high\n", double(view->html().size()) / 1024,
                    view->height());
        if (qEnvironmentVariableIsSet("BENCH_FIRST_ONLY"))
            return 0;
        // The first value cell, as the table stands now: a text size or an edit makes it anew.
        const auto valueCell = [&]() -> QLineEdit* {
            auto* table = w.page->findChild<QTableWidget*>(QStringLiteral("components"));
            return table ? qobject_cast<QLineEdit*>(table->cellWidget(0, 2)) : nullptr;
        };
        auto* sizes = w.window->findChild<QComboBox*>(QStringLiteral("textSize"));
        // Beregn pressed reps times, each after `before` (when given) and the window settled.
        const auto repeated = [&](const char* what, const std::function<void(int)>& before) {
            std::vector<double> wall, cpu, longest, longestCpu, keyAt, ready, shown;
            for (int i = 0; i < reps; ++i) {
                if (before) {
                    before(i);
                    settleFor(200);
                }
                const Waited again = waitPainted(view, &key, click, true);
                wall.push_back(again.wallMs);
                cpu.push_back(again.cpuMs);
                longest.push_back(double(again.longestMs));
                longestCpu.push_back(again.longestCpuMs);
                keyAt.push_back(double(again.keyAnsweredMs));
                ready.push_back(double(again.readyMs));
                shown.push_back(double(again.shownMs));
            }
            std::printf("  %-34s %8.1f ms wall %8.1f ms CPU, longest unanswered %4.0f ms (worst "
                        "%.0f; CPU %.0f, worst %.0f), key answered at %.0f ms, its top in place "
                        "at %.0f ms, painted at %.0f ms (medians of %d)\n",
                        what, median(wall), median(cpu), median(longest), maxOf(longest),
                        median(longestCpu), maxOf(longestCpu), median(keyAt), median(ready),
                        median(shown), reps);
        };
        repeated("Beregn again", nullptr);
        // A value changed in the drawing's table (the sheet on show marked as the earlier
        // drawing's), then Beregn.
        if (valueCell())
            repeated("Beregn after an edit", [&](int i) {
                if (QLineEdit* cell = valueCell(); cell && i % 2 == 0)
                    cell->insert(QStringLiteral("5"));
                else if (cell)
                    cell->backspace();
            });
        // The whole page at the largest text size.
        if (sizes) {
            const int was = sizes->currentIndex();
            sizes->setCurrentIndex(2);
            settleFor(1500);
            repeated("Beregn at 130 % text", nullptr);
            sizes->setCurrentIndex(was);
            settleFor(1500);
        }
        // A digit typed in the first value cell and taken back, each with what it repaints (the
        // frame the window gets), and then with the whole window painted again.
        if (QLineEdit* edit = valueCell()) {
            std::vector<double> framed;
            std::vector<double> typed;
            const auto since = [](std::chrono::steady_clock::time_point start) {
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                 start)
                    .count();
            };
            for (int i = 0; i < 40; ++i) {
                const auto start = std::chrono::steady_clock::now();
                if (i % 2 == 0)
                    edit->insert(QStringLiteral("5"));
                else
                    edit->backspace();
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                framed.push_back(since(start));
                (void)w.window->grab();
                typed.push_back(since(start));
            }
            std::printf("  %-34s %8.1f ms wall median, 90th percentile %.1f, worst %.1f ms "
                        "(its frame)\n",
                        "a digit in a value cell", median(framed), ninetieth(framed),
                        maxOf(framed));
            std::printf("  %-34s %8.1f ms wall median, 90th percentile %.1f, worst %.1f ms "
                        "(with the window painted)\n",
                        "", median(typed), ninetieth(typed), maxOf(typed));
        }
        settleFor(200);
        // The theme and the text size switched on the page, and switched back.
        const auto themeSwitch = [&] { w.window->setTheme(); };
        printWaited("theme switch", waitPainted(view, &key, themeSwitch));
        printWaited("theme switch back", waitPainted(view, &key, themeSwitch));
        // BENCH_SWITCHES=n switches the text size to and fro n times, to profile.
        const int switches = std::max(1, qEnvironmentVariableIntValue("BENCH_SWITCHES"));
        for (int i = 0; sizes && i < switches; ++i) {
            const int was = sizes->currentIndex();
            printWaited("text size 130 %",
                        waitPainted(view, &key, [&] { sizes->setCurrentIndex(was == 0 ? 2 : 0); }));
            printWaited("text size back",
                        waitPainted(view, &key, [&] { sizes->setCurrentIndex(was); }));
        }
        // Away, a theme switch there, and the page opened again.
        w.window->navigate(QStringLiteral("hjem"));
        settleFor(300);
        w.window->setTheme();
        settleFor(300);
        printWaited("opened after a theme switch", waitPainted(view, &key, [&] {
                        w.window->navigate(QString::fromLatin1(which.pageId));
                    }));
        w.window->navigate(QStringLiteral("hjem"));
        settleFor(300);
        w.window->setTheme();
        settleFor(300);
    }
    return 0;
}

int dump(const QString& dir) {
    QDir().mkpath(dir);
    for (const OnPage& which : kOnPage)
        for (const auto& [themeName, theme] : kThemes)
            for (const double scale : {1.0, 1.3}) {
                app::setThemeMode(theme);
                app::setTextScale(scale);
                PageWindow w(which);
                app::SheetView* view = w.result->view();
                // Pressed twice: the second sheet comes to a view that held the first, and
                // must be laid out as the first was.
                for (int press = 0; press < 2; ++press) {
                    (void)waitPainted(view, nullptr, [&] { w.beregn->click(); });
                    settleFor(300);
                }
                const QString base = dir + QLatin1Char('/') + QLatin1String(which.name) +
                                     QLatin1Char('-') + QLatin1String(themeName) +
                                     QStringLiteral("-%1").arg(int(scale * 100));
                QString html = view->composeHtml();
                if (std::optional<QString> inlined = app::inlineStyleRules(app::sheetCss(), html))
                    html = std::move(*inlined);
                const std::pair<QString, QString> files[] = {
                    {base + QStringLiteral(".html"), html},
                    {base + QStringLiteral("-document.html"), view->document()->toHtml()},
                    {base + QStringLiteral("-produced.html"),
                     QString::fromStdString(view->html())}};
                for (const auto& [path, text] : files) {
                    QFile file(path);
                    if (file.open(QIODevice::WriteOnly))
                        file.write(text.toUtf8());
                }
                std::printf("%s: %zu bytes produced, %d px high\n", qPrintable(base),
                            view->html().size(), view->height());
            }
    app::setTextScale(1.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    benchapp::quietOffscreen();
    TurnTimedApplication application(argc, argv);
    app::configureApplication(application);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--breakdown"))
        return breakdown(args.size() >= 3 ? std::max(1, args[2].toInt()) : 5, args.value(3));
    if (args.size() >= 3 && args[1] == QLatin1String("--grab"))
        return grab(args[2]);
    if (args.size() >= 2 && args[1] == QLatin1String("--page"))
        return pageRun(args.value(2), args.size() >= 4 ? std::max(1, args[3].toInt()) : 5);
    if (args.size() >= 3 && args[1] == QLatin1String("--dump"))
        return dump(args[2]);
    for (const auto& [name, make] : kCircuits)
        for (const auto& [themeName, theme] : kThemes)
            benchmark::RegisterBenchmark((std::string(name) + "/" + themeName).c_str(),
                                         showWorksheet, make, theme)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(15)
                ->ComputeStatistics("max", maxOf)
                ->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
