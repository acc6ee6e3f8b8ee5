#pragma once

#include <string>

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace app {

// The window's message strip. A notice of any length shows as a few lines that fit the
// strip's width, and the strip is never more than a third of the window high; "Vis hele
// beskeden" opens the whole notice in a view that scrolls.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    explicit NoticeBar(QWidget* parent);

    // Takes rich text made by the program, with any text from outside escaped or cut down by
    // fl::safeHtml: Qt would read any file an image names. The strip shows at most lines lines.
    void setNotice(const QString& html, int lines = 3);
    // The whole notice, as given.
    const QString& notice() const { return fullText; }
    QLabel* label() const { return noticeLabel; }
    // Shown only when the notice is longer than the strip shows.
    QPushButton* wholeButton() const { return moreButton; }
    // Opens the whole notice; its links go where the strip's go.
    void openWhole();

signals:
    void closeClicked();
    void linkActivated(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Lays out the part of the notice that fits the width now.
    void fit();

    QLabel* noticeLabel = nullptr;
    QPushButton* moreButton = nullptr;
    QString fullText;
    std::string fullUtf8;
    int maxLines = 3;
    int fittedWidth = -1;
};

} // namespace app
