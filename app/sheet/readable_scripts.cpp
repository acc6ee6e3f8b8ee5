#include "sheet/readable_scripts.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <QFontMetricsF>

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

void raiseShortLetters(QTextDocument* document, double least) {
    // How tall a font's short letters and its capitals stand per pixel of its size.
    struct Heights {
        double lower = 0;
        double capital = 0;
    };
    std::map<QString, Heights> heights; // by the font's family, weight and style
    const auto heightsOf = [&](QFont font) {
        const QString key =
            font.family() + QString::number(font.weight()) + QString::number(int(font.style()));
        auto [it, fresh] = heights.try_emplace(key);
        if (fresh) {
            font.setPixelSize(100);
            const QFontMetricsF metrics(font);
            it->second = {metrics.xHeight() / 100, metrics.capHeight() / 100};
        }
        return it->second;
    };
    const QFont base = document->defaultFont();
    // The format a fragment of this format with (or without) small letters is raised to; none
    // where it stands tall enough. A document has far fewer formats than fragments.
    std::map<std::pair<int, bool>, std::optional<QTextCharFormat>> raisedAs;
    const auto raisedFormat = [&](int index, QTextCharFormat format, bool lower) {
        auto [it, fresh] = raisedAs.try_emplace({index, lower});
        if (!fresh)
            return it->second;
        const QFont font = format.font().resolve(base);
        const bool script = isScript(format);
        const double drawn = script                 ? scriptPixels(font)
                             : font.pixelSize() > 0 ? font.pixelSize()
                                                    : font.pointSizeF() * 96.0 / 72.0;
        const Heights share = heightsOf(font);
        const double tall = lower ? share.lower : share.capital;
        if (tall <= 0 || drawn * tall >= least - 0.01)
            return it->second;
        const double wanted = least / tall;
        format.clearProperty(QTextFormat::FontPointSize);
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setProperty(QTextFormat::FontPixelSize, script ? readableScriptFontPixels(wanted)
                                                              : int(std::ceil(wanted - 0.01)));
        it->second = std::move(format);
        return it->second;
    };
    struct Raised {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Raised> raised; // set after the walk, which a change of format would upset
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            bool lower = false;
            bool letters = false;
            for (const QChar c : fragment.text()) {
                lower = lower || c.isLower();
                letters = letters || c.isLetterOrNumber();
            }
            if (!letters)
                continue;
            if (std::optional<QTextCharFormat> to =
                    raisedFormat(fragment.charFormatIndex(), format, lower))
                raised.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), std::move(*to)});
        }
    if (raised.empty())
        return;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (const Raised& letters : raised) {
        edit.setPosition(letters.start);
        edit.setPosition(letters.end, QTextCursor::KeepAnchor);
        edit.setCharFormat(letters.format);
    }
    edit.endEditBlock();
}

} // namespace app
