#include "sheet/sheet_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QUrl>

#include <map>

#include "core/expr.h"
#include "core/palette.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_halos.h"
#include "sheet/formula_typesetter.h"
#include "sheet/printed_figure.h"
#include "sheet/printed_formula.h"
#include "sheet/readable_scripts.h"
#include "theme/theme.h"

namespace app {

namespace {

// The first installed family of a CSS family list; the math list falls back like the app's
// own math font, anything else to its first name, which fontconfig then substitutes.
QString oneFamily(const QString& list) {
    QStringList names;
    for (QString name : list.split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"'))
            name = name.mid(1, name.size() - 2);
        if (!name.isEmpty())
            names << name;
    }
    for (const QString& name : names)
        if (QFontDatabase::hasFamily(name))
            return name;
    if (names.contains(QStringLiteral("Cambria Math")))
        return mathFont(10).family();
    return names.value(0);
}

// Recently drawn figures, newest first. A figure is at most a few hundred kB; a sheet holds a
// handful, so a couple of sheets' worth is enough for refreshes and step mode.
struct KeptFigure {
    std::string svg;
    double ratio;
    int width;
    QImage image;
};
constexpr std::size_t kKeptFigures = 24;

std::list<KeptFigure>& keptFigures() {
    thread_local std::list<KeptFigure> kept;
    return kept;
}

QImage drawFigure(const QByteArray& prepared, double ratio, int width) {
    QSvgRenderer renderer(prepared);
    const QSizeF size = figureDrawnSize(renderer, width);
    QImage image(int(size.width() * ratio), int(size.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// Typeset formulas by tree, size, ink and ratio. Trees are built anew with every sheet, so the
// key is the tree written out in full; refreshes and re-shown sheets then skip the typesetting.
constexpr std::size_t kKeptFormulas = 512;

std::map<std::string, QImage>& keptFormulas() {
    thread_local std::map<std::string, QImage> kept;
    return kept;
}

void appendText(std::string& key, const std::string& text) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
}

void appendTree(std::string& key, const fl::Node* node) {
    if (!node) {
        key += '~';
        return;
    }
    char number[40];
    std::snprintf(number, sizeof number, "%a", node->value);
    key += char('0' + int(node->kind));
    key += number;
    key += node->degrees ? 'd' : '-';
    key += node->hasText ? 't' : '-';
    appendText(key, node->text);
    appendText(key, node->name);
    key += 's' + std::to_string(node->terms.size());
    for (const fl::Term& term : node->terms) {
        key += term.sign < 0 ? '-' : '+';
        appendTree(key, term.node.get());
    }
    key += 'f' + std::to_string(node->factors.size());
    for (const fl::Factor& factor : node->factors) {
        key += factor.op;
        appendTree(key, factor.node.get());
    }
    appendTree(key, node->base.get());
    appendTree(key, node->exponent.get());
    appendTree(key, node->arg.get());
}

} // namespace

namespace {

// Qt's SVG renderer ignores "dy" on a <text> element: the shift is added to its "y" instead,
// so a label set half a line lower (the symbols' letters) stands where it is meant to.
QString foldTextShifts(const QString& svg) {
    static const QRegularExpression textTag(QStringLiteral("<text\\b[^>]*>"));
    static const QRegularExpression yAttr(QStringLiteral("\\sy=\"([^\"]*)\""));
    static const QRegularExpression dyAttr(QStringLiteral("\\sdy=\"([-0-9.eE+]*)\""));
    if (!svg.contains(QStringLiteral(" dy=")))
        return svg;
    QString out;
    out.reserve(svg.size());
    qsizetype last = 0;
    for (auto it = textTag.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        QString element = tag.captured(0);
        const QRegularExpressionMatch dy = dyAttr.match(element);
        bool ok = dy.hasMatch();
        const double shift = ok ? dy.captured(1).toDouble(&ok) : 0;
        const QRegularExpressionMatch y = yAttr.match(element);
        bool yOk = true;
        const double base = y.hasMatch() ? y.captured(1).toDouble(&yOk) : 0;
        if (ok && yOk) {
            const QString moved = QStringLiteral(" y=\"%1\"").arg(base + shift);
            // dy stands after y or before it: edit the later one first.
            if (!y.hasMatch()) {
                element.remove(dy.capturedStart(), dy.capturedLength());
                element.insert(5, moved);
            } else if (dy.capturedStart() > y.capturedStart()) {
                element.remove(dy.capturedStart(), dy.capturedLength());
                element.replace(y.capturedStart(), y.capturedLength(), moved);
            } else {
                element.replace(y.capturedStart(), y.capturedLength(), moved);
                element.remove(dy.capturedStart(), dy.capturedLength());
            }
        }
        out += QStringView(svg).mid(last, tag.capturedStart() - last);
        out += element;
        last = tag.capturedEnd();
    }
    out += QStringView(svg).mid(last);
    return out;
}

// Qt's renderer also ignores "dy" on a <tspan>, so an index ("R" with index "A") shows only
// by its size: the engine's 11 px index suits a 15 px label, but in a smaller text it is as
// large as its letter and "RA" reads as one name. There it shrinks in proportion, though not
// below the smallest letter a figure shown at its own size may have, counted by its digits'
// height (a serif's are shorter).
QString scaleSmallIndices(const QString& svg) {
    static const QRegularExpression textElement(QStringLiteral("<text\\b([^>]*)>(.*?)</text>"));
    static const QRegularExpression sizeAttr(QStringLiteral("\\sfont-size=\"([0-9.]+)\""));
    static const QRegularExpression familyAttr(QStringLiteral("\\sfont-family=\"([^\"]*)\""));
    static const QString index = QStringLiteral("<tspan dy=\"4\" font-size=\"11\">");
    if (!svg.contains(index))
        return svg;
    // Figures grow with the text size, so at their own size they need the 100 % least letter.
    const double least = smallestLetterAllowed() / textScale();
    QString out;
    out.reserve(svg.size());
    qsizetype last = 0;
    for (auto it = textElement.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch text = it.next();
        const QRegularExpressionMatch size = sizeAttr.match(text.captured(1));
        bool ok = size.hasMatch();
        const double points = ok ? size.captured(1).toDouble(&ok) : 0;
        if (!ok || points <= 0 || !text.captured(2).contains(index))
            continue;
        const double smallest =
            std::ceil(least * letterSizeFactor(familyAttr.match(text.captured(1)).captured(1)) *
                      10) /
            10;
        // Never above the engine's own 11 px, which its label boxes are reckoned with: a serif
        // index that needs more makes the figure itself drawn larger (figureLetters).
        const double scaled =
            std::min(11.0, std::max(smallest, std::round(points * 11 / 15 * 10) / 10));
        if (scaled == 11)
            continue;
        QString content = text.captured(2);
        content.replace(index, QStringLiteral("<tspan dy=\"4\" font-size=\"%1\">").arg(scaled));
        out += QStringView(svg).mid(last, text.capturedStart(2) - last);
        out += content;
        last = text.capturedEnd(2);
    }
    out += QStringView(svg).mid(last);
    return out;
}

} // namespace

QByteArray svgForQt(const std::string& svg) {
    static const QRegularExpression familyAttr(QStringLiteral("font-family=\"([^\"]*)\""));
    thread_local std::map<QString, QString> chosen; // the lists are few and fixed
    QString text = QString::fromStdString(svg);
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    for (auto it = familyAttr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        auto [pos, fresh] = chosen.try_emplace(m.captured(1));
        if (fresh)
            pos->second = oneFamily(m.captured(1)).toHtmlEscaped();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QStringLiteral("font-family=\"") + pos->second + QLatin1Char('"');
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return scaleSmallIndices(foldTextShifts(out)).toUtf8();
}

namespace {

bool plainDigits(QStringView digits) {
    return !digits.isEmpty() && digits.size() <= 9 &&
           std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The size after "@": digits with at most one decimal point, between 1 and 400 px; else -1.
double sizeAfterAt(QStringView source) {
    const qsizetype at = source.indexOf(u'@');
    if (at < 0)
        return kFormulaSize;
    const QStringView text = source.mid(at + 1);
    const qsizetype point = text.indexOf(u'.');
    if (!plainDigits(point < 0 ? text : text.left(point)) ||
        (point >= 0 && !plainDigits(text.mid(point + 1))))
        return -1;
    const double size = text.toDouble();
    return size >= 1 && size <= 400 ? size : -1;
}

} // namespace

int sheetImageIndex(const QString& source) {
    // "m:x", "m:" or "m:-1" name nothing; they must not fall back to index 0.
    QStringView digits = QStringView(source).mid(2);
    if (source.startsWith(QLatin1String("m:"))) {
        if (sizeAfterAt(source) < 0)
            return -1;
        digits = digits.left(digits.indexOf(u'@'));
    } else if (source.startsWith(QLatin1String("f:")) && digits.contains(u'@')) {
        if (sheetFigureWidth(source) <= 0)
            return -1;
        digits = digits.left(digits.indexOf(u'@'));
    }
    return plainDigits(digits) ? digits.toInt() : -1;
}

int sheetFigureWidth(const QString& source) {
    const qsizetype at = source.indexOf(u'@');
    if (!source.startsWith(QLatin1String("f:")) || at < 0)
        return 0;
    const QStringView text = QStringView(source).mid(at + 1);
    return plainDigits(text) && text.size() <= 6 ? text.toInt() : 0;
}

double sheetFormulaSize(const QString& source) {
    if (!source.startsWith(QLatin1String("m:")) || sheetImageIndex(source) < 0)
        return kFormulaSize;
    return sizeAfterAt(source);
}

QFont sheetFormulaFont() {
    // The sheet's ".v" rule; the print style sheet names Cambria for every formula too.
    QFont font(QStringLiteral("Cambria"));
    font.setFamilies(
        {QStringLiteral("Cambria"), QStringLiteral("Times New Roman"), QStringLiteral("serif")});
    return font;
}

QImage renderFigureImage(const std::string& svg, double ratio, int width) {
    std::list<KeptFigure>& kept = keptFigures();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->ratio == ratio && it->width == width && it->svg == svg) {
            kept.splice(kept.begin(), kept, it);
            return it->image;
        }
    QImage image = drawFigure(figureForQt(svg), ratio, width);
    keepFigureImage(svg, ratio, width, image);
    return image;
}

QByteArray figureForQt(const std::string& svg) {
    return withoutIdleHalos(svgForQt(svg));
}

QImage drawFigureForQt(const QByteArray& svg, double ratio, int width) {
    return drawFigure(svg, ratio, width);
}

QImage keptFigureImage(const std::string& svg, double ratio, int width) {
    for (const KeptFigure& figure : keptFigures())
        if (figure.ratio == ratio && figure.width == width && figure.svg == svg)
            return figure.image;
    return {};
}

void keepFigureImage(const std::string& svg, double ratio, int width, const QImage& image) {
    std::list<KeptFigure>& kept = keptFigures();
    std::erase_if(kept, [&](const KeptFigure& figure) {
        return figure.ratio == ratio && figure.width == width && figure.svg == svg;
    });
    kept.push_front({svg, ratio, width, image});
    if (kept.size() > kKeptFigures)
        kept.pop_back();
}

void clearFigureImages() {
    keptFigures().clear();
    forgetFigureCanvases();
    keptFormulas().clear();
    forgetMeasuredTexts();
}

QImage renderSheetImage(const fl::SheetImages& images, const QString& source, double ratio) {
    const int index = sheetImageIndex(source);
    if (index < 0)
        return {};
    const auto i = std::size_t(index);
    if (source.startsWith(QLatin1String("f:")) && i < images.figures.size())
        return renderFigureImage(images.figures[i], ratio, sheetFigureWidth(source));
    if (source.startsWith(QLatin1String("m:")))
        return renderSheetFormula(images, source, toColor(fl::palette().text), ratio);
    return {};
}

QStringList sheetFormulaSources(const QString& html) {
    static const QRegularExpression source(QStringLiteral("<img [^>]*src=\"(m:[^\"]*)\""));
    QStringList sources;
    QSet<QString> seen;
    for (auto it = source.globalMatch(html); it.hasNext();) {
        // Qt hands the source over as a URL; its text is what the view's cache is keyed by.
        const QString name = QUrl(it.next().captured(1)).toString();
        if (!seen.contains(name)) {
            seen.insert(name);
            sources.append(name);
        }
    }
    return sources;
}

namespace {

// The tree an "m:N" source names, null when it names none.
const fl::NodePtr* sourceFormula(const fl::SheetImages& images, const QString& source) {
    const int index = sheetImageIndex(source);
    if (!source.startsWith(QLatin1String("m:")) || index < 0 ||
        std::size_t(index) >= images.formulas.size())
        return nullptr;
    return &images.formulas[std::size_t(index)];
}

} // namespace

QImage renderSheetFormula(const fl::SheetImages& images, const QString& source, const QColor& ink,
                          double ratio) {
    const fl::NodePtr* named = sourceFormula(images, source);
    if (!named)
        return {};
    const fl::NodePtr& tree = *named;
    const double size = sheetFormulaSize(source);
    const int least = smallestFormulaLetter();
    char head[112];
    std::snprintf(head, sizeof head, "%a %a %08x %d ", size, ratio, unsigned(ink.rgba()), least);
    std::string key = head;
    appendTree(key, tree.get());
    std::map<std::string, QImage>& kept = keptFormulas();
    if (const auto it = kept.find(key); it != kept.end())
        return it->second;
    const QImage image = renderFormulaImage({sheetFormulaFont(), ink, least}, tree, size, ratio);
    if (kept.size() >= kKeptFormulas)
        kept.clear();
    kept.emplace(std::move(key), image);
    return image;
}

std::optional<PrintedFormula> printedSheetFormula(const fl::SheetImages& images,
                                                  const QString& source, const QColor& ink,
                                                  double ratio) {
    const fl::NodePtr* tree = sourceFormula(images, source);
    if (!tree)
        return std::nullopt;
    PrintedFormula formula{*tree,
                           {sheetFormulaFont(), ink, smallestFormulaLetter()},
                           sheetFormulaSize(source),
                           ratio,
                           {}};
    formula.pixels = formulaImageSize(formula.style, formula.tree, formula.size, ratio);
    return formula;
}

namespace {

// Stands in for the document's own image handler and hands it every "m:N" image renamed to
// "m:N@size", the size of the text the image sits in.
class FormulaSizer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    FormulaSizer(QObject* parent, QObject* images, bool printed)
        : QObject(parent), images(images), handler(qobject_cast<QTextObjectInterface*>(images)),
          printed(printed) {}

    QSizeF intrinsicSize(QTextDocument* document, int position,
                         const QTextFormat& format) override {
        // A picture whose width and height are given needs no drawing to be laid out: Qt's
        // own handler would draw every figure of a long sheet just to see that it can.
        if (format.hasProperty(QTextFormat::ImageWidth) &&
            format.hasProperty(QTextFormat::ImageHeight)) {
            const QTextImageFormat image = format.toImageFormat();
            QSizeF size(qRound(image.width()), qRound(image.height()));
            if (const QPaintDevice* device = document->documentLayout()->paintDevice())
                size *= double(device->logicalDpiY()) / defaultDpiY();
            return size;
        }
        if (!images || !handler)
            return {};
        const QTextFormat shown = sized(format);
        if (printed) {
            const QVariant formula = document->resource(QTextDocument::ImageResource,
                                                        QUrl(shown.toImageFormat().name()));
            if (formula.metaType() == QMetaType::fromType<PrintedFormula>())
                return printedSize(document, shown.toImageFormat(),
                                   printedFormulaSize(formula.value<PrintedFormula>()));
        }
        return handler->intrinsicSize(document, position, shown);
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override {
        if (!images || !handler)
            return;
        const QTextFormat shown = sized(format);
        // On paper the picture goes to the PDF writer as it is: Qt's handler would copy every
        // picture into a pixmap first, only for the writer to copy it back. Figures and
        // formulas are drawn as vectors.
        const bool pdf =
            painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf;
        if (pdf || printed) {
            const QVariant picture = document->resource(QTextDocument::ImageResource,
                                                        QUrl(shown.toImageFormat().name()));
            if (pdf && picture.typeId() == QMetaType::QImage) {
                painter->drawImage(rect, picture.value<QImage>());
                return;
            }
            if (pdf && picture.metaType() == QMetaType::fromType<PrintedFigure>()) {
                drawPrintedFigure(painter, rect, picture.value<PrintedFigure>());
                return;
            }
            // Qt's handler cannot draw it, on any painter.
            if (picture.metaType() == QMetaType::fromType<PrintedFormula>()) {
                drawPrintedFormula(painter, rect, picture.value<PrintedFormula>());
                return;
            }
        }
        handler->drawObject(painter, rect, document, position, shown);
    }

private:
    // The size Qt's image handler gives a picture of size `own`: a given width or height kept,
    // and counted at the resolution of the device the document is laid out for.
    static QSizeF printedSize(QTextDocument* document, const QTextImageFormat& image,
                              const QSizeF& own) {
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        QSize size(qRound(image.width()), qRound(image.height()));
        if (!hasWidth)
            size.setWidth(int(own.width()));
        if (!hasHeight)
            size.setHeight(int(own.height()));
        if (const QPaintDevice* device = document->documentLayout()->paintDevice())
            size *= double(device->logicalDpiY()) / defaultDpiY();
        return size;
    }

    // The resolution Qt's image handler counts a picture's given size in.
    static double defaultDpiY() {
        if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
            return 96;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
        return 100;
    }

    static QTextFormat sized(const QTextFormat& format) {
        QTextImageFormat image = format.toImageFormat();
        const QString name = image.name();
        if (!name.startsWith(QLatin1String("m:")) || name.contains(u'@'))
            return format;
        const double pixels = formulaTextPixels(format);
        if (!(pixels >= 1))
            return format;
        image.setName(name + u'@' + QString::number(std::min(pixels, 400.0), 'f', 1));
        return image;
    }

    QPointer<QObject> images;
    QTextObjectInterface* handler;
    bool printed; // formulas come as PrintedFormula records
};

} // namespace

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

QFont sheetTextFont() {
    constexpr double kSheetTextPoints = 11; // at 100 %
    return uiFont(kSheetTextPoints * textScale());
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
    const QString text = sheetTextFont().family();
    auto [pos, fresh] = known.try_emplace(text + QLatin1Char('\n') + family);
    if (fresh) {
        const double own = family.isEmpty() ? 0 : digitHeight(QFont(family));
        pos->second = own > 0 ? std::max(1.0, digitHeight(sheetTextFont()) / own) : 1.0;
    }
    return pos->second;
}

void sizeFormulasToText(QTextDocument* document, bool printed) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    auto* images = dynamic_cast<QObject*>(layout->handlerForObject(QTextFormat::ImageObject));
    if (!images || qobject_cast<FormulaSizer*>(images))
        return;
    layout->registerHandler(QTextFormat::ImageObject, new FormulaSizer(layout, images, printed));
}

} // namespace app

#include "sheet_pictures.moc"
