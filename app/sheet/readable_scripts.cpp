#include "sheet/readable_scripts.h"

#include <cmath>
#include <optional>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace app {

namespace {

bool isScript(const QTextCharFormat& format) {
    const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
    return align == QTextCharFormat::AlignSubScript || align == QTextCharFormat::AlignSuperScript;
}

} // namespace

double scriptPixels(const QFont& font) {
    // Two thirds of the whole point (or pixel) size, rounded down.
    if (font.pixelSize() > 0)
        return font.pixelSize() * 2 / 3;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return (font.pointSize() * 2 / 3) * dpi / 72.0;
}

int readableScriptFontPixels(double smallest) {
    // Qt draws scripts in whole pixels: the size asked for is one whose two thirds reach it.
    const int least = int(std::ceil(smallest - 0.01));
    return (3 * least + 1) / 2;
}

void raiseSmallScripts(QTextDocument* document, double smallest, int from, int to) {
    const int asked = readableScriptFontPixels(smallest);
    // A document has far fewer formats than fragments: each is looked at once, by its index.
    const QList<QTextFormat> formats = document->allFormats();
    std::vector<std::optional<QTextCharFormat>> raisedAs(std::size_t(formats.size()));
    bool any = false;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (!formats[i].isCharFormat())
            continue;
        QTextCharFormat format = formats[i].toCharFormat();
        if (!isScript(format) || format.isImageFormat() ||
            scriptPixels(format.font()) >= smallest - 0.01)
            continue;
        format.clearProperty(QTextFormat::FontPointSize);
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setProperty(QTextFormat::FontPixelSize, asked);
        raisedAs[std::size_t(i)] = std::move(format);
        any = true;
    }
    if (!any)
        return;
    struct Raised {
        int start;
        int end;
        const QTextCharFormat* format;
    };
    std::vector<Raised> raised; // set after the walk, which a change of format would upset
    for (QTextBlock block = from > 0 ? document->findBlock(from) : document->begin();
         block.isValid() && block.position() < to; block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int index = fragment.charFormatIndex();
            if (index < 0 || std::size_t(index) >= raisedAs.size() || !raisedAs[std::size_t(index)])
                continue;
            raised.push_back({fragment.position(), fragment.position() + fragment.length(),
                              &*raisedAs[std::size_t(index)]});
        }
    if (raised.empty())
        return;
    // One change, so the document is laid out again once, not once per script.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Raised& script : raised) {
        edit.setPosition(script.start);
        edit.setPosition(script.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(*script.format);
    }
    edit.endEditBlock();
}

} // namespace app
