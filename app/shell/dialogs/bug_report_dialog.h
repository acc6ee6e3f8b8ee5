#pragma once

#include <memory>
#include <string>

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace app {

class BackgroundRequest;

// A short description of a fault, sent to the class server off the GUI thread; the dialog
// keeps what was typed and says in place whether it went. Without a server set up it says so
// and offers no sending.
class BugReportDialog : public QDialog {
    Q_OBJECT

public:
    BugReportDialog(const QString& pageId, QWidget* parent);

protected:
    // Follows the height its wrapped lines need at its width (see fitHeight).
    bool event(QEvent* event) override;

private:
    // A dialog's least height does not count lines that wrap: at a larger text size or
    // scaling the window came out lower than its content, and the fields below the
    // description were drawn over it. The least height follows what the width needs, with the
    // description lower where the screen is low.
    void fitHeight();
    void send();
    void showOutcome(bool sent, const std::string& error);

    QString page;
    QPlainTextEdit* description = nullptr;
    QLineEdit* contact = nullptr;
    QCheckBox* technical = nullptr;
    QLabel* status = nullptr;
    QPushButton* sendButton = nullptr;
    bool reportSent = false; // the button then reads "Luk" and closes
    bool fittingHeight = false;
    std::shared_ptr<BackgroundRequest> pending;
};

// The first units of text, one fewer when the cut would split a surrogate pair.
QString cutUtf16(const QString& text, int units);

} // namespace app
