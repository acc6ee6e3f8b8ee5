// Time of one keystroke in a value cell of the circuit page's component table: the text change
// stores the whole working circuit (the store document is written once the typing pauses, not
// per keystroke) and redraws the circuit picture. The store holds about 1 MB besides. Runs
// offscreen unless told otherwise:
//   taskset -c 3 build-bench/bench/bench_kreds_keystroke [keystrokes]

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "circuit/kreds_page.h"
#include "core/json.h"
#include "core/store.h"
#include "page_timing.h"
#include "shell/main_window.h"
#include "theme/theme.h"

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
    window.navigate(QStringLiteral("kreds"));
    auto* page = window.cachedPage(QStringLiteral("kreds"));
    // A circuit of some size: ten resistors in series, the value cell of the first one.
    for (int i = 0; i < 9; ++i) {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Vælg hele kredsen"))
                b->click();
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("+ Modstand i serie") && !b->isHidden()) {
                b->click();
                break;
            }
        QCoreApplication::processEvents();
    }
    auto* table = page->findChild<QTableWidget*>(QStringLiteral("components"));
    auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(0, 2));
    if (!edit) {
        std::fprintf(stderr, "no value cell\n");
        return 1;
    }

    const benchpage::Times times = benchpage::typeAndDelete(edit, keystrokes);
    std::printf("store document %zu bytes, %d table rows\n", store.exportDocument().size(),
                table->rowCount());
    benchpage::printKeystrokes(times);
    return 0;
}
