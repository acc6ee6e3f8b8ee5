#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QThread>

#include "core/store.h"
#include "server/https_post.h"
#include "shell/crash/crash_log.h"
#include "shell/dialogs/welcome_dialog.h"
#include "shell/main_window.h"
#include "shell/server/sync.h"
#include "shell/startup.h"
#include "theme/theme.h"

int main(int argc, char** argv) {
    // Before anything else; the log itself starts once the data folder is known.
    app::installCrashHandler();
    // Before any thread exists.
    app::initNetwork();
    app::prepareApplication();
    int code = 0;
    // Every background thread started in this run, in start order.
    std::vector<QThread*> threadList;
    {
        QApplication application(argc, argv);
        const app::StartupState state = app::runStartup(application);
        if (state.alreadyRunning) {
            // The running copy owns data.json; this one leaves it alone.
            app::showAlreadyRunning();
            return 1;
        }
        {
            app::MainWindow window;
            window.fitIntoScreen();
            window.show();
            const QString notice = app::startupNotice(state);
            if (!notice.isEmpty())
                window.showDataNotice(notice);
            app::showWelcome(&window);

            app::SyncStarter startSync =
                app::makeSyncStarter(app::toStd(state.dataFolder), &window, threadList);
            startSync(false);
            window.refresh = [&startSync] { startSync(true); };
            code = QApplication::exec();

            // Requests in flight end, and no run writes or hands over anything from here on.
            app::stopSync();
            // Only after the threads, so what a late run stored is saved too.
            app::finishThreads(threadList);
            fl::KeyValueStore::instance().save();
            // A thread that did not end in time must not be destroyed while it runs.
            if (!threadList.empty())
                std::_Exit(code);
        }
    }
    return code;
}
