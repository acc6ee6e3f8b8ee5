#include <QApplication>

#include "main_window.h"
#include "startup.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    app::configureApplication(application);
    app::MainWindow window;
    window.show();
    return QApplication::exec();
}
