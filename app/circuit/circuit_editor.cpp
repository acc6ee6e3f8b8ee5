#include "circuit/circuit_editor.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "circuit/circuit_layout.h"
#include "circuit/circuit_model.h"
#include "core/palette.h"
#include "theme/theme.h"

namespace app {

namespace {

// The sheets' small text (figure captions and crumbs), in points at 100 % text.
constexpr double kSmallTextPt = 9;
// The smallest label of the editor's picture in picture units: a group's name; a component's
// value is 13.5, its name 15.
constexpr double kSmallestLabelUnits = 13;
// A taller picture scrolls down inside this share of the window's height, so its sideways
// scroll bar and the controls under it stay within reach.
constexpr double kWindowShare = 0.6;
// Kept clear around a node scrolled into view.
constexpr double kRevealMargin = 8;
// The picture is drawn and kept in tiles of this many pixels.
constexpr int kTileWidth = 512;
constexpr int kTileHeight = 256;

// The scroll bar's extent of a value: ceil, but a picture that fits to a hair needs none.
int overhang(double picture, int view) {
    return std::max(0, static_cast<int>(std::ceil(picture - view - 0.01)));
}

} // namespace

CircuitEditor::CircuitEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Nodes are chosen with the mouse or the table's name buttons; the view takes no tab stop.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_MouseTracking);
    viewport()->setMouseTracking(true);
}

void CircuitEditor::refresh() {
    const QSize hinted = sizeHint();
    regions.clear();
    hover = -1;
    std::vector<fl::HitRegion> hits;
    double w = 400;
    double h = 200;
    const std::string svg = fl::circuitSvg(nullptr, nullptr, &hits, &w, &h);
    regions = std::move(hits);
    viewWidth = w;
    viewHeight = h;
    picture.load(svg);
    tiles.clear();
    fitToWidth();
    const std::string& sel = fl::currentCircuit().sel;
    if (sel != revealed) {
        revealed = sel;
        reveal(QString::fromStdString(sel));
    }
    // A value typed in the table redraws the picture at its size: the page's layout stays.
    if (sizeHint() != hinted)
        updateGeometry();
    viewport()->update();
}

void CircuitEditor::startOver() {
    revealed.clear();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

double CircuitEditor::minimumScale() const {
    const double smallPx = kSmallTextPt * textScale() * logicalDpiY() / 72.0;
    return smallPx / kSmallestLabelUnits;
}

double CircuitEditor::scaleFor(double width) const {
    const double least = minimumScale();
    return std::clamp(width / std::max(viewWidth, 1.0), least, std::max(textScale(), least));
}

double CircuitEditor::maxViewHeight() const {
    const QWidget* top = window();
    return top != this ? std::max(200.0, kWindowShare * top->height()) : 600.0;
}

double CircuitEditor::scale() const {
    const double s = scaleFor(width());
    // A picture that scrolls down gives the vertical scroll bar its room.
    if (viewHeight * s > maxViewHeight())
        return scaleFor(width() - verticalScrollBar()->sizeHint().width());
    return s;
}

QRectF CircuitEditor::pictureRect() const {
    const double s = scale();
    return {-static_cast<double>(horizontalScrollBar()->value()),
            -static_cast<double>(verticalScrollBar()->value()), viewWidth * s, viewHeight * s};
}

QSize CircuitEditor::sizeHint() const {
    const double s = std::max(textScale(), minimumScale());
    const double w = std::min(880.0, viewWidth * s);
    return {static_cast<int>(w), height()};
}

QSize CircuitEditor::minimumSizeHint() const {
    return {100, height()};
}

void CircuitEditor::fitToWidth() {
    const double s = scale();
    fittedScale = s;
    const double pictureW = viewWidth * s;
    const double pictureH = viewHeight * s;
    const double maxH = maxViewHeight();
    const bool down = pictureH > maxH;
    const int barW = down ? verticalScrollBar()->sizeHint().width() : 0;
    const bool sideways = overhang(pictureW, width() - barW) > 0;
    const int viewH = static_cast<int>(std::ceil(std::min(pictureH, maxH)));
    setFixedHeight(viewH + (sideways ? horizontalScrollBar()->sizeHint().height() : 0));
    QScrollBar* hBar = horizontalScrollBar();
    QScrollBar* vBar = verticalScrollBar();
    hBar->setRange(0, overhang(pictureW, width() - barW));
    vBar->setRange(0, overhang(pictureH, viewH));
    hBar->setPageStep(std::max(1, width() - barW));
    vBar->setPageStep(std::max(1, viewH));
    hBar->setSingleStep(std::max(1, static_cast<int>(fl::componentCellWidth * s / 4)));
    vBar->setSingleStep(std::max(1, static_cast<int>(20 * s)));
}

const fl::HitRegion* CircuitEditor::region(const std::string& id) const {
    for (const fl::HitRegion& r : regions)
        if (r.id == id)
            return &r;
    return nullptr;
}

int CircuitEditor::hitTest(const QPointF& point) const {
    const double s = scale();
    if (s <= 0)
        return -1;
    const double px = (point.x() + horizontalScrollBar()->value()) / s;
    const double py = (point.y() + verticalScrollBar()->value()) / s;
    auto contains = [px, py](const fl::HitRegion& r) {
        return r.x <= px && px <= r.x + r.w && r.y <= py && py <= r.y + r.h;
    };
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (!regions[i].group && contains(regions[i]))
            return static_cast<int>(i);
    // A group's region comes before those nested in it, so the last hit is the innermost.
    for (std::size_t i = regions.size(); i-- > 0;)
        if (regions[i].group && contains(regions[i]))
            return static_cast<int>(i);
    return -1;
}

QRectF CircuitEditor::regionRect(const QString& id) const {
    const fl::HitRegion* r = region(toStd(id));
    if (!r)
        return {};
    const double s = scale();
    return {r->x * s - horizontalScrollBar()->value(), r->y * s - verticalScrollBar()->value(),
            r->w * s, r->h * s};
}

void CircuitEditor::reveal(const QString& id) {
    const QRectF r = regionRect(id);
    if (r.isEmpty())
        return;
    // Per axis: the far edge into view, then the near one, which wins when both cannot show.
    auto bring = [](QScrollBar* bar, double start, double length, int view) {
        double shift = 0;
        if (start + length > view)
            shift = start + length + kRevealMargin - view;
        if (start - shift < 0)
            shift = start - kRevealMargin;
        bar->setValue(bar->value() + static_cast<int>(std::round(shift)));
    };
    bring(horizontalScrollBar(), r.x(), r.width(), viewport()->width());
    bring(verticalScrollBar(), r.y(), r.height(), viewport()->height());
}

void CircuitEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    const double before = fittedScale;
    fitToWidth();
    // Another scale moves every node: the selection stays in view.
    if (before != scale() && !revealed.empty())
        reveal(QString::fromStdString(revealed));
}

void CircuitEditor::scrollContentsBy(int, int) {
    // The node under a mouse that stays put is another one now.
    if (viewport()->underMouse())
        setHover(hitTest(viewport()->mapFromGlobal(QCursor::pos())));
    viewport()->update();
}

bool CircuitEditor::viewportEvent(QEvent* event) {
    // Onto a scroll bar counts as leaving the picture.
    if (event->type() == QEvent::Leave)
        setHover(-1);
    return QAbstractScrollArea::viewportEvent(event);
}

void CircuitEditor::setHover(int index) {
    viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (index != hover) {
        hover = index;
        viewport()->update();
    }
}

const QPixmap& CircuitEditor::tile(QPoint index, double s) {
    const auto key = std::make_pair(index.x(), index.y());
    if (const auto it = tiles.find(key); it != tiles.end())
        return it->second;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(QSize(kTileWidth, kTileHeight) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(toColor(fl::palette().bg));
    const QRectF bounds(0, 0, viewWidth * s, viewHeight * s);
    const QRect area(index.x() * kTileWidth, index.y() * kTileHeight, kTileWidth, kTileHeight);
    if (bounds.intersects(area)) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(-area.topLeft());
        picture.render(painter, bounds,
                       QRectF(area.x() / s, area.y() / s, area.width() / s, area.height() / s));
    }
    return tiles.emplace(key, std::move(pixmap)).first->second;
}

void CircuitEditor::dropTilesAwayFrom(const QRect& area) {
    const QRect kept =
        area.adjusted(-2 * kTileWidth, -2 * kTileHeight, 2 * kTileWidth, 2 * kTileHeight);
    std::erase_if(tiles, [&kept](const auto& entry) {
        const QRect r(entry.first.first * kTileWidth, entry.first.second * kTileHeight, kTileWidth,
                      kTileHeight);
        return !kept.intersects(r);
    });
}

void CircuitEditor::paintEvent(QPaintEvent*) {
    const double s = scale();
    if (s != tilesScale) {
        tiles.clear();
        tilesScale = s;
    }
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect area(offset, viewport()->size());
    QPainter painter(viewport());
    for (int row = area.top() / kTileHeight; row <= area.bottom() / kTileHeight; ++row)
        for (int col = area.left() / kTileWidth; col <= area.right() / kTileWidth; ++col)
            painter.drawPixmap(QPoint(col * kTileWidth, row * kTileHeight) - offset,
                               tile({col, row}, s));
    dropTilesAwayFrom(area);
    if (hover >= 0 && hover < static_cast<int>(regions.size())) {
        const fl::HitRegion& r = regions[static_cast<std::size_t>(hover)];
        QColor colour = toColor(fl::palette().accent);
        colour.setAlpha(r.group ? 28 : 46);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(regionRect(QString::fromStdString(r.id)), 6, 6);
    }
}

void CircuitEditor::mouseMoveEvent(QMouseEvent* event) {
    setHover(hitTest(event->position()));
}

void CircuitEditor::mousePressEvent(QMouseEvent* event) {
    const int hit = hitTest(event->position());
    emit selected(hit >= 0 ? QString::fromStdString(regions[static_cast<std::size_t>(hit)].id)
                           : QString());
}

void CircuitEditor::mouseReleaseEvent(QMouseEvent* event) {
    // The press chose the node; the release ends that click here.
    event->accept();
}

void CircuitEditor::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    setHover(-1);
}

void CircuitEditor::wheelEvent(QWheelEvent* event) {
    // Shift turns the wheel sideways, as in most programs that scroll both ways.
    QScrollBar* bar = horizontalScrollBar();
    if ((event->modifiers() & Qt::ShiftModifier) && event->angleDelta().x() == 0 &&
        bar->maximum() > 0) {
        const int steps = event->angleDelta().y() * QApplication::wheelScrollLines() / 120;
        bar->setValue(bar->value() - steps * bar->singleStep());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace app
