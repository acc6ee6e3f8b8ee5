#pragma once

// Small dialogs and helpers that every page shares.

#include <string>

#include <QString>
#include <QtCore/qnamespace.h>

class QWidget;

namespace app {

// Modal yes/no question with "Ja" and "Nej"; "Nej" is the default and the escape button, so
// only a click on "Ja" answers yes. Text from a file or another untrusted source is shown as
// Qt::PlainText, so nothing in it is taken for markup.
bool askYesNo(QWidget* parent, const QString& title, const QString& text,
              Qt::TextFormat format = Qt::AutoText);

// Modal one-line text question with "OK" and "Annuller". Returns the text as typed (not
// trimmed) when accepted, an empty string when cancelled; ok, when given, says which.
QString askText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                bool* ok = nullptr);

// The text of a title written in HTML ("X<sub>L</sub>", "&amp;"), as a PDF's header and file
// name show it: tags left out, entities read, blanks simplified.
QString plainTitle(const std::string& html);

// The title as a file name that every system can hold: "/" written "÷" (a formula's
// division), the other characters Windows forbids replaced or left out, no control
// characters, no leading or trailing dot, at most 70 characters; "Ampelora" when nothing is left.
QString safeFileName(const QString& title);

// Default name of a saved PDF: the title as a safe file name, a blank, local "yyyy-MM-dd HH.mm"
// and ".pdf".
QString pdfFileName(const QString& title);

// The path with ".pdf" added unless it already ends in it (in any case); empty stays empty.
QString withPdfSuffix(const QString& path);

} // namespace app
