#include "print/figure_ink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>

#include "sheet/figure_halos.h"
#include "sheet/figure_tags.h"
#include "sheet/printed_figure.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

constexpr double kInkMargin = 12;    // figure pixels kept around the ink
constexpr double kInkSampling = 240; // the longer side of the picture the ink is sought in
// A drawing cut for the pages is read a pixel of the printed drawing at a time: cuts between
// labels to the column, and a label a few pixels tall still shows on a page's share of it.
constexpr double kColumnSampling = 2400;

// The root tag's size: width, height and the view box they show (the whole canvas when it gives
// none). Invalid when the figure gives no size of its own or shows its box with other proportions,
// where cutting the box would move the drawing.
struct InkCanvas {
    qsizetype from = 0; // the root tag in the text
    qsizetype to = 0;
    QSizeF size;
    QRectF box;
    bool valid = false;
};

InkCanvas inkCanvasOf(const QString& svg) {
    static const QRegularExpression rootTag(QStringLiteral("<svg\\b[^>]*>"));
    static const QRegularExpression width(
        QStringLiteral("\\swidth=\"\\s*([0-9]*\\.?[0-9]+)\\s*(?:px)?\\s*\""));
    static const QRegularExpression height(
        QStringLiteral("\\sheight=\"\\s*([0-9]*\\.?[0-9]+)\\s*(?:px)?\\s*\""));
    static const QRegularExpression viewBox(
        QStringLiteral("\\sviewBox=\"\\s*([-0-9.eE]+)[\\s,]+([-0-9.eE]+)[\\s,]+([0-9.eE]+)[\\s,]+(["
                       "0-9.eE]+)\\s*\""));
    InkCanvas canvas;
    const QRegularExpressionMatch root = rootTag.match(svg);
    if (!root.hasMatch())
        return canvas;
    canvas.from = root.capturedStart();
    canvas.to = root.capturedEnd();
    const QString tag = root.captured(0);
    const QRegularExpressionMatch w = width.match(tag);
    const QRegularExpressionMatch h = height.match(tag);
    if (!w.hasMatch() || !h.hasMatch())
        return canvas;
    canvas.size = QSizeF(w.captured(1).toDouble(), h.captured(1).toDouble());
    if (canvas.size.width() < 1 || canvas.size.height() < 1)
        return canvas;
    canvas.box = QRectF(QPointF(0, 0), canvas.size);
    if (const QRegularExpressionMatch box = viewBox.match(tag); box.hasMatch()) {
        canvas.box = QRectF(box.captured(1).toDouble(), box.captured(2).toDouble(),
                            box.captured(3).toDouble(), box.captured(4).toDouble());
        if (canvas.box.width() <= 0 || canvas.box.height() <= 0)
            return canvas;
        const double own = canvas.size.width() / canvas.size.height();
        if (std::abs(canvas.box.width() / canvas.box.height() - own) > 0.005 * own)
            return canvas;
    } else if (tag.contains(QLatin1String("viewBox"))) {
        return canvas; // one we cannot read
    }
    canvas.valid = true;
    return canvas;
}

// The figure drawn `size` large on white, as the print draws it, in a picture `scale` of that
// size: its labels as text, for Qt's renderer would draw their outlines, which costs more than
// the rest of the figure.
QImage drawnOnWhite(const std::string& svg, const QSizeF& size, double scale) {
    QImage image(std::max(1, int(std::ceil(size.width() * scale))),
                 std::max(1, int(std::ceil(size.height() * scale))), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawPrintedFigure(&painter, QRectF(QPointF(0, 0), size * scale),
                          {withoutIdleHalos(svgForQt(svg)), 0, {}, false});
    }
    return image;
}

// What was worked out for the keys asked about last, the latest first: a sheet is laid out several
// times for one print, on the print thread, and printed again with the same figures. Looked up and
// filled with the guard held.
template <typename Key, typename Value> struct Recent {
    std::mutex guard;
    std::list<std::pair<Key, Value>> kept;
    std::size_t most;

    explicit Recent(std::size_t most) : most(most) {}

    // The key's entry moved to the front, or none.
    Value* find(const Key& key) {
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == key) {
                kept.splice(kept.begin(), kept, it);
                return &it->second;
            }
        return nullptr;
    }
    void put(const Key& key, Value value) {
        if (Value* entry = find(key)) {
            *entry = std::move(value);
            return;
        }
        kept.emplace_front(key, std::move(value));
        if (kept.size() > most)
            kept.pop_back();
    }
};

// Which pixels of a large figure drawn at `drawn` hold ink, sampled `scale` of that size; and how
// many each column holds. Where it is cut for the pages, both finding the cuts and leaving out
// the blank pages of it read it, each several times while a sheet is laid out.
struct InkMask {
    double scale = 1;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> inked; // row by row
    std::vector<int> columns;        // inked pixels in each column
    std::vector<int> rows;           // and in each row

    bool at(int x, int y) const {
        return inked[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// Drawn once for each size the layout asks about, however often it asks.
std::shared_ptr<const InkMask> inkMaskOf(const std::string& svg, QSize drawn) {
    // A sheet seldom holds more than one such drawing.
    static Recent<std::pair<std::string, QSize>, std::shared_ptr<const InkMask>> kept(4);
    const std::pair<std::string, QSize> key(svg, drawn);
    {
        const std::lock_guard lock(kept.guard);
        if (const auto* known = kept.find(key))
            return *known;
    }
    auto mask = std::make_shared<InkMask>();
    mask->scale = std::min(1.0, kColumnSampling / drawn.width());
    const QImage image = drawnOnWhite(svg, QSizeF(drawn), mask->scale);
    mask->width = image.width();
    mask->height = image.height();
    mask->inked.resize(std::size_t(mask->width) * std::size_t(mask->height));
    mask->columns.assign(std::size_t(mask->width), 0);
    mask->rows.assign(std::size_t(mask->height), 0);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < mask->height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* row = mask->inked.data() + std::size_t(y) * std::size_t(mask->width);
        for (int x = 0; x < mask->width; ++x) {
            row[x] = line[x] != white;
            mask->columns[std::size_t(x)] += row[x];
            mask->rows[std::size_t(y)] += row[x];
        }
    }
    const std::lock_guard lock(kept.guard);
    kept.put(key, mask);
    return mask;
}

// The ink's bounds on white, in the figure's own pixels, drawn small: a label's few pixels still
// show there, and the margin covers what the small drawing rounds away.
QRectF measureInk(const std::string& svg, const QSizeF& size) {
    const QRectF whole(QPointF(0, 0), size);
    const double scale = std::min(1.0, kInkSampling / std::max(size.width(), size.height()));
    const QImage image = drawnOnWhite(svg, size, scale);
    const QRgb white = qRgb(255, 255, 255);
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && line[first] == white)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (line[last] == white)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return whole; // nothing drawn: leave it as it is
    const double margin = kInkMargin + 1 / scale;
    QRectF ink(left / scale - margin, top / scale - margin, (right + 1 - left) / scale + 2 * margin,
               (bottom + 1 - top) / scale + 2 * margin);
    ink = ink.intersected(whole);
    // Whole pixels, so the figure's size in the tags stays a whole number.
    const double x = std::floor(ink.left());
    const double y = std::floor(ink.top());
    return QRectF(x, y, std::min(size.width() - x, std::ceil(ink.right()) - x),
                  std::min(size.height() - y, std::ceil(ink.bottom()) - y));
}

QString inkNumber(double value) {
    return QString::number(value, 'g', 10);
}

// What is known of a figure measured.
struct Measured {
    QRectF ink;
    std::optional<std::string> cropped; // once asked for; empty where it stays as it is
};

// A long worksheet holds some seventy figures.
Recent<std::string, Measured>& measured() {
    static Recent<std::string, Measured> figures(256);
    return figures;
}

// The SVG with its canvas cut to ink; empty where that leaves it as it is.
std::string cutToInk(const std::string& svg, const QRectF& ink) {
    if (ink.isEmpty())
        return {};
    const QString text = QString::fromStdString(svg);
    const InkCanvas canvas = inkCanvasOf(text);
    if (!canvas.valid ||
        (ink.width() >= canvas.size.width() - 1 && ink.height() >= canvas.size.height() - 1))
        return {};
    static const QRegularExpression sizes(QStringLiteral("\\s(?:width|height|viewBox)=\"[^\"]*\""));
    QString tag = text.mid(canvas.from, canvas.to - canvas.from);
    tag.remove(sizes);
    const double sx = canvas.box.width() / canvas.size.width();
    const double sy = canvas.box.height() / canvas.size.height();
    tag.insert(4, QStringLiteral(" width=\"%1\" height=\"%2\" viewBox=\"%3 %4 %5 %6\"")
                      .arg(inkNumber(ink.width()), inkNumber(ink.height()),
                           inkNumber(canvas.box.x() + ink.x() * sx),
                           inkNumber(canvas.box.y() + ink.y() * sy), inkNumber(ink.width() * sx),
                           inkNumber(ink.height() * sy)));
    return (text.left(canvas.from) + tag + text.mid(canvas.to)).toStdString();
}

} // namespace

QRectF figureInk(const std::string& svg) {
    {
        const std::lock_guard lock(measured().guard);
        if (const Measured* known = measured().find(svg))
            return known->ink;
    }
    const InkCanvas canvas = inkCanvasOf(QString::fromStdString(svg));
    const QRectF ink = canvas.valid ? measureInk(svg, canvas.size) : QRectF();
    const std::lock_guard lock(measured().guard);
    measured().put(svg, {ink, std::nullopt});
    return ink;
}

std::string inkCroppedFigure(const std::string& svg) {
    {
        // Cutting the canvas rewrites the whole text: once per figure, not on every print.
        const std::lock_guard lock(measured().guard);
        if (const Measured* known = measured().find(svg); known && known->cropped)
            return known->cropped->empty() ? svg : *known->cropped;
    }
    const QRectF ink = figureInk(svg);
    std::string cropped = cutToInk(svg, ink);
    const std::lock_guard lock(measured().guard);
    measured().put(svg, {ink, cropped});
    return cropped.empty() ? svg : cropped;
}

fl::SheetImages inkCroppedFigures(fl::SheetImages images, const std::set<std::size_t>& whole) {
    for (std::size_t i = 0; i < images.figures.size(); ++i)
        if (!whole.contains(i))
            images.figures[i] = inkCroppedFigure(images.figures[i]);
    return images;
}

std::vector<bool> piecesWithOwnInk(const std::string& svg, QSize drawn,
                                   const std::vector<QRect>& pieces) {
    std::vector<bool> kept(pieces.size(), true);
    if (drawn.isEmpty() || pieces.size() < 2)
        return kept;
    const std::shared_ptr<const InkMask> mask = inkMaskOf(svg, drawn);
    const double scale = mask->scale;
    const auto samples = [&](const QRect& piece) {
        // The samples whose centres lie in the piece.
        const int x0 = std::max(0, int(std::ceil(piece.left() * scale - 0.5)));
        const int y0 = std::max(0, int(std::ceil(piece.top() * scale - 0.5)));
        const int x1 =
            std::min(mask->width, int(std::ceil((piece.left() + piece.width()) * scale - 0.5)));
        const int y1 =
            std::min(mask->height, int(std::ceil((piece.top() + piece.height()) * scale - 0.5)));
        return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    };
    // Left out where the others kept hold all its ink.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        QRegion own(samples(pieces[i]));
        for (std::size_t j = 0; j < pieces.size(); ++j)
            if (j != i && kept[j])
                own -= samples(pieces[j]);
        const auto inked = [&](const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (mask->at(x, y))
                        return true;
            return false;
        };
        kept[i] = std::any_of(own.begin(), own.end(), inked);
    }
    // Never none: a drawing that shows nothing at this size still prints where it stands.
    if (std::none_of(kept.begin(), kept.end(), [](bool k) { return k; }))
        kept[0] = true;
    return kept;
}

std::vector<std::pair<int, int>> quietPieces(const std::string& svg, QSize drawn,
                                             const QuietCut& cut) {
    constexpr int joint = 3; // each side of a cut, so that the wire cut reads as one
    const int length = cut.length;
    const int first = cut.first > 4 * joint ? std::min(cut.first, length) : length;
    if (drawn.isEmpty() || length <= 4 * joint || cut.most < 1)
        return {};
    const std::shared_ptr<const InkMask> mask = inkMaskOf(svg, drawn);
    const double scale = mask->scale;
    const bool across = cut.along == QuietCut::FromLeft || cut.along == QuietCut::FromRight;
    const bool backwards = cut.along == QuietCut::FromRight || cut.along == QuietCut::FromBottom;
    const std::vector<int>& ink = across ? mask->columns : mask->rows;
    const int sampled = int(ink.size());
    const int whole = across ? drawn.width() : drawn.height();
    // The most ink a line across the cut holds within a joint of x, counted from the edge the
    // drawing is read from: both pieces show that band.
    const auto inkAt = [&](int x) {
        int most = 0;
        for (int at = x - joint; at <= x + joint; ++at) {
            const int own = backwards ? whole - 1 - at : at;
            most = std::max(most, ink[std::size_t(std::clamp(int(own * scale), 0, sampled - 1))]);
        }
        return most;
    };
    const auto cutInto = [&](int pieces) {
        std::vector<std::pair<int, int>> out;
        int start = 0;
        for (int left = pieces - 1; left > 0; --left) {
            const int room = out.empty() ? first : length;
            // Far enough on for the pieces after it to hold the rest, and the piece at least
            // half its room.
            const int highest = start + room - joint;
            const int lowest =
                std::max(start + room / 2, whole - left * (length - 2 * joint) + joint);
            if (lowest > highest)
                return std::vector<std::pair<int, int>>{};
            int at = highest; // the last of equally quiet lines fills the page most
            for (int x = highest; x >= lowest; --x)
                if (inkAt(x) < inkAt(at))
                    at = x;
            out.emplace_back(start, at + joint - start);
            start = at - joint;
        }
        if (whole - start > (out.empty() ? first : length))
            return std::vector<std::pair<int, int>>{};
        out.emplace_back(start, whole - start);
        return out;
    };
    // The wires alone: the least ink any line inside the drawing holds. A cut with more runs
    // through a label, and another piece is taken where that finds a cut through wires alone.
    const int inside = std::max(1, int(length * scale / 4));
    int wires = 0;
    if (sampled > 2 * inside) {
        wires = std::numeric_limits<int>::max();
        for (int x = int(inside / scale); x < int((sampled - inside) / scale); ++x)
            wires = std::min(wires, inkAt(x));
    }
    const auto throughLabel = [&](const std::vector<std::pair<int, int>>& cuts) {
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            if (inkAt(cuts[i].first + cuts[i].second - joint) > wires)
                return true;
        return false;
    };
    std::vector<std::pair<int, int>> found;
    const int fewest = whole <= first ? 1 : 1 + (whole - first + length - 1) / length;
    for (int pieces = std::max(1, fewest); pieces <= cut.most; ++pieces) {
        std::vector<std::pair<int, int>> cuts = cutInto(pieces);
        if (cuts.empty())
            continue;
        if (!throughLabel(cuts))
            return cuts;
        if (found.empty())
            found = std::move(cuts);
    }
    return found;
}

std::vector<std::pair<int, int>> quietColumnPieces(const std::string& svg, QSize drawn, int width,
                                                   int most) {
    return quietPieces(svg, drawn, {QuietCut::FromLeft, width, width, most});
}

std::string inkCroppedTags(const std::string& html, const fl::SheetImages& whole,
                           const fl::SheetImages& cropped) {
    return replaceFigureTags(html, [&](const FigureTag& tag) -> std::optional<std::string> {
        if (tag.index >= whole.figures.size() || tag.index >= cropped.figures.size() ||
            whole.figures[tag.index] == cropped.figures[tag.index])
            return std::nullopt;
        const InkCanvas own = inkCanvasOf(QString::fromStdString(whole.figures[tag.index]));
        const InkCanvas cut = inkCanvasOf(QString::fromStdString(cropped.figures[tag.index]));
        if (!own.valid || !cut.valid)
            return std::nullopt;
        const double scale = double(tag.width) / own.size.width();
        return figureTag(tag.index, std::max(1LL, std::llround(cut.size.width() * scale)),
                         std::max(1LL, std::llround(cut.size.height() * scale)));
    });
}

} // namespace app
