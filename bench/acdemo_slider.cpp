// Time of one slider step on the AC demonstration page: the step stores "acdemo" (the whole
// store document saved durably) and rebuilds the explanation and phasor sheets. The store
// holds about 1 MB besides. Runs offscreen unless told otherwise:
//   taskset -c 3 build-bench/bench/bench_acdemo_slider [steps]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QSlider>
#include <QTemporaryDir>

#include "core/json.h"
#include "core/store.h"
#include "page_timing.h"
#include "sheet/sheet_view.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "tools/small/acdemo_page.h"

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;

    QTemporaryDir folder;
    fl::KeyValueStore& store = benchpage::megabyteStoreIn(folder);

    app::applyTheme();
    app::MainWindow window;
    window.resize(1280, 900);
    window.show();
    window.navigate(QStringLiteral("acdemo"));
    auto* page = qobject_cast<app::AcDemoPage*>(window.cachedPage(QStringLiteral("acdemo")));
    QSlider* slider = page->slider(QStringLiteral("f"));

    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < steps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = benchpage::threadCpuMs();
        // A drag across resonance and back, one hertz a step.
        slider->setValue(40 + (i % 50 < 25 ? i % 25 : 25 - i % 25));
        QCoreApplication::processEvents();
        cpu.push_back(benchpage::threadCpuMs() - cpuStart);
        wall.push_back(msSince(start));
    }
    // The parts alone: the store write, and both sheets made again.
    std::vector<double> saveWall;
    std::vector<double> sheetsWall;
    for (int i = 0; i < steps / 2; ++i) {
        auto start = std::chrono::steady_clock::now();
        store.set("acdemo_probe", fl::JsonValue(i));
        saveWall.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        page->explanation()->refresh();
        page->phasors()->refresh();
        sheetsWall.push_back(msSince(start));
    }
    std::printf("store document %zu bytes\n", store.exportDocument().size());
    std::printf("store save alone: median %.2f ms wall\n", benchpage::median(saveWall));
    std::printf("both sheets alone: median %.2f ms wall\n", benchpage::median(sheetsWall));
    std::printf("one slider step over %d: median %.2f ms wall (%.2f ms thread CPU), worst %.2f ms "
                "wall\n",
                steps, benchpage::median(wall), benchpage::median(cpu),
                *std::max_element(wall.begin(), wall.end()));
    return 0;
}
