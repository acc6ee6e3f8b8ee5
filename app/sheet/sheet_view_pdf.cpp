// PDF export of a sheet: the view's sheet laid out once for A4 in the light theme, every step
// and answer shown, with a header and page numbers drawn around each page's slice.

#include <algorithm>
#include <exception>
#include <map>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "core/palette.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace app {

namespace {

constexpr int kHeaderSpace = 22;
constexpr int kFooterSpace = 20;
constexpr double kPrintRatio = 3.0;

// Puts the screen palette back however the export ends, a throwing producer included.
class PaletteGuard {
public:
    PaletteGuard() : saved(fl::palette()) {}
    ~PaletteGuard() { fl::palette() = saved; }
    PaletteGuard(const PaletteGuard&) = delete;
    PaletteGuard& operator=(const PaletteGuard&) = delete;

private:
    fl::Palette saved;
};

// Everything is printed: answers open, placeholders and no-print parts gone, all steps.
std::string printHtml(std::string h) {
    h = outlineSwatches(alignFormulas(rewriteCards(std::move(h))));
    h = removeDivs(std::move(h), "spoiler-alt");
    h = unwrapDivs(std::move(h), "spoiler");
    h = removeDivs(std::move(h), "no-print");
    return rewriteBoxes(std::move(h));
}

// White behind the figure: paper has no transparency.
QImage printFigure(const std::string& svg) {
    QSvgRenderer renderer(svgForQt(svg));
    QSize size = renderer.defaultSize();
    if (!size.isValid() || size.isEmpty())
        size = QSize(460, 280);
    QImage image(size * int(kPrintRatio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDevicePixelRatio(kPrintRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

// The print document: figures on white and formulas typeset at the size of their text, made
// when the layout asks for them.
class PrintDocument : public QTextDocument {
public:
    PrintDocument(const fl::SheetImages& images, const QColor& ink) : images(images), ink(ink) {
        sizeFormulasToText(this);
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        const QString source = name.toString();
        if (type != QTextDocument::ImageResource ||
            !(source.startsWith(QLatin1String("m:")) || source.startsWith(QLatin1String("f:"))))
            return QTextDocument::loadResource(type, name);
        auto [it, fresh] = made.try_emplace(source);
        if (fresh) {
            const int index = sheetImageIndex(source);
            if (source.startsWith(QLatin1String("m:")))
                it->second = renderSheetFormula(images, source, ink, kPrintRatio);
            else if (index >= 0 && std::size_t(index) < images.figures.size())
                it->second = printFigure(images.figures[std::size_t(index)]);
        }
        return it->second;
    }

private:
    const fl::SheetImages& images;
    QColor ink;
    std::map<QString, QImage> made; // the layout asks for each image more than once
};

// A step table is a rule row spanning both columns over the badge and the body. When a page
// break falls between them, Qt stretches the rule row down to the page's foot as a grey bar;
// as a header row it moves to the next page together with its step instead.
void keepStepRulesWithTheirSteps(QTextFrame* frame) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        if (table->rows() == 2 && table->columns() == 2 && table->cellAt(0, 0).columnSpan() == 2) {
            QTextTableFormat format = table->format();
            format.setHeaderRowCount(1);
            table->setFormat(format);
        }
    }
    for (QTextFrame* child : frame->childFrames())
        keepStepRulesWithTheirSteps(child);
}

QString headerText(const QString& title) {
    QString text = QStringLiteral("Ampelora");
    if (!title.isEmpty())
        text += QStringLiteral(" · ") + title;
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    return text + QStringLiteral(" · ") +
           danish.toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
}

} // namespace

bool SheetView::exportPdf(const QString& path, const QString& title) {
    const PaletteGuard guard;
    const fl::Palette light;
    fl::palette() = light;

    SheetContent content{html, images};
    if (provider) {
        try {
            content = buildSheet(provider);
        } catch (const std::exception&) {
            return false; // nothing written; the caller reports the failure
        }
    }

    PrintDocument document(content.images, toColor(light.text));
    document.setDefaultStyleSheet(printCss());
    std::string h = printHtml(content.html);

    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
    writer.setResolution(96);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Ampelora")
                                    : title + QStringLiteral(" – Ampelora"));

    const QRect paint = writer.pageLayout().paintRectPixels(96);
    const int width = paint.width();
    const int height = paint.height();
    const int bodyHeight = height - kHeaderSpace - kFooterSpace;
    document.setPageSize(QSizeF(width, bodyHeight));
    document.setHtml(toQ(scaleFigures(h, width - 70)));
    keepStepRulesWithTheirSteps(document.rootFrame());
    const int pages = std::max(1, document.pageCount());

    QPainter painter;
    if (!painter.begin(&writer))
        return false; // the file cannot be written
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(8.5);
    const QColor ink(QStringLiteral("#6b7480"));
    const QColor rule(QStringLiteral("#d3d9e1"));
    const QString header = headerText(title);
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    context.palette.setColor(QPalette::Text, toColor(light.text));

    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, width, 16), Qt::AlignLeft | Qt::AlignVCenter, header);
        painter.setPen(QPen(rule, 1));
        painter.drawLine(0, 18, width, 18);
        painter.restore();

        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, height - 18, width, 18), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Side %1 af %2").arg(i + 1).arg(pages));
        painter.restore();

        painter.save();
        const QRectF slice(0, i * bodyHeight, width, bodyHeight);
        painter.translate(0, kHeaderSpace - i * bodyHeight);
        painter.setClipRect(slice);
        context.clip = slice;
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        return false;
    return QFileInfo(path).size() > 0;
}

} // namespace app
