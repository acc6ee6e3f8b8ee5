#pragma once

// Small dialogs and helpers that every page shares.

#include <QString>
#include <QtCore/qnamespace.h>

class QWidget;

namespace app {

class MainWindow;
class SheetView;

// Modal yes/no question with "Ja" and "Nej"; "Nej" is the default and the escape button, so
// only a click on "Ja" answers yes. Text from a file or another untrusted source is shown as
// Qt::PlainText, so nothing in it is taken for markup.
bool askYesNo(QWidget* parent, const QString& title, const QString& text,
              Qt::TextFormat format = Qt::AutoText);

// Modal one-line text question with "OK" and "Annuller". Returns the text as typed (not
// trimmed) when accepted, an empty string when cancelled; ok, when given, says which.
QString askText(QWidget* parent, const QString& title, const QString& label, const QString& initial,
                bool* ok = nullptr);

// Sends the view's clicked links to the window's link router for as long as both live.
void routeLinks(SheetView* view, MainWindow* window);

// Default name of a saved PDF: title, a blank, local "yyyy-MM-dd HH.mm" and ".pdf".
QString pdfFileName(const QString& title);

} // namespace app
