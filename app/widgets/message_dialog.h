#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;
class QPlainTextEdit;

namespace app {

// The whole of a message too long for the place it came up in, in a read-only view that
// scrolls. Up to a length that lays out at once it shows as rich text with working links; a
// longer one as plain text, in lines short enough that each lays out at once too. Links never
// open a page in it. Qt reads any file an image names, so the html holds no markup from
// outside that fl::safeHtml has not cut down.
class MessageDialog : public QDialog {
    Q_OBJECT

public:
    MessageDialog(const QString& title, const QString& html, QWidget* parent);

    // Rich text longer than this (in UTF-16 units) shows as plain text.
    static constexpr int richLimit = 20000;
    // A plain line longer than this is broken at a space before it.
    static constexpr int lineLimit = 2000;

    // The view that scrolls: a QTextBrowser or a QPlainTextEdit.
    QWidget* view() const;
    // The text as the view holds it.
    QString viewText() const;

signals:
    void linkActivated(const QString& link);

private:
    QTextBrowser* browser = nullptr;
    QPlainTextEdit* plain = nullptr;
};

// Lines of at most maxLength UTF-16 units: a longer one breaks at its last space within the
// room (the space becomes the break), or where the room ends when it has none.
QString brokenLongLines(const QString& text, int maxLength);

} // namespace app
