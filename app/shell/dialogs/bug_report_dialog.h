#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace app {

// A short description of a fault, sent to the maker's server; the dialog keeps what was typed
// and says in place whether it went.
class BugReportDialog : public QDialog {
    Q_OBJECT

public:
    BugReportDialog(const QString& pageId, QWidget* parent);

private:
    void send();

    QString page;
    QPlainTextEdit* description = nullptr;
    QLineEdit* contact = nullptr;
    QCheckBox* technical = nullptr;
    QLabel* status = nullptr;
    QPushButton* sendButton = nullptr;
};

// The first units of text, one fewer when the cut would split a surrogate pair.
QString cutUtf16(const QString& text, int units);

} // namespace app
