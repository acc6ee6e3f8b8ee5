#pragma once

// The program's look: light or dark palette, the application style sheet, the sheet CSS, the
// text scale, the two fonts and the conversions at the boundary between engine text and Qt.
// GUI thread only.

#include <functional>
#include <string>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace fl {
struct Palette;
}

namespace app {

// Chooses the palette by the theme mode, copies it into the engine's current palette and
// installs the application palette and style sheet. The shell calls it at start-up, after
// setThemeMode/setTextScale from the store, and again after a text-size or system change.
void applyTheme();
// 0 = follow the system, 1 = light, 2 = dark (anything else counts as 0); applies the theme.
void setThemeMode(int mode);
int themeMode();

// Multiplies every pt size of the style texts; applies nothing by itself. A value below 0.5 or
// not finite is stored as 1.0, one above 3 as 3.
void setTextScale(double scale);
double textScale();

// The amber of a middling mark ("På vej", "~ Næsten"): text at 4,5 : 1 or more on every ground
// of the palette, as its other text colours; the style texts name it @WARN.
std::string warnColour(const fl::Palette& palette);
// The text with the colour tokens of the palette filled in and its pt sizes scaled.
QString expandThemeTokens(QString text, const fl::Palette& palette, const QString& buttonText);
// The sheet CSS in the current palette.
QString sheetCss();
// The sheet CSS in the light palette with the print family Cambria for formulas.
QString printCss();

QFont uiFont(double points);
// "Cambria Math" when installed, else "Times New Roman".
QFont mathFont(double points);

QString toQ(const std::string& utf8);
std::string toStd(const QString& text);
QColor toColor(const std::string& colour);

// Whether the platform's own palette is dark: Qt 6.4 has no colour-scheme hint, so this looks at
// the lightness of its window colour. Cached; refreshed by the watcher below.
bool systemPrefersDark();
// Tests replace how the system's scheme is read; an empty function restores the palette probe.
void setSystemDarkProbe(std::function<bool()> probe);

// Re-checks the system's scheme on palette and theme change events of the application and
// emits systemSchemeChanged when dark and light swapped. The shell connects it to applyTheme
// (while the mode is 0) and its theme-changed signal.
class SystemSchemeWatcher : public QObject {
    Q_OBJECT

public:
    explicit SystemSchemeWatcher(QObject* parent = nullptr);

signals:
    void systemSchemeChanged(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recheck();
    bool pending = false;
    bool lastDark = false;
};

} // namespace app
