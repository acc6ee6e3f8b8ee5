/*
 * Declares a plain main window whose parent is optional.
 */
#pragma once

#include <QMainWindow>

namespace app {

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace app
