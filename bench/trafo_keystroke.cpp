// Time of one keystroke in a transformer page field: the text change stores the field (the
// whole store document saved durably) and redraws the live figure. The store holds about
// 1 MB besides. Runs offscreen unless told otherwise:
//   taskset -c 3 build-bench/bench/bench_trafo_keystroke [keystrokes]

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/json.h"
#include "core/store.h"
#include "page_timing.h"
#include "shell/main_window.h"
#include "theme/theme.h"
#include "tools/trafo_page.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int keystrokes = argc > 1 ? std::max(2, std::atoi(argv[1])) : 200;

    QTemporaryDir folder;
    fl::KeyValueStore& store = benchpage::megabyteStoreIn(folder);

    app::applyTheme();
    app::MainWindow window;
    window.resize(1280, 900);
    window.navigate(QStringLiteral("trafo"));
    auto* page = qobject_cast<app::TrafoPage*>(window.cachedPage(QStringLiteral("trafo")));
    QLineEdit* edit = page->findChild<app::Card*>()->field(QStringLiteral("U_P"))->edit;

    const benchpage::Times times = benchpage::typeAndDelete(edit, keystrokes);
    // The store's part alone: one field text saved with the same document around it.
    std::vector<double> saveWall;
    for (int i = 0; i < keystrokes / 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        store.set("trafo_U_P", fl::JsonValue(std::to_string(i)));
        saveWall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::printf("store document %zu bytes\n", store.exportDocument().size());
    std::printf("store save alone: median %.2f ms wall\n", benchpage::median(saveWall));
    benchpage::printKeystrokes(times);
    return 0;
}
