#pragma once

// The smallest letter a sheet paints, measured as it is drawn: its text, indices and exponents
// at the size Qt lays their glyphs out in, its figures' labels at the size each figure is shown
// at; and in a PDF file, read back with poppler, its text and its printed figures' labels.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QXmlStreamReader>

#include "core/sheet_images.h"
#include "sheet/sheet_pictures.h"

namespace lettertest {

// The least size seen so far and where it was.
struct Smallest {
    double pixels = 1e9;
    QString where;
    void take(double size, const QString& what) {
        if (size < pixels) {
            pixels = size;
            where = what;
        }
    }
    void take(const Smallest& other) { take(other.pixels, other.where); }
};

// How tall a font's digits stand per pixel of its size, as drawn.
inline double digitsTall(QFont font) {
    static std::map<QString, double> known;
    auto [pos, fresh] = known.try_emplace(font.family());
    if (fresh) {
        font.setPixelSize(200);
        pos->second =
            QFontMetricsF(font).tightBoundingRect(QStringLiteral("0123456789")).height() / 200;
    }
    return pos->second;
}

// An SVG figure as Qt's renderer draws it on screen: its own width, and the font size in force
// (set on the element or one of its parents) on every piece of text that holds a letter; the
// smallest of them, 0 when none has a size. (Paper counts letters by their height: see
// smallestPdfLetterByDigits.)
struct FigureText {
    double width = 0;
    double height = 0;
    double smallest = 0;
};

inline FigureText figureText(const std::string& svg) {
    const QByteArray drawn = app::svgForQt(svg);
    FigureText out;
    const QSizeF size = QSvgRenderer(drawn).defaultSize();
    out.width = size.width();
    out.height = size.height();
    QXmlStreamReader xml(drawn);
    std::vector<double> sizes{0};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            bool ok = false;
            const double own = xml.attributes().value(QStringLiteral("font-size")).toDouble(&ok);
            sizes.push_back(ok ? own : sizes.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            sizes.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace() && sizes.back() > 0 &&
                (out.smallest == 0 || sizes.back() < out.smallest))
                out.smallest = sizes.back();
            break;
        default:
            break;
        }
    }
    return out;
}

// The smallest letter of a laid-out document: the glyphs of every piece of text that is not
// blank, and every figure's smallest label scaled to the width the layout gives the figure.
inline Smallest smallestLetter(QTextDocument* document, const fl::SheetImages& images,
                               const QString& where) {
    document->size(); // laid out
    Smallest least;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position() - block.position();
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (fragment.charFormat().isImageFormat()) {
                const int index = app::sheetImageIndex(image.name());
                if (!image.name().startsWith(QLatin1String("f:")) || index < 0 ||
                    std::size_t(index) >= images.figures.size())
                    continue;
                const FigureText text = figureText(images.figures[std::size_t(index)]);
                const QTextLine line = layout->lineForTextPosition(start);
                const double shown = line.cursorToX(start + 1) - line.cursorToX(start);
                if (text.smallest > 0 && text.width > 0)
                    least.take(text.smallest * shown / text.width,
                               QStringLiteral("%1: figure %2 shown %3 px wide")
                                   .arg(where, image.name())
                                   .arg(shown));
                continue;
            }
            if (fragment.text().trimmed().isEmpty())
                continue;
            for (const QGlyphRun& run : layout->glyphRuns(start, fragment.length()))
                least.take(run.rawFont().pixelSize(),
                           QStringLiteral("%1: \"%2\" in \"%3\"")
                               .arg(where, fragment.text(), block.text().left(80)));
        }
    }
    return least;
}

// The output of a poppler tool run on the file, empty when it fails.
inline QString poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

// A PDF's pieces of text as poppler reads them: the size of each one's font in whole pixels of
// 1/96 inch, the font's family as the file names it ("LiberationSerif-Bold") and the letters.
struct PdfText {
    double pixels = 0;
    QString family;
    QString letters;
};
inline std::vector<PdfText> pdfTexts(const QString& pdf) {
    // At a zoom of 4/3 poppler gives sizes in pixels of 1/96 inch instead of points.
    const QString xml =
        poppler(QStringLiteral("pdftohtml"),
                {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                 QStringLiteral("-zoom"), QStringLiteral("1.3333333"), pdf});
    static const QRegularExpression font(
        QStringLiteral("<fontspec id=\"(\\d+)\" size=\"(-?\\d+)\" family=\"([^\"]*)\""));
    static const QRegularExpression text(
        QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*?)</text>"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    std::map<QString, std::pair<double, QString>> fonts;
    for (auto it = font.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fonts[m.captured(1)] = {m.captured(2).toDouble(), m.captured(3)};
    }
    std::vector<PdfText> texts;
    for (auto it = text.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (const auto f = fonts.find(m.captured(1)); f != fonts.end())
            texts.push_back(
                {f->second.first, f->second.second, QString(m.captured(2)).remove(markup)});
    }
    return texts;
}

// The smallest text of a PDF in pixels of 1/96 inch, as poppler reads the sizes of its fonts
// (whole pixels); a font that sets no letter is left out.
inline Smallest smallestPdfText(const QString& pdf) {
    Smallest least;
    for (const PdfText& text : pdfTexts(pdf))
        if (!text.letters.trimmed().isEmpty())
            least.take(text.pixels, QStringLiteral("PDF text \"%1\"").arg(text.letters));
    return least;
}

// The smallest letter of a PDF's text counted by the height of its digits: each font's size as
// poppler reads it (whole pixels of 1/96 inch) made the size of the sheets' running text whose
// digits stand as tall. The figures are printed as vectors and their labels as text, so this
// reads their labels too, a serif's index that stands shorter than the running text's at one size.
inline Smallest smallestPdfLetterByDigits(const QString& pdf) {
    const double running = digitsTall(app::sheetTextFont());
    // The file names a family without its blanks ("LiberationSerif-Bold").
    std::map<QString, QString> families;
    for (const QString& family : QFontDatabase::families())
        families.try_emplace(QString(family).remove(QLatin1Char(' ')), family);
    std::map<QString, double> tall; // by the file's family
    Smallest least;
    for (const PdfText& text : pdfTexts(pdf)) {
        if (text.letters.trimmed().isEmpty())
            continue;
        auto [it, fresh] = tall.try_emplace(text.family, running);
        if (fresh)
            if (const auto family = families.find(text.family.section(QLatin1Char('-'), 0, 0));
                family != families.end())
                it->second = digitsTall(QFont(family->second));
        least.take(text.pixels * it->second / running,
                   QStringLiteral("PDF text \"%1\" in %2").arg(text.letters, text.family));
    }
    return least;
}

} // namespace lettertest
