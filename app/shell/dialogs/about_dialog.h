#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace app {

// Logo, name, version, the maker's links, and buttons for a bug report, a version check and
// the introduction. The main window makes a new one for each click on "Om".
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, const QString& pageId);

    // Asks the server for the newest version, blocking, and writes the answer in the dialog.
    void checkForUpdate();

    // The status line for a version check's outcome.
    static QString updateStatus(bool ok, const std::string& version, const std::string& url,
                                const std::string& error);

private:
    QString pageId;
    QLabel* status = nullptr;
    QPushButton* updateButton = nullptr;
};

} // namespace app
