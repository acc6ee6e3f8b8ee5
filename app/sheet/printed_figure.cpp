#include "sheet/printed_figure.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

namespace app {

namespace {

// What a label inherits and sets: the engine's labels use these and no others.
struct LabelStyle {
    QString family;
    double size = 16; // Qt's renderer's default
    bool bold = false;
    bool italic = false;
    QString fill = QStringLiteral("black");
    QString anchor;
    QString stroke;
    double strokeWidth = 1;
};

struct LabelRun {
    QString text;
    double size = 0;
};

struct PrintedLabel {
    LabelStyle style;
    QPointF at;
    std::vector<LabelRun> runs;
};

// The drawing in order: the shapes between two labels as an SVG of their own, and the labels.
using DrawnPart = std::variant<QByteArray, PrintedLabel>;

struct PrintedDrawing {
    QSizeF size;
    QRectF viewBox;
    std::vector<DrawnPart> parts;
};

// Attributes a label may carry and still be drawn as text; any other leaves it to Qt.
bool labelAttribute(QStringView name) {
    static const QStringView known[] = {
        u"x",          u"y",    u"text-anchor", u"font-family",  u"font-size",      u"font-weight",
        u"font-style", u"fill", u"stroke",      u"stroke-width", u"stroke-linejoin"};
    return std::find(std::begin(known), std::end(known), name) != std::end(known);
}

// What the root hands down that changes how text is drawn beyond the style read here.
bool plainRoot(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        for (const QStringView name : {u"style", u"class", u"stroke", u"transform",
                                       u"letter-spacing", u"opacity", u"fill-opacity"})
            if (a.name() == name)
                return false;
    return true;
}

void readStyle(const QXmlStreamAttributes& attributes, LabelStyle& style) {
    bool ok = false;
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView name = a.name();
        const QString value = a.value().trimmed().toString();
        if (name == u"font-family")
            style.family = value;
        else if (name == u"font-size") {
            const double size = value.toDouble(&ok);
            if (ok && size > 0)
                style.size = size;
        } else if (name == u"font-weight")
            style.bold = value == u"bold" || value.toInt() >= 600;
        else if (name == u"font-style")
            style.italic = value == u"italic" || value == u"oblique";
        else if (name == u"fill")
            style.fill = value;
        else if (name == u"text-anchor")
            style.anchor = value;
        else if (name == u"stroke")
            style.stroke = value;
        else if (name == u"stroke-width") {
            const double width = value.toDouble(&ok);
            if (ok)
                style.strokeWidth = width;
        }
    }
}

// A <text> element read from its start tag to its end; nullopt for one to leave to Qt.
std::optional<PrintedLabel> readLabel(QXmlStreamReader& xml, const LabelStyle& inherited) {
    PrintedLabel label;
    label.style = inherited;
    const QXmlStreamAttributes attributes = xml.attributes();
    bool plain = true;
    for (const QXmlStreamAttribute& a : attributes)
        plain = plain && labelAttribute(a.name());
    readStyle(attributes, label.style);
    label.at = QPointF(attributes.value(QStringLiteral("x")).toDouble(),
                       attributes.value(QStringLiteral("y")).toDouble());
    std::vector<double> sizes{label.style.size};
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // An index: Qt's renderer ignores a shift ("dy") and sets it at its size.
            bool ok = xml.name() == u"tspan";
            double size = sizes.back();
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                bool number = false;
                const double own = a.value().toDouble(&number);
                if (a.name() == u"font-size" && number && own > 0)
                    size = own;
                else if (a.name() != u"dy")
                    ok = false;
            }
            plain = plain && ok;
            sizes.push_back(size);
            break;
        }
        case QXmlStreamReader::EndElement:
            sizes.pop_back();
            if (sizes.empty())
                return plain ? std::optional<PrintedLabel>(std::move(label)) : std::nullopt;
            break;
        case QXmlStreamReader::Characters: {
            QString text = xml.text().toString();
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
            if (!label.runs.empty() && label.runs.back().size == sizes.back())
                label.runs.back().text += text;
            else
                label.runs.push_back({text, sizes.back()});
            break;
        }
        default:
            break;
        }
    }
    return std::nullopt;
}

// Blanks as Qt's renderer keeps them: runs of them one, none at the ends.
void tidyBlanks(PrintedLabel& label) {
    QString all;
    for (LabelRun& run : label.runs) {
        QString text;
        for (const QChar c : run.text)
            if (c != u' ' || (!text.endsWith(u' ') &&
                              !(text.isEmpty() && (all.isEmpty() || all.endsWith(u' ')))))
                text += c;
        all += text;
        run.text = text;
    }
    for (auto it = label.runs.rbegin(); it != label.runs.rend(); ++it) {
        while (it->text.endsWith(u' '))
            it->text.chop(1);
        if (!it->text.isEmpty())
            break;
    }
    std::erase_if(label.runs, [](const LabelRun& run) { return run.text.isEmpty(); });
}

// The figure's top-level elements in order, its labels read out; nullopt when it is not one the
// engine writes, for Qt's renderer to draw whole.
std::optional<PrintedDrawing> readDrawing(const QByteArray& svg) {
    const QString text = QString::fromUtf8(svg);
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.atEnd() || xml.name() != u"svg" || !plainRoot(xml.attributes()))
        return std::nullopt;
    LabelStyle root;
    readStyle(xml.attributes(), root);
    const QString head = text.left(xml.characterOffset());
    QString defs; // drawn with every group of shapes that may refer to them
    PrintedDrawing drawing;
    QString shapes;
    const auto flush = [&] {
        if (!shapes.trimmed().isEmpty())
            drawing.parts.emplace_back(
                QString(head + defs + shapes + QStringLiteral("</svg>")).toUtf8());
        shapes.clear();
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            break; // the root's end
        if (token != QXmlStreamReader::StartElement)
            continue;
        const qsizetype from = text.lastIndexOf(u'<', xml.characterOffset() - 1);
        const bool isDefs = xml.name() == u"defs" || xml.name() == u"style";
        std::optional<PrintedLabel> label;
        if (xml.name() == u"text")
            label = readLabel(xml, root);
        else
            xml.skipCurrentElement();
        if (xml.hasError())
            return std::nullopt;
        const QStringView element = QStringView(text).mid(from, xml.characterOffset() - from);
        if (label) {
            flush();
            tidyBlanks(*label);
            if (!label->runs.empty())
                drawing.parts.emplace_back(std::move(*label));
        } else if (isDefs) {
            defs += element;
        } else {
            shapes += element;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    flush();
    const QSvgRenderer canvas(QString(head + QStringLiteral("</svg>")).toUtf8());
    drawing.size = canvas.defaultSize();
    drawing.viewBox = canvas.viewBoxF();
    if (drawing.size.isEmpty())
        return std::nullopt; // sized by what it draws: Qt's renderer knows how
    return drawing;
}

// The font of a run at a size in the painter's units, to a fraction of a pixel.
QFont runFont(const LabelStyle& style, double size, const QPaintDevice* device) {
    QFont font(style.family.isEmpty() ? QStringLiteral("sans-serif") : style.family);
    font.setPointSizeF(size * 72.0 / (device ? device->logicalDpiY() : 96));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// Whether the family the font is drawn in has a bold face of its own: one that has not is made
// bold by the PDF writer, which writes its text twice.
bool hasBoldFace(const QFont& font) {
    thread_local std::map<QString, bool> known; // the figures' families are few
    const QString family = QFontInfo(font).family();
    const auto [it, fresh] = known.try_emplace(family, false);
    if (fresh)
        for (const QString& style : QFontDatabase::styles(family))
            it->second = it->second || QFontDatabase::weight(family, style) >= QFont::DemiBold;
    return it->second;
}

// The outline of a run's glyphs standing at `at`, taken from the font at a large size and scaled
// to the run's: outlines taken at a few pixels are rounded to them.
QPainterPath runOutline(const QFont& font, const LabelRun& run, const QPointF& at) {
    QFont big = font;
    big.setPixelSize(100);
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), big, run.text);
    QTransform place;
    place.translate(at.x(), at.y());
    place.scale(run.size / 100, run.size / 100);
    return place.map(glyphs);
}

// A label of a piece that falls outside it is left out: hidden by the clip, its text would still
// be read out of the page.
void drawLabel(QPainter* painter, const PrintedLabel& label, const QRectF& shown) {
    const QPaintDevice* device = painter->device();
    std::vector<QFont> fonts;
    // A family without a bold face is made bold by the PDF writer drawing the text twice, and
    // a reader then finds it twice ("QQ==5 VAr"): such a label is written once at its own
    // weight and made heavier by its outline drawn around it.
    std::vector<bool> thicken;
    double width = 0;
    for (const LabelRun& run : label.runs) {
        fonts.push_back(runFont(label.style, run.size, device));
        thicken.push_back(fonts.back().bold() && !hasBoldFace(fonts.back()));
        if (thicken.back())
            fonts.back().setBold(false);
        width += QFontMetricsF(fonts.back(), device).horizontalAdvance(run.text);
    }
    double x = label.at.x();
    if (label.style.anchor == u"middle")
        x -= width / 2;
    else if (label.style.anchor == u"end")
        x -= width;
    if (shown.isValid()) {
        double tallest = 0;
        for (const LabelRun& run : label.runs)
            tallest = std::max(tallest, run.size);
        if (!shown.intersects(QRectF(x, label.at.y() - 0.75 * tallest, width, tallest)))
            return;
    }
    const QColor fill(label.style.fill);
    const bool filled = label.style.fill != u"none" && fill.isValid();
    if (!label.style.stroke.isEmpty() && label.style.stroke != u"none") {
        // A halo: the panel's colour around the letters, over what was drawn before. Drawn as
        // their outline, not as text, so that a reader finds the label once.
        QPainterPath outline;
        double at = x;
        for (std::size_t i = 0; i < label.runs.size(); ++i) {
            outline.addPath(runOutline(fonts[i], label.runs[i], QPointF(at, label.at.y())));
            at += QFontMetricsF(fonts[i], device).horizontalAdvance(label.runs[i].text);
        }
        QPen pen(QColor(label.style.stroke), label.style.strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->save();
        painter->setPen(pen);
        painter->setBrush(filled ? QBrush(fill) : QBrush());
        painter->drawPath(outline);
        painter->restore();
        return;
    }
    if (!filled)
        return;
    painter->setPen(fill);
    for (std::size_t i = 0; i < label.runs.size(); ++i) {
        painter->setFont(fonts[i]);
        painter->drawText(QPointF(x, label.at.y()), label.runs[i].text);
        if (thicken[i]) {
            painter->save();
            painter->setPen(
                QPen(fill, label.runs[i].size / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(runOutline(fonts[i], label.runs[i], QPointF(x, label.at.y())));
            painter->restore();
        }
        x += QFontMetricsF(fonts[i], device).horizontalAdvance(label.runs[i].text);
    }
}

} // namespace

void drawPrintedFigure(QPainter* painter, const QRectF& rect, const PrintedFigure& figure) {
    // Wholly hidden by the painter's clip, as under the frames drawn beside a figure drawn
    // smaller: drawn anyway, its labels would be in the file's text twice.
    if (painter->hasClipping() &&
        !painter->clipRegion().intersects(rect.adjusted(1, 1, -1, -1).toAlignedRect()))
        return;
    const std::optional<PrintedDrawing> drawing = readDrawing(figure.svg);
    QSvgRenderer whole;
    if (!drawing)
        whole.load(figure.svg);
    const QSizeF own = drawing ? drawing->size : QSizeF(whole.defaultSize());
    QSizeF size = own.isValid() && !own.isEmpty() ? own : QSizeF(460, 280);
    if (figure.width > 0)
        size *= std::min(figure.width, 8000) / size.width();
    QSizeF shown = figure.piece.isValid() ? QSizeF(figure.piece.size()) : size;
    if (figure.turned)
        shown.transpose();
    if (rect.isEmpty() || shown.isEmpty())
        return;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->fillRect(rect, Qt::white); // paper has no transparency
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / shown.width(), rect.height() / shown.height());
    painter->setRenderHint(QPainter::Antialiasing);
    if (figure.turned) {
        painter->translate(0, shown.height());
        painter->rotate(-90);
    }
    if (figure.piece.isValid())
        painter->translate(-figure.piece.topLeft());
    const QRectF bounds(QPointF(0, 0), size);
    if (!drawing) {
        whole.render(painter, bounds);
        painter->restore();
        return;
    }
    // The renderer maps the view box onto the bounds; the labels go the same way.
    const QRectF box = drawing->viewBox.isEmpty() ? QRectF(QPointF(0, 0), own) : drawing->viewBox;
    QRectF part; // of a piece, in the figure's own units
    if (figure.piece.isValid() && !box.isEmpty()) {
        const double sx = box.width() / size.width();
        const double sy = box.height() / size.height();
        part = QRectF(box.x() + figure.piece.x() * sx, box.y() + figure.piece.y() * sy,
                      figure.piece.width() * sx, figure.piece.height() * sy);
    }
    for (const DrawnPart& element : drawing->parts) {
        if (const auto* shapes = std::get_if<QByteArray>(&element)) {
            QSvgRenderer(*shapes).render(painter, bounds);
        } else if (!box.isEmpty()) {
            painter->save();
            painter->scale(size.width() / box.width(), size.height() / box.height());
            painter->translate(-box.topLeft());
            drawLabel(painter, std::get<PrintedLabel>(element), part);
            painter->restore();
        }
    }
    painter->restore();
}

} // namespace app
