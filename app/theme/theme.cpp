/*
 * Turns the theme mode, the system's scheme and the text scale into the engine's palette, Qt's
 * application palette and the style texts. applyTheme decides between dark and light, writes
 * fl::palette() first and derives the Qt palette and the style sheet from it; sheetCss reads that
 * same palette later. A new text scale reaches the application style sheet only when applyTheme
 * runs again, though the next sheetCss or printCss call already uses it. Reading the system's
 * scheme can briefly swap the application palette, so palette changes go through setAppPalette,
 * whose flag keeps SystemSchemeWatcher from reacting to them.
 */
#include "theme/theme.h"
#include <atomic>

#include <cmath>
#include <optional>

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPalette>
#include <QRegularExpression>
#include <QTimer>

#include "core/palette.h"
#include "theme/restyle.h"
#include "theme/theme_templates.h"

namespace app {

namespace {

int g_mode = 0;
// Read by the print layout's thread as well.
std::atomic<double> g_scale = 1.0;
// Empty until the scheme is first asked for, and again after the probe is replaced.
std::optional<bool> g_systemDark;
std::function<bool()> g_systemDarkProbe;
// Set from a change of the application palette made here until the events it caused (sent or
// posted) have been delivered, so they are not taken for a change of the system's scheme.
bool g_settingPalette = false;

// Null when there is no application object or it is not a widget application; callers then leave
// out the Qt side.
QApplication* widgetApp() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

void setAppPalette(QApplication& application, const QPalette& palette) {
    // Only the first of several changes in a row queues the reset: a probe's two swaps and the
    // theme's own palette after them share one timer, which fires once control is back in the
    // event loop.
    if (!g_settingPalette)
        QTimer::singleShot(0, &application, [] { g_settingPalette = false; });
    // Must be set before setPalette, which sends some of its change events before it returns.
    g_settingPalette = true;
    application.setPalette(palette);
}

// The platform's own palette shows through once the roles set here are dropped.
bool probeSystemDark() {
    QApplication* application = widgetApp();
    if (!application)
        return false;
    // Kept so that the swap below can be undone; without that, the probe would strip the program's
    // colours.
    const QPalette ours = QApplication::palette();
    setAppPalette(*application, QPalette());
    // Lightness runs from 0 to 255, so a window colour of #202020 (32) counts as dark and #f0f0f0
    // (240) as light.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    setAppPalette(*application, ours);
    return dark;
}

bool readSystemDark() {
    return g_systemDarkProbe ? g_systemDarkProbe() : probeSystemDark();
}

} // namespace

bool systemPrefersDark() {
    if (!g_systemDark)
        g_systemDark = readSystemDark();
    return *g_systemDark;
}

void setSystemDarkProbe(std::function<bool()> probe) {
    g_systemDarkProbe = std::move(probe);
    g_systemDark.reset();
}

void applyTheme() {
    const bool dark = g_mode == 2 || (g_mode == 0 && systemPrefersDark());
    // Done before the check for a widget application, so the engine has its colours without one
    // too.
    fl::palette() = dark ? fl::Palette::makeDark() : fl::Palette();
    const fl::Palette& p = fl::palette();

    QApplication* application = widgetApp();
    if (!application)
        return;
    QPalette palette;
    // Each colour is set for the active, inactive and disabled groups alike. Roles not listed keep
    // what the default palette gives them.
    const std::pair<QPalette::ColorRole, const std::string*> roles[] = {
        {QPalette::Window, &p.bg},
        {QPalette::WindowText, &p.text},
        {QPalette::Base, &p.input},
        {QPalette::AlternateBase, &p.chip},
        {QPalette::Text, &p.text},
        {QPalette::Button, &p.panel},
        {QPalette::ButtonText, &p.text},
        {QPalette::Highlight, &p.accent},
        {QPalette::ToolTipBase, &p.panel},
        {QPalette::ToolTipText, &p.text},
        {QPalette::PlaceholderText, &p.muted},
        {QPalette::Link, &p.accent},
    };
    for (const auto& [role, colour] : roles)
        palette.setBrush(role, toColor(*colour));
    // The same pair of colours goes to the style sheet as @BTNTEXT below; change both together so
    // text on the accent colour matches.
    palette.setBrush(QPalette::HighlightedText, dark ? QColor("#0d1220") : QColor(Qt::white));
    setAppPalette(*application, palette);
    setAppStyleSheet(*application,
                     expandThemeTokens(appStyleTemplate(), p, p.dark ? "#0d1220" : "#ffffff"));
}

void setThemeMode(int mode) {
    g_mode = mode == 1 || mode == 2 ? mode : 0;
    applyTheme();
}

int themeMode() {
    return g_mode;
}

void setTextScale(double scale) {
    // Non-finite or tiny scales would make every text unreadable; huge ones break the layout.
    if (!std::isfinite(scale) || scale < 0.5)
        scale = 1.0;
    g_scale = std::min(scale, 3.0);
}

double textScale() {
    return g_scale;
}

std::string warnColour(const fl::Palette& palette) {
    return palette.dark ? "#e0a030" : "#8a5a00";
}

// Tokens are replaced one after another as plain text, so a token that begins with another one's
// name must stand before it in the list: a new @TEXTDIM after @TEXT would be broken up.
QString expandThemeTokens(QString text, const fl::Palette& palette, const QString& buttonText) {
    const std::pair<const char*, QString> tokens[] = {
        {"@BTNTEXT", buttonText},
        {"@CHECKIMG", palette.dark ? ":/check-dark.svg" : ":/check-light.svg"},
        {"@DASHIMG", palette.dark ? ":/dash-dark.svg" : ":/dash-light.svg"},
        {"@BG", toQ(palette.bg)},
        {"@PANEL", toQ(palette.panel)},
        {"@TEXT", toQ(palette.text)},
        {"@MUTED", toQ(palette.muted)},
        {"@LINE", toQ(palette.line)},
        {"@ACCENT", toQ(palette.accent)},
        {"@INPUT", toQ(palette.input)},
        {"@SOFT", toQ(palette.soft)},
        {"@BAD", toQ(palette.bad)},
        {"@CHIP", toQ(palette.chip)},
        {"@OK", toQ(palette.ok)},
        {"@WARN", toQ(warnColour(palette))},
    };
    for (const auto& [token, value] : tokens)
        text.replace(QLatin1String(token), value);
    if (g_scale == 1.0)
        return text;

    // Takes whole and decimal sizes; the word boundary keeps it from matching a longer word that
    // starts with pt.
    static const QRegularExpression points(QStringLiteral(R"((\d+(?:\.\d+)?)pt\b)"));
    QString out;
    out.reserve(text.size() + 64);
    qsizetype copied = 0;
    for (auto it = points.globalMatch(text); it.hasNext();) {
        // Copies the text since the last match unchanged, then the scaled size with one decimal:
        // at scale 1.25, 9.5pt becomes 11.9pt.
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        // QString::number ignores the locale, so the point stays a point.
        out += QString::number(m.captured(1).toDouble() * g_scale, 'f', 1) + QLatin1String("pt");
        copied = m.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString sheetCss() {
    // Every sheet shown asks for it: made once per theme and text size.
    static fl::Palette palette;
    // A stored text scale is at least 0.5, so 0 can never pass for a current one.
    static double scale = 0;
    static QString css;
    if (css.isEmpty() || scale != g_scale || !(palette == fl::palette())) {
        css = expandThemeTokens(sheetCssTemplate(), fl::palette(), QString());
        palette = fl::palette();
        scale = g_scale;
    }
    return css;
}

// Built anew on each call from a default, light palette instead of fl::palette(), so the theme on
// screen has no effect on print; the text scale still does.
QString printCss() {
    QString css = expandThemeTokens(sheetCssTemplate(), fl::Palette(), QString());
    return css.replace(QLatin1String("\"Cambria Math\""), QLatin1String("\"Cambria\""));
}

QFont uiFont(double points) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(points);
    return font;
}

QFont mathFont(double points) {
    // Looked up once, at the first call; a font installed later is not noticed until the program
    // restarts.
    static const bool hasCambriaMath =
        QFontDatabase::families().contains(QStringLiteral("Cambria Math"));
    QFont font(hasCambriaMath ? QStringLiteral("Cambria Math") : QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    return font;
}

QString toQ(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

QColor toColor(const std::string& colour) {
    return QColor(toQ(colour));
}

// Reads the scheme before installing the filter, so there is a value to compare the first change
// with.
SystemSchemeWatcher::SystemSchemeWatcher(QObject* parent) : QObject(parent) {
    lastDark = systemPrefersDark();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool SystemSchemeWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The application hears of a system change itself; its widgets hear of every palette set
    // here as well, some of them after the setting is over.
    if (watched == QCoreApplication::instance() && !g_settingPalette && !pending &&
        (type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange)) {
        // Looked at after the change has gone through, outside Qt's event delivery.
        pending = true;
        // Pending stays set until recheck runs, so a burst of change events leads to a single
        // reading.
        QTimer::singleShot(0, this, [this] { recheck(); });
    }
    return QObject::eventFilter(watched, event);
}

void SystemSchemeWatcher::recheck() {
    pending = false;
    // Reads past the cache and refreshes it before the signal goes out, so an applyTheme connected
    // to it already sees the new scheme.
    g_systemDark = readSystemDark();
    if (*g_systemDark == lastDark)
        return;
    lastDark = *g_systemDark;
    emit systemSchemeChanged(lastDark);
}

} // namespace app
