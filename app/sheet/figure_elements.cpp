#include "sheet/figure_elements.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <QByteArrayView>
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QString>

namespace app {

namespace {

using Attributes = std::vector<std::pair<QByteArrayView, QByteArrayView>>;

struct Tag {
    QByteArrayView name;
    Attributes attributes;
    qsizetype end = -1; // just past its '>'
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The tag opening at `at` ('<'), its attributes read as XML writes them; none when it is cut off.
std::optional<Tag> readTag(QByteArrayView svg, qsizetype at) {
    Tag tag;
    qsizetype pos = at + 1;
    const qsizetype size = svg.size();
    while (pos < size && !isSpace(svg[pos]) && svg[pos] != '>' && svg[pos] != '/')
        ++pos;
    tag.name = svg.sliced(at + 1, pos - at - 1);
    for (;;) {
        while (pos < size && isSpace(svg[pos]))
            ++pos;
        if (pos >= size)
            return std::nullopt;
        if (svg[pos] == '>' || svg[pos] == '/') {
            const qsizetype close = svg.indexOf('>', pos);
            if (close < 0)
                return std::nullopt;
            tag.end = close + 1;
            return tag;
        }
        const qsizetype key = pos;
        while (pos < size && svg[pos] != '=' && !isSpace(svg[pos]) && svg[pos] != '>')
            ++pos;
        const QByteArrayView name = svg.sliced(key, pos - key);
        while (pos < size && isSpace(svg[pos]))
            ++pos;
        if (pos >= size || svg[pos] != '=')
            return std::nullopt;
        ++pos;
        while (pos < size && isSpace(svg[pos]))
            ++pos;
        if (pos >= size || (svg[pos] != '"' && svg[pos] != '\''))
            return std::nullopt;
        const qsizetype close = svg.indexOf(svg[pos], pos + 1);
        if (close < 0)
            return std::nullopt;
        tag.attributes.emplace_back(name, svg.sliced(pos + 1, close - pos - 1));
        pos = close + 1;
    }
}

std::optional<QByteArrayView> attribute(const Attributes& attributes, QByteArrayView name) {
    for (const auto& [key, value] : attributes)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<double> number(const Attributes& attributes, QByteArrayView name,
                             std::optional<double> otherwise = std::nullopt) {
    const std::optional<QByteArrayView> text = attribute(attributes, name);
    if (!text)
        return otherwise;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool painted(const Attributes& attributes, QByteArrayView paint, bool byDefault) {
    const std::optional<QByteArrayView> value = attribute(attributes, paint);
    return value ? value->trimmed() != "none" : byDefault;
}

// Room for the stroke on every side: half its width, the corner of a square join, and a pixel
// of edge; a polygon's sharp corners may reach as far as the miter limit lets them.
double strokeReach(const Attributes& attributes, bool corners) {
    if (!painted(attributes, "stroke", false))
        return 1;
    const double width = std::max(1.0, number(attributes, "stroke-width", 1.0).value_or(4));
    return (corners ? 2 : 0.75) * width + 1;
}

// Where a shape leaves paint: its box, or for a rectangle only outlined, the four sides; none
// when it cannot be placed.
std::optional<std::vector<QRectF>> shapeInk(const Tag& tag) {
    const Attributes& a = tag.attributes;
    for (const char* unplaced : {"transform", "style", "clip-path", "mask", "filter",
                                 "marker-start", "marker-mid", "marker-end"})
        if (attribute(a, unplaced))
            return std::nullopt;
    const bool polygon = tag.name == "polygon" || tag.name == "polyline";
    const double reach = strokeReach(a, polygon);
    const bool filled = painted(a, "fill", true);
    const bool outlined = painted(a, "stroke", false);
    if (tag.name == "rect") {
        const auto x = number(a, "x", 0.0), y = number(a, "y", 0.0);
        const auto w = number(a, "width"), h = number(a, "height");
        if (!x || !y || !w || !h)
            return std::nullopt;
        const QRectF box(*x, *y, *w, *h);
        if (filled)
            return std::vector<QRectF>{box.adjusted(-reach, -reach, reach, reach)};
        if (!outlined)
            return std::vector<QRectF>{};
        const double across = 2 * reach;
        return std::vector<QRectF>{
            QRectF(box.left() - reach, box.top() - reach, box.width() + across, across),
            QRectF(box.left() - reach, box.bottom() - reach, box.width() + across, across),
            QRectF(box.left() - reach, box.top() - reach, across, box.height() + across),
            QRectF(box.right() - reach, box.top() - reach, across, box.height() + across)};
    }
    if (tag.name == "circle" || tag.name == "ellipse") {
        const auto cx = number(a, "cx", 0.0), cy = number(a, "cy", 0.0);
        const auto rx = number(a, tag.name == "circle" ? "r" : "rx");
        const auto ry = number(a, tag.name == "circle" ? "r" : "ry");
        if (!cx || !cy || !rx || !ry)
            return std::nullopt;
        return std::vector<QRectF>{
            QRectF(*cx - *rx - reach, *cy - *ry - reach, 2 * (*rx + reach), 2 * (*ry + reach))};
    }
    if (tag.name == "line") {
        const auto x1 = number(a, "x1", 0.0), y1 = number(a, "y1", 0.0);
        const auto x2 = number(a, "x2", 0.0), y2 = number(a, "y2", 0.0);
        if (!x1 || !y1 || !x2 || !y2)
            return std::nullopt;
        return std::vector<QRectF>{
            QRectF(QPointF(std::min(*x1, *x2) - reach, std::min(*y1, *y2) - reach),
                   QPointF(std::max(*x1, *x2) + reach, std::max(*y1, *y2) + reach))};
    }
    // A polygon or polyline: the box of its points.
    const std::optional<QByteArrayView> points = attribute(a, "points");
    if (!points)
        return std::nullopt;
    QByteArray list = points->toByteArray();
    list.replace(',', ' ');
    const QList<QByteArray> numbers = list.simplified().split(' ');
    if (numbers.size() < 2 || numbers.size() % 2 != 0)
        return std::nullopt;
    // By hand: Qt's union of rectangles passes over those of no size, as a point is.
    double left = 0, top = 0, right = 0, bottom = 0;
    for (qsizetype i = 0; i < numbers.size(); i += 2) {
        bool okX = false, okY = false;
        const double x = numbers[i].toDouble(&okX), y = numbers[i + 1].toDouble(&okY);
        if (!okX || !okY)
            return std::nullopt;
        left = i == 0 ? x : std::min(left, x);
        right = i == 0 ? x : std::max(right, x);
        top = i == 0 ? y : std::min(top, y);
        bottom = i == 0 ? y : std::max(bottom, y);
    }
    return std::vector<QRectF>{
        QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach))};
}

// The text of a label as it reads: tags left out, the few entities XML has decoded.
QString readText(QByteArrayView content) {
    QByteArray text;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '<') {
            const qsizetype close = content.indexOf('>', i);
            i = close < 0 ? content.size() : close;
        } else if (c == '&') {
            const qsizetype close = content.indexOf(';', i);
            const QByteArrayView entity =
                content.sliced(i, (close < 0 ? content.size() : close) - i);
            // Widest guess for any character reference.
            text += entity == "&amp" ? "&" : entity == "&lt" ? "<" : entity == "&gt" ? ">" : "W";
            i = close < 0 ? content.size() : close;
        } else {
            text += c;
        }
    }
    return QString::fromUtf8(text);
}

// Letter widths and heights of a family at 100 px, as Qt's renderer sets a text before scaling.
const QFontMetricsF& metrics(const QString& family, bool bold, bool italic) {
    thread_local std::map<QString, QFontMetricsF> kept; // per thread, as fonts are
    const QString key = family + QLatin1Char(bold ? 'b' : '-') + QLatin1Char(italic ? 'i' : '-');
    auto it = kept.find(key);
    if (it == kept.end()) {
        QFont font(family);
        font.setPixelSize(100);
        font.setBold(bold);
        font.setItalic(italic);
        it = kept.emplace(key, QFontMetricsF(font)).first;
    }
    return it->second;
}

// Where a text element leaves paint: the outlines of its letters, set at its largest size, with
// room for a halo (Qt draws it as a hairline around the letters) and a pixel of edge; none when
// it cannot be placed.
std::optional<QRectF> textBox(const Tag& tag, QByteArrayView content) {
    const Attributes& a = tag.attributes;
    for (const char* unplaced : {"transform", "style", "dx", "dy", "rotate", "textLength"})
        if (attribute(a, unplaced))
            return std::nullopt;
    // A span placed on its own would stand elsewhere.
    for (const char* placed : {" x=", " y=", " dx=", " transform="})
        if (content.contains(placed))
            return std::nullopt;
    const auto x = number(a, "x", 0.0), y = number(a, "y", 0.0);
    const std::optional<double> ownSize = number(a, "font-size");
    const std::optional<QByteArrayView> family = attribute(a, "font-family");
    if (!x || !y || !ownSize || !family || *ownSize <= 0)
        return std::nullopt;
    // An index set smaller stands on the same baseline; a larger one would reach further.
    double size = *ownSize;
    for (qsizetype at = content.indexOf("font-size=\""); at >= 0;
         at = content.indexOf("font-size=\"", at + 11)) {
        bool ok = false;
        const qsizetype close = content.indexOf('"', at + 11);
        const double inner =
            content.sliced(at + 11, std::max<qsizetype>(0, close - at - 11)).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        size = std::max(size, inner);
    }
    const std::optional<QByteArrayView> weight = attribute(a, "font-weight");
    const std::optional<QByteArrayView> style = attribute(a, "font-style");
    const QFontMetricsF& m =
        metrics(QString::fromUtf8(*family).remove(QLatin1Char('"')).remove(QLatin1Char('\'')),
                weight && *weight != "normal", style && *style != "normal");
    const double scale = size / 100;
    const QString text = readText(content);
    const double width = m.horizontalAdvance(text) * scale;
    const QRectF letters = m.tightBoundingRect(text);
    const std::optional<QByteArrayView> anchor = attribute(a, "text-anchor");
    const double start = anchor && *anchor == "middle" ? *x - width / 2
                         : anchor && *anchor == "end"  ? *x - width
                                                       : *x;
    const double room = 0.05 * size + 2;
    return QRectF(start + letters.left() * scale - room, *y + letters.top() * scale - room,
                  letters.width() * scale + 2 * room, letters.height() * scale + 2 * room);
}

// The attributes of a text tag up to its paint, which is all that sets where its letters go: the
// engine writes fill and stroke last. Without paint, all of them.
QByteArrayView placing(const Tag& tag) {
    for (const auto& [key, value] : tag.attributes)
        if (key == "fill" || key == "stroke")
            return QByteArrayView(tag.name.data(), key.data());
    if (tag.attributes.empty())
        return tag.name;
    const QByteArrayView last = tag.attributes.back().second;
    return QByteArrayView(tag.name.data(), last.data() + last.size());
}

bool isHalo(const Attributes& attributes) {
    const std::optional<QByteArrayView> stroke = attribute(attributes, "stroke");
    return attribute(attributes, "stroke-width") == QByteArrayView("4") && stroke &&
           *stroke != "none" && attribute(attributes, "fill") == stroke;
}

} // namespace

FigureElements figureElements(const QByteArray& svg) {
    FigureElements out;
    out.svg = svg;
    const QByteArrayView in(out.svg);
    const qsizetype root = in.indexOf("<svg");
    const std::optional<Tag> rootTag = root < 0 ? std::nullopt : readTag(in, root);
    const qsizetype rootEnd = in.lastIndexOf("</svg>");
    if (!rootTag || rootEnd < rootTag->end)
        return {};
    out.bodyFrom = rootTag->end;
    out.bodyTo = rootEnd;
    out.placed = true;
    // The root places everything alike, unless it paints or sets text for all.
    for (const auto& [key, value] : rootTag->attributes)
        if (key != "xmlns" && key != "viewBox" && key != "width" && key != "height")
            out.placed = false;
    QByteArrayView lastContent, lastSetting;
    std::optional<QRectF> lastBox;
    for (qsizetype at = in.indexOf('<', out.bodyFrom); at >= 0 && at < out.bodyTo;
         at = in.indexOf('<', at)) {
        const char next = at + 1 < in.size() ? in[at + 1] : '\0';
        if (next == '/' || next == '?' || next == '!') {
            // Closing tags of what was read as a whole, or of a group; comments and the like.
            out.placed = out.placed && next == '/';
            const qsizetype close = in.indexOf('>', at);
            if (close < 0)
                return {};
            at = close + 1;
            continue;
        }
        const std::optional<Tag> tag = readTag(in, at);
        if (!tag)
            return {};
        FigureElement element;
        element.from = at;
        element.to = tag->end;
        const bool closed = in[tag->end - 2] == '/';
        if (tag->name == "text" && !closed) {
            const qsizetype end = in.indexOf("</text>", tag->end);
            if (end < 0)
                return {};
            element.to = end + 7;
            // A label follows its halo with the same place, letters and text.
            const QByteArrayView content = in.sliced(tag->end, end - tag->end);
            const QByteArrayView setting = placing(*tag);
            if (content != lastContent || setting != lastSetting)
                lastBox = textBox(*tag, content);
            lastContent = content;
            lastSetting = setting;
            element.placed = lastBox.has_value();
            if (lastBox)
                element.ink = {*lastBox};
            element.halo = isHalo(tag->attributes);
        } else if (closed &&
                   (tag->name == "rect" || tag->name == "circle" || tag->name == "ellipse" ||
                    tag->name == "line" || tag->name == "polygon" || tag->name == "polyline")) {
            std::optional<std::vector<QRectF>> ink = shapeInk(*tag);
            element.placed = ink.has_value();
            if (ink)
                element.ink = std::move(*ink);
        } else {
            element.placed = false;
        }
        out.placed = out.placed && element.placed;
        out.elements.push_back(std::move(element));
        at = out.elements.back().to;
    }
    return out;
}

} // namespace app
