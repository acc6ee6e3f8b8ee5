#pragma once

class QApplication;
class QString;

namespace app {

// Installs the application's style sheet. Qt alone would polish every widget again at once,
// shown or hidden, and each of them once for every widget above it; here each widget on screen
// is polished once, and a part that is hidden when it is next shown, so a switch costs what is
// on screen, however many pages have been opened.
void setAppStyleSheet(QApplication& application, const QString& sheet);

} // namespace app
