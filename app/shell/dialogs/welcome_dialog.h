#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace app {

// Four short pages of introduction over the main window at the first start; the About dialog
// shows them again.
class WelcomeDialog : public QDialog {
    Q_OBJECT

public:
    explicit WelcomeDialog(QWidget* parent);

    // Back only from page 2 on, "Start" on the last page, and the counter below.
    void updatePage();

private:
    QStackedWidget* pages = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* nextButton = nullptr;
    QLabel* counter = nullptr;
};

// Runs the welcome dialog modally unless "welcome_seen" holds true.
void showWelcome(QWidget* parent);

} // namespace app
