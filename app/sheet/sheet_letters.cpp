#include "sheet/sheet_letters.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>

#include "sheet/formula_typesetter.h"
#include "sheet/readable_scripts.h"
#include "theme/theme.h"

namespace app {

namespace {

// Points become pixels at the resolution the document lays its text out for.
double pointsToPixels(double points) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return points * (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
}

double fontPixels(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : pointsToPixels(font.pointSizeF());
}

} // namespace

double formulaTextPixels(const QTextFormat& format) {
    const double pixels = fontPixels(format.toCharFormat().font());
    return pixels >= 1 ? pixels : 0;
}

RunningText sheetRunningText(const QFont& font) {
    // Measured once per font: laying text out is what the measure costs.
    thread_local std::map<QString, RunningText> measured;
    const QString key = font.key() + QString::number(smallestLetterAllowed());
    if (const auto it = measured.find(key); it != measured.end())
        return it->second;
    QTextDocument document;
    document.setDefaultFont(font);
    document.setHtml(QStringLiteral("<p>Strømmen I<sub>L</sub> løber</p>"));
    // As a sheet shows it: its small subscripts raised.
    raiseSmallScripts(&document, smallestLetterAllowed());
    document.setTextWidth(1000);
    document.documentLayout()->documentSize();
    RunningText sizes{0, 1e9};
    const QTextLayout* layout = document.begin().layout();
    for (int i = 0; layout && i < layout->lineCount(); ++i)
        for (const QGlyphRun& run : layout->lineAt(i).glyphRuns()) {
            sizes.text = std::max(sizes.text, run.rawFont().pixelSize());
            sizes.subscript = std::min(sizes.subscript, run.rawFont().pixelSize());
        }
    if (sizes.text <= 0)
        sizes = {fontPixels(font), fontPixels(font)};
    return measured[key] = sizes;
}

double leastReadableScale(const fl::NodePtr& tree, double size, const RunningText& running) {
    const int least = smallestLetter(tree, size, smallestFormulaLetter());
    if (size <= 0 || least <= 0)
        return 1;
    return std::min(1.0, std::max(running.text / size, running.subscript / least));
}

double smallestReadableLetter(const QFont& text) {
    return 0.7 * fontPixels(text);
}

int smallestFormulaLetter() {
    return int(std::ceil(smallestLetterAllowed() - 0.01));
}

namespace {

QFont sheetTextFontAt(double scale) {
    constexpr double kSheetTextPoints = 11; // at 100 %
    return uiFont(kSheetTextPoints * scale);
}

} // namespace

QFont sheetTextFont() {
    return sheetTextFontAt(textScale());
}

double smallestLetterAllowed() {
    return smallestReadableLetter(sheetTextFont());
}

namespace {

// The height of a font's digits per pixel of its size.
double digitHeight(QFont font) {
    font.setPixelSize(100);
    return QFontMetricsF(font).tightBoundingRect(QStringLiteral("0123456789")).height() / 100;
}

} // namespace

double letterSizeFactor(const QString& family) {
    thread_local std::map<QString, double> known; // the figures' families are few and fixed
    // Heights per pixel of size are alike at any text size, which is not read here: figures are
    // made ready for Qt on the worker that draws them.
    const QFont text = sheetTextFontAt(1);
    auto [pos, fresh] = known.try_emplace(text.family() + QLatin1Char('\n') + family);
    if (fresh) {
        const double own = family.isEmpty() ? 0 : digitHeight(QFont(family));
        pos->second = own > 0 ? std::max(1.0, digitHeight(text) / own) : 1.0;
    }
    return pos->second;
}

} // namespace app
