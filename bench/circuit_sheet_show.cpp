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
#include <cstdio>
#include <functional>
#include <map>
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

#include "circuit_worksheets.h"
#include "core/sheet_blocks.h"
#include "offscreen_app.h"
#include "page_timing.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "shell/startup.h"
#include "theme/theme.h"

namespace {

using benchcircuit::Circuit;
using benchcircuit::worksheet;
using benchpage::median;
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
const std::pair<const char*, Make> kCircuits[] = {
    {"rlc_parallel_all_figures", &benchcircuit::rlcParallel},
    {"mixed_dc_20", &benchcircuit::mixedDc20},
    {"parallel_400_pasted", &benchcircuit::parallel400}};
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
