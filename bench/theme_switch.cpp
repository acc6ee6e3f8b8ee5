// Time of one switch of the theme (light and dark in turn) and of the text size (100 % and
// 130 % in turn) as the student makes it in the settings, the events it leaves handled: first
// with only the home page opened, then with every page of the menu opened once and the home
// page on screen again, as it was: the same recently used pages on it and the same sections of
// the menu open, so the two differ only in the pages opened out of sight. A switch costs what
// the page on screen costs, so the second of each pair stays within 1,5 × the first; the last
// lines say so. Runs offscreen unless told otherwise:
//   build-bench/bench/bench_theme_switch [--benchmark_repetitions=N]

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "core/store.h"
#include "offscreen_app.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell/startup.h"
#include "theme/theme.h"

namespace {

app::MainWindow* window = nullptr;

void settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Lets the page's fade-in end, as it has long before a student reaches the settings.
void settleShown() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
}

// Once: the pages stay opened for the runs after.
void openEveryPage() {
    static bool opened = false;
    if (std::exchange(opened, true))
        return;
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    const fl::JsonValue recent = store.get("recent", fl::JsonValue());
    auto* menu = window->findChild<QTreeWidget*>(QStringLiteral("navTree"));
    QStringList closed;
    for (int i = 0; i < menu->topLevelItemCount(); ++i)
        if (!menu->topLevelItem(i)->isExpanded())
            closed << menu->topLevelItem(i)->text(0);
    for (const std::string& id : app::pageIds()) {
        window->navigate(QString::fromStdString(id));
        settle();
    }
    // The home page and the menu as before: what is on screen stays the same.
    store.set("recent", recent);
    window->navigate(QStringLiteral("hjem"));
    for (int i = 0; i < menu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = menu->topLevelItem(i);
        if (section->isExpanded() && closed.contains(section->text(0)))
            emit menu->itemClicked(section, 0);
    }
    settleShown();
}

void themeSwitch(benchmark::State& state, bool everyPage) {
    if (everyPage)
        openEveryPage();
    for (auto _ : state) {
        window->setTheme();
        settle();
    }
}

void textSizeSwitch(benchmark::State& state, bool everyPage) {
    if (everyPage)
        openEveryPage();
    auto* sizes = window->findChild<QComboBox*>(QStringLiteral("textSize"));
    for (auto _ : state) {
        sizes->setCurrentIndex(sizes->currentIndex() == 0 ? 2 : 0);
        settle();
    }
}

// Keeps each benchmark's median CPU time for the comparison at the end: on a shared machine
// the wall time also holds the waits for other programs.
class Collecting : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianMs;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medianMs[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
};

} // namespace

int main(int argc, char** argv) {
    benchapp::quietOffscreen();
    QApplication application(argc, argv);
    app::configureApplication(application);
    QTemporaryDir folder;
    fl::KeyValueStore::instance().path =
        (folder.path() + QStringLiteral("/data.json")).toStdString();
    app::setThemeMode(1);
    app::MainWindow mainWindow;
    window = &mainWindow;
    mainWindow.resize(1280, 860);
    mainWindow.show();
    settleShown();

    // In this order: the home page alone first, then every page opened.
    for (const bool everyPage : {false, true}) {
        const std::string pages = everyPage ? "/every_page" : "/home_only";
        using Switch = void (*)(benchmark::State&, bool);
        for (const auto& [what, run] :
             {std::pair<const char*, Switch>("theme", themeSwitch),
              std::pair<const char*, Switch>("text_size", textSizeSwitch)})
            benchmark::RegisterBenchmark((std::string(what) + pages).c_str(), run, everyPage)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(21)
                ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* what : {"theme", "text_size"}) {
        const double home = reporter.medianMs[std::string(what) + "/home_only"];
        const double every = reporter.medianMs[std::string(what) + "/every_page"];
        if (home <= 0 || every <= 0)
            continue;
        std::printf("%s, median CPU time: %.1f ms with the home page only, %.1f ms with every "
                    "page opened: %.2f × (at most 1,5 ×: %s)\n",
                    what, home, every, every / home, every <= 1.5 * home ? "yes" : "no");
    }
    return 0;
}
