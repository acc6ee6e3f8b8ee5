/*
 * Asks modal questions and turns titles into file names. Each question blocks in exec() until it
 * is answered, and its dialog lives on the stack. pdfFileName cleans a title through safeFileName
 * but reads no HTML, so markup has to go through plainTitle first.
 */
#include "widgets/page_dialogs.h"

#include <QDateTime>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocumentFragment>

#include "core/clock.h"

namespace app {

bool askYesNo(QWidget* parent, const QString& title, const QString& text, Qt::TextFormat format) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(format);
    QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Nej"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Escape or closing the box counts as the escape button, so both give false.
    return box.clickedButton() == yes;
}

QString askText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                bool* ok) {
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annuller"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // An empty text accepted with OK and a cancel both return an empty string; only ok tells them
    // apart.
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QString plainTitle(const std::string& html) {
    return QTextDocumentFragment::fromHtml(QString::fromStdString(html)).toPlainText().simplified();
}

QString safeFileName(const QString& title) {
    QString name;
    name.reserve(title.size());
    // Goes by UTF-16 unit: the halves of a surrogate pair reach the default case and, being
    // neither control nor format characters, are both kept.
    for (const QChar c : title) {
        switch (c.unicode()) {
        case u'/': // a division in a formula's title stays one
            name += QChar(u'\u00f7');
            break;
        case u'\\':
        case u'|':
            name += QLatin1Char('-');
            break;
        case u':':
            name += QStringLiteral(" \u2013");
            break;
        case u'*':
            name += QChar(u'\u00b7');
            break;
        case u'"':
            name += QLatin1Char('\'');
            break;
        case u'<':
            name += QChar(u'\u2039');
            break;
        case u'>':
            name += QChar(u'\u203a');
            break;
        case u'?':
            break;
        default:
            if (c.isSpace())
                name += QLatin1Char(' '); // a tab or a line break as a blank
            else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
                name += c;
        }
    }
    name = name.simplified();
    // A name may not start with a dot (hidden) nor end in one (Windows drops it).
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // Room in a file name's 255 bytes for the date, the suffix and a copy's number.
    constexpr int kLongest = 70; // at most 3 bytes of UTF-8 each
    // Counts UTF-16 units: 70 take at most 210 bytes, as a 4-byte character uses two units. A cut
    // between those two leaves a lone high surrogate, which is dropped.
    if (name.size() > kLongest) {
        name.truncate(kLongest);
        if (name.back().isHighSurrogate())
            name.chop(1);
        name = name.trimmed();
    }
    return name.isEmpty() ? QStringLiteral("Ampelora") : name;
}

// With a title of 70 units the name has 70 + 1 + 16 + 4 = 91, at most 231 bytes. The time is
// written with a dot because Windows forbids a colon.
QString pdfFileName(const QString& title) {
    return safeFileName(title) + QLatin1Char(' ') +
           QDateTime::fromMSecsSinceEpoch(fl::nowMs())
               .toString(QStringLiteral("yyyy-MM-dd HH.mm")) +
           QStringLiteral(".pdf");
}

// "plot.PDF" stays as it is, while "plot.txt" becomes "plot.txt.pdf": another suffix is kept, not
// replaced.
QString withPdfSuffix(const QString& path) {
    if (path.isEmpty() || path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".pdf");
}

} // namespace app
