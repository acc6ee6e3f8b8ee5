#pragma once

#include <string>
#include <string_view>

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

    // Takes rich text (UTF-8) made by the program, with any text from outside escaped or cut
    // down by fl::safeHtml: Qt would read any file an image names. The strip shows at most
    // lines lines. Only what the strip shows is converted for Qt: a notice may be megabytes.
    void setNotice(std::string html, int lines = 3);
    // The whole notice, as given.
    const std::string& notice() const { return fullUtf8; }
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
    std::string fullUtf8;
    int maxLines = 3;
    int fittedWidth = -1;
};

// Whether rich text shows nothing to read: only white space, invisible characters and empty
// markup ("<p> </p><br>&nbsp;").
bool blankNotice(std::string_view html);

// The form a notice's dismiss key is remembered in: a long key (one made from a message) by
// its digest, or every later save would write the message again. The same text gives the same
// form, whether it came as UTF-8 or from a QString.
std::string rememberedNoticeKey(std::string_view key);

} // namespace app
