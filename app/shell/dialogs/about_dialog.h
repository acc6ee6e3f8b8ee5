#pragma once

#include <memory>
#include <string>

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace app {

class BackgroundRequest;

// Logo, name, version, the maker's links, and buttons for a bug report, a version check and
// the introduction. The main window makes a new one for each click on "Om".
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, const QString& pageId);

    ~AboutDialog() override;

    // Asks the server for the newest version off the GUI thread and writes the answer in the
    // dialog; closing the dialog gives the question up.
    void checkForUpdate();

    // The status line for a version check's outcome; the dialog shows a failure in the error
    // colour.
    static QString updateStatus(bool ok, const std::string& version, const std::string& url,
                                const std::string& error);

    // The links line: the maker's site, privacy page and e-mail when they are set up, and the
    // class server's status page when a server is (server: its address, or empty).
    static QString linksText(const std::string& server);

private:
    QString pageId;
    QLabel* status = nullptr;
    QPushButton* updateButton = nullptr;
    std::shared_ptr<BackgroundRequest> pending;
};

} // namespace app
