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
//                       shows first (its figures drawn then).
//   --grab DIR          saves every sheet whole as PNG slices, light and dark, and the HTML laid
//                       out, to look at or compare.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QStringList>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_walks.h"
#include "core/sheet_blocks.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/explain_keys.h"
#include "offscreen_app.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "shell/startup.h"
#include "theme/theme.h"

namespace {

// A letter and a number ("R12"), built without the string concatenation GCC 12 warns about.
std::string numbered(char letter, int number) {
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

fl::CNodePtr node(const std::string& kind, std::vector<fl::CNodePtr> children = {}) {
    static int next = 1;
    auto n = std::make_shared<fl::CNode>();
    n->kind = kind;
    n->id = numbered('n', next++);
    n->isGroup = kind == "S" || kind == "P";
    n->children = std::move(children);
    return n;
}

// The circuit made current, solved and written as the circuit page's worksheet does.
struct Circuit {
    std::string mode;
    std::vector<fl::CNodePtr> row;
    fl::ValuesMap given;
};

std::string worksheet(const Circuit& circuit) {
    fl::Circuit c;
    c.mode = circuit.mode;
    c.root = node("S", circuit.row);
    c.root->id = "root";
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    const bool ac = circuit.mode == "ac";
    std::set<std::string> degrees{"phi"};
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const fl::CNodePtr& n) { fl::collectAngleKeys(n, degrees); });
    const fl::CNodePtr top = ac ? fl::topParallelGroup() : nullptr;
    fl::CircuitSteps out = fl::buildCircuitSteps(!ac   ? "dc"
                                                 : top ? "par"
                                                       : "mixed",
                                                 top, circuit.given, degrees, {});
    std::vector<fl::SheetStep> steps = out.solved;
    if (ac)
        for (auto& s : fl::acClosingRows(out.values, degrees, out.info))
            steps.push_back(std::move(s));
    std::set<std::string> givenKeys;
    std::vector<std::string> lines;
    for (const auto& [key, value] : circuit.given) {
        givenKeys.insert(key);
        lines.push_back(fl::knownRow(key, "", value, key == "f" ? "Hz" : fl::unitOfKey(key), ""));
    }
    return fl::circuitWorksheet(out.values, givenKeys, lines, steps, out.notFound, {}, out.stopped,
                                out.info, {}, {});
}

Circuit rlcParallel() {
    return {"ac",
            {node("P", {node("R"), node("L"), node("C")})},
            {{"U", 230}, {"f", 50}, {"R1", 150}, {"L1", 0.2}, {"C1", 30e-6}}};
}

// Eight resistors in series with six parallel branches of two each.
Circuit mixedDc20() {
    Circuit c{"dc", {}, {{"U", 230}}};
    for (int i = 0; i < 8; ++i)
        c.row.push_back(node("R"));
    std::vector<fl::CNodePtr> branches;
    for (int i = 0; i < 6; ++i)
        branches.push_back(node("S", {node("R"), node("R")}));
    c.row.push_back(node("P", branches));
    for (int i = 1; i <= 20; ++i)
        c.given[numbered('R', i)] = 10.0 * i;
    return c;
}

Circuit parallel400() {
    Circuit c{"dc", {}, {{"U", 230}}};
    std::vector<fl::CNodePtr> resistors;
    for (int i = 1; i <= 400; ++i) {
        resistors.push_back(node("R"));
        c.given[numbered('R', i)] = 1000.0 + i;
    }
    c.row.push_back(node("P", resistors));
    return c;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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
        bytes = view.html.size();
    }
    state.counters["producer_ms"] =
        benchmark::Counter(producing, benchmark::Counter::kAvgIterations);
    state.counters["html_kB"] = double(bytes) / 1024;
    state.counters["height_px"] = view.height();
}

double maxOf(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

using Make = Circuit (*)();
const std::pair<const char*, Make> kCircuits[] = {{"rlc_parallel_all_figures", &rlcParallel},
                                                  {"mixed_dc_20", &mixedDc20},
                                                  {"parallel_400_pasted", &parallel400}};
const std::pair<const char*, int> kThemes[] = {{"light", 1}, {"dark", 2}};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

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

int breakdown(int reps, const QString& only) {
    std::printf("%-26s %-5s %9s %9s %9s %9s %9s %9s  (thread CPU ms, medians of %d)\n", "sheet",
                "theme", "producer", "rewrite", "parse", "p+layout", "showing", "1st paint", reps);
    for (const auto& [name, make] : kCircuits)
        for (const auto& [themeName, theme] : kThemes) {
            if (!only.isEmpty() && !QString::fromLatin1(name).startsWith(only))
                continue;
            const Circuit circuit = make();
            app::SheetView view;
            prepareView(view, theme);
            const std::function<std::string()> producer = [&circuit] { return worksheet(circuit); };
            std::vector<double> produce, rewrite, parse, layout, showing, painting;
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
                    DrawnImages doc(view.imageCache);
                    doc.setDefaultFont(view.document()->defaultFont());
                    doc.setDocumentMargin(12);
                    app::sizeFormulasToText(&doc);
                    doc.setTextWidth(view.document()->textWidth());
                    doc.setHtml(html);
                    (void)doc.size();
                }
                layout.push_back(threadCpuMs() - t);
            }
            std::printf("%-26s %-5s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", name, themeName,
                        median(produce), median(rewrite), median(parse), median(layout),
                        median(showing), median(painting));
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

} // namespace

int main(int argc, char** argv) {
    benchapp::quietOffscreen();
    QApplication application(argc, argv);
    app::configureApplication(application);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("--breakdown"))
        return breakdown(args.size() >= 3 ? std::max(1, args[2].toInt()) : 5, args.value(3));
    if (args.size() >= 3 && args[1] == QLatin1String("--grab"))
        return grab(args[2]);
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
