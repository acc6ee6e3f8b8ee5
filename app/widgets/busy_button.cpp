#include "widgets/busy_button.h"

#include <utility>

#include <QApplication>
#include <QPointer>
#include <QPushButton>

namespace app {

namespace {

// Puts the button and the cursor back when the busy action ends, however it ends.
class BusyRestore {
public:
    BusyRestore(QPushButton* button, QString text) : button(button), text(std::move(text)) {}
    ~BusyRestore() {
        QApplication::restoreOverrideCursor();
        if (button) {
            button->setText(text);
            button->setEnabled(true);
        }
    }
    BusyRestore(const BusyRestore&) = delete;
    BusyRestore& operator=(const BusyRestore&) = delete;

private:
    QPointer<QPushButton> button;
    QString text;
};

} // namespace

void runBusy(QPushButton* button, const std::function<void()>& action) {
    QPointer<QPushButton> guarded(button);
    const QString text = button->text();
    button->setEnabled(false);
    button->setText(QStringLiteral("Regner…"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BusyRestore restore(button, text);
    // Once, so the busy text and cursor are drawn before the work blocks the loop.
    QCoreApplication::processEvents();
    if (guarded)
        action();
}

} // namespace app
