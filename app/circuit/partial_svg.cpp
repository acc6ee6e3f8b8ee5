#include "circuit/partial_svg.h"

#include <QPainter>
#include <QRegularExpression>

namespace app {

namespace {

// How far a text may reach from its anchor: a middle-anchored label fills at most a component's
// cell; a group's name starts at its anchor and stays short.
constexpr double kTextReach = 200;
constexpr double kTextRise = 40;

double attribute(const QByteArray& tag, const char* name) {
    const QByteArray key = QByteArray(" ") + name + "=\"";
    const qsizetype at = tag.indexOf(key);
    if (at < 0)
        return 0;
    const qsizetype start = at + key.size();
    return QString::fromLatin1(tag.mid(start, tag.indexOf('"', start) - start)).toDouble();
}

} // namespace

void PartialSvg::load(const std::string& svg) {
    const QByteArray all = QByteArray::fromStdString(svg);
    texts.clear();
    drawnTexts.clear();
    head = all.left(all.indexOf('>') + 1);
    // Texts hold tspans but never another text, so each ends at the first closing tag.
    QByteArray rest;
    rest.reserve(all.size());
    qsizetype from = 0;
    for (qsizetype at = all.indexOf("<text", from); at >= 0; at = all.indexOf("<text", from)) {
        const qsizetype end = all.indexOf("</text>", at);
        if (end < 0)
            break;
        rest += all.mid(from, at - from);
        const QByteArray markup = all.mid(at, end + 7 - at);
        const QByteArray tag = markup.left(markup.indexOf('>'));
        texts.push_back({attribute(tag, "x"), attribute(tag, "y"), markup});
        from = end + 7;
    }
    rest += all.mid(from);
    shapes.load(rest);
}

void PartialSvg::render(QPainter& painter, const QRectF& bounds, const QRectF& part) {
    if (shapes.isValid())
        shapes.render(&painter, bounds);
    const QRectF reach = part.adjusted(-kTextReach, -kTextRise, kTextReach, kTextRise);
    std::vector<int> wanted;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (reach.contains(texts[i].x, texts[i].y))
            wanted.push_back(static_cast<int>(i));
    if (wanted != drawnTexts) {
        drawnTexts = std::move(wanted);
        QByteArray doc = head;
        for (int i : drawnTexts)
            doc += texts[static_cast<std::size_t>(i)].markup;
        doc += "</svg>";
        near.load(doc);
    }
    if (!drawnTexts.empty() && near.isValid())
        near.render(&painter, bounds);
}

} // namespace app
