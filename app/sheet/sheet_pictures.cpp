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
    return renderSvg(renderer, figureDrawnSize(renderer, width), ratio);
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

void sizeFormulasToText(QTextDocument* document, bool printed) {
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    auto* images = dynamic_cast<QObject*>(layout->handlerForObject(QTextFormat::ImageObject));
    if (!images || qobject_cast<FormulaSizer*>(images))
        return;
    layout->registerHandler(QTextFormat::ImageObject, new FormulaSizer(layout, images, printed));
}

} // namespace app

#include "sheet_pictures.moc"
