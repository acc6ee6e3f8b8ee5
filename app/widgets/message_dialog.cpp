/*
 * Shows a message in one of two views, chosen once by the length of its HTML. The constructor
 * creates either the browser or the plain view and leaves the other pointer null, which is what
 * view and viewText go by. Long messages lose their markup and then pass through brokenLongLines
 * before they are set. A clicked link is only reported by signal, so the owner decides what it
 * does.
 */
#include "widgets/message_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/safe_html.h"

namespace app {

QString brokenLongLines(const QString& text, int maxLength) {
    QString out;
    out.reserve(text.size());
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype at = lineStart;
        while (lineEnd - at > maxLength) {
            // The search includes the position just past the room, so a space there still allows a
            // full piece: with maxLength 5, "hello world" becomes "hello" and "world".
            qsizetype cut = text.lastIndexOf(QLatin1Char(' '), at + maxLength);
            // The search can run back past this piece, and a space at its very start would yield
            // an empty line. Both count as having no space.
            if (cut <= at) {
                cut = at + maxLength;
                // Never between the halves of a surrogate pair.
                if (text.at(cut).isLowSurrogate())
                    --cut;
                out += QStringView(text).mid(at, cut - at);
                out += QLatin1Char('\n');
                at = cut;
            } else {
                out += QStringView(text).mid(at, cut - at);
                out += QLatin1Char('\n');
                // Skips the space, which the line break has replaced.
                at = cut + 1;
            }
        }
        out += QStringView(text).mid(at, lineEnd - at);
        if (lineEnd >= text.size())
            break;
        out += QLatin1Char('\n');
        lineStart = lineEnd + 1;
    }
    return out;
}

MessageDialog::MessageDialog(const QString& title, const QString& html, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    if (html.size() <= richLimit) {
        browser = new QTextBrowser(this);
        // Without this the browser would try to load the link in place of the message;
        // anchorClicked is emitted either way.
        browser->setOpenLinks(false);
        browser->setOpenExternalLinks(false);
        browser->setHtml(html);
        connect(browser, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& link) { emit linkActivated(link.toString()); });
        column->addWidget(browser, 1);
    } else {
        plain = new QPlainTextEdit(this);
        plain->setReadOnly(true);
        // Set after setReadOnly, which picks interaction flags of its own and would overwrite
        // these.
        plain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Broken only after the markup is gone, so that the limit counts the text shown.
        plain->setPlainText(brokenLongLines(
            QString::fromStdString(fl::htmlPlainText(html.toStdString())), lineLimit));
        column->addWidget(plain, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    if (parent)
        resize(std::max(420, parent->window()->width() * 2 / 3),
               std::max(320, parent->window()->height() * 2 / 3));
    // Puts the keys on the text rather than on the Close button, so they scroll it at once.
    view()->setFocus();
}

QWidget* MessageDialog::view() const {
    return browser ? static_cast<QWidget*>(browser) : plain;
}

QString MessageDialog::viewText() const {
    return browser ? browser->toPlainText() : plain->toPlainText();
}

} // namespace app
