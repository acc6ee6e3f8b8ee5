/*
 * Reads how large an SVG figure and its smallest label are, and rewrites the widths of figure tags
 * in sheet HTML so that labels stay legible. The measuring parses the SVG once as Qt will render
 * it, and its result is kept per thread, since the same figures come back at each new layout. The
 * least legible width follows from that measure, and the tag pass weighs it against the wanted
 * growth and the page limits. A separate pass compares two versions of the HTML and needs no SVG.
 */
#include "sheet/figure_sizes.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include "sheet/figure_tags.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

// The number the attribute matched holds ("680", "680px"), or 0.
double attributeNumber(const QString& tag, const QRegularExpression& attribute) {
    const QRegularExpressionMatch match = attribute.match(tag);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

FigureLetters measure(const std::string& svg) {
    static const QRegularExpression rootTag(QStringLiteral("<svg\\b[^>]*>"));
    static const QRegularExpression width(QStringLiteral("\\swidth=\"\\s*([0-9]*\\.?[0-9]+)"));
    static const QRegularExpression height(QStringLiteral("\\sheight=\"\\s*([0-9]*\\.?[0-9]+)"));
    static const QRegularExpression viewBox(
        QStringLiteral("\\sviewBox=\"\\s*[-0-9.]+[\\s,]+[-0-9.]+[\\s,]+([0-9.]+)[\\s,]+([0-9.]+)"));
    // As Qt's renderer gets it: the small indices of small labels are shrunk on the way.
    const QString text = QString::fromUtf8(svgForQt(svg));
    FigureLetters letters;
    const QRegularExpressionMatch root = rootTag.match(text);
    if (root.hasMatch()) {
        const QString tag = root.captured(0);
        letters.width = attributeNumber(tag, width);
        letters.height = attributeNumber(tag, height);
        const QRegularExpressionMatch box = viewBox.match(tag);
        // The viewBox replaces both numbers even when just one is missing, so width and height
        // come from the same source and keep their ratio.
        if ((letters.width <= 0 || letters.height <= 0) && box.hasMatch()) {
            letters.width = box.captured(1).toDouble();
            letters.height = box.captured(2).toDouble();
        }
    }
    if (letters.width < 1 || letters.height <= 0) {
        // What the figure drawing falls back to.
        letters.width = 460;
        letters.height = 280;
    }
    // Each piece of text at the size and family in force on it (set on it or a parent), its size
    // counted as the running text's size whose letters stand as tall.
    struct Font {
        double size = 0;
        QString family;
    };
    // The bottom entry has no size and stays for the whole parse, so back() is valid at any point.
    // Each start tag pushes a copy of its parent's font and each end tag pops one, which is how
    // size and family are inherited.
    std::vector<Font> fonts{Font{}};
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            Font font = fonts.back();
            const QXmlStreamAttributes attributes = xml.attributes();
            bool ok = false;
            const double size = attributes.value(QStringLiteral("font-size")).toDouble(&ok);
            // A size with a unit ("12px") does not convert, so the element keeps the size it
            // inherited.
            if (ok && size > 0)
                font.size = size;
            if (attributes.hasAttribute(QStringLiteral("font-family")))
                font.family = attributes.value(QStringLiteral("font-family")).toString();
            fonts.push_back(font);
            break;
        }
        case QXmlStreamReader::EndElement:
            fonts.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace() && fonts.back().size > 0) {
                const double size = fonts.back().size;
                if (letters.smallest == 0 || size < letters.smallest)
                    letters.smallest = size;
                // With a factor of 1.2, say, text of size 12 counts as 10. The two minima are kept
                // apart because they may come from different labels.
                const double tall = size / letterSizeFactor(fonts.back().family);
                if (letters.smallestTall == 0 || tall < letters.smallestTall)
                    letters.smallestTall = tall;
            }
            break;
        default:
            break;
        }
    }
    return letters;
}

} // namespace

FigureLetters figureLetters(const std::string& svg) {
    // A sheet is laid out again for every width and step; its figures stay the same.
    thread_local std::list<std::pair<std::string, FigureLetters>> kept;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->first == svg) {
            // Moves the hit to the front without copying; splice leaves the iterator valid, so it
            // can still be read below. The entry at the back is thus the one unused for longest,
            // and it goes once there are more than 32.
            kept.splice(kept.begin(), kept, it);
            return it->second;
        }
    const FigureLetters letters = measure(svg);
    kept.emplace_front(svg, letters);
    if (kept.size() > 32)
        kept.pop_back();
    return letters;
}

double readableFigureWidth(const std::string& svg, double smallest, bool byHeight) {
    const FigureLetters letters = figureLetters(svg);
    const double least = byHeight ? letters.smallestTall : letters.smallest;
    // A figure 680 wide with a smallest label of 10 needs 680 * 12 / 10 = 816 to show it at 12.
    // Rounding up keeps the label from ending just below the limit.
    return least > 0 ? std::ceil(letters.width * smallest / least) : 0;
}

std::string readableFigures(const std::string& html, const fl::SheetImages& images, double grow,
                            double smallest, int maxWidth, int maxHeight, bool byHeight) {
    return resizeFigureTags(html, [&](const FigureTag& tag) {
        if (tag.index >= images.figures.size())
            return tag.width;
        double width = std::max(double(tag.width) * grow,
                                readableFigureWidth(images.figures[tag.index], smallest, byHeight));
        // The limits come after the legible width and win over it. A 600 by 300 tag grown 1.5
        // times wants 900; a maxWidth of 800 cuts it to 800, which is 400 high, and a maxHeight of
        // 350 then brings it to 700.
        if (maxWidth > 0)
            width = std::min(width, double(maxWidth));
        if (maxHeight > 0 && width * double(tag.height) / double(tag.width) > maxHeight)
            width = std::floor(double(maxHeight) * double(tag.width) / double(tag.height));
        return std::llround(width);
    });
}

std::string atLeastOwnSize(const std::string& html, const std::string& made) {
    std::map<std::size_t, long long> own;
    // Run just to read the tags: each width is returned unchanged and the resulting HTML is
    // dropped. Where a figure occurs more than once, its first tag counts.
    resizeFigureTags(made, [&](const FigureTag& tag) {
        own.try_emplace(tag.index, tag.width);
        return tag.width;
    });
    return resizeFigureTags(html, [&](const FigureTag& tag) {
        const auto it = own.find(tag.index);
        return it == own.end() ? tag.width : std::max(tag.width, it->second);
    });
}

} // namespace app
