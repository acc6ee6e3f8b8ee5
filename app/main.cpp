#include <vector>

#include <QApplication>
#include <QThread>

#include "core/store.h"
#include "shell/main_window.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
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
            window.show();
            const QString notice = app::damagedStoreNotice(state.loadReport);
            if (!notice.isEmpty())
                window.showNotice(notice, QString());
            code = QApplication::exec();

            // Only after the threads, so what a late run stored is saved too.
            app::finishThreads(threadList);
            fl::KeyValueStore::instance().save();
        }
    }
    return code;
}
