#pragma once

// Runs a step on the next modal widget the program opens, from a timer while the program's
// own nested loop runs, so a test can act while a question is on screen.

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace modaltest {

class OnModal {
public:
    // step gets the modal widget once one is open; it runs once.
    explicit OnModal(std::function<void(QWidget*)> step) : action(std::move(step)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || ran)
                return;
            ran = true;
            timer.stop();
            action(modal);
        });
        timer.start(10);
    }
    bool ran = false;

private:
    std::function<void(QWidget*)> action;
    QTimer timer;
};

inline QString boxText(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    return box ? box->text() : QString();
}

inline void press(QWidget* modal, const QString& button) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                b->click();
}

} // namespace modaltest
