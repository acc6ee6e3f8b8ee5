/*
 * Gives the main window its title and a resizable starting size.
 */
#include "main_window.h"

namespace app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Ampelora"));
    resize(1280, 860);
}

} // namespace app
