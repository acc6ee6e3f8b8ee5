#include "circuit/circuit_editor.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "core/palette.h"
#include "theme/theme.h"

namespace app {

CircuitEditor::CircuitEditor(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_MouseTracking);
}

void CircuitEditor::refresh() {
    regions.clear();
    hover = -1;
    std::vector<fl::HitRegion> hits;
    double w = 400;
    double h = 200;
    const std::string svg = fl::circuitSvg(nullptr, nullptr, &hits, &w, &h);
    regions = std::move(hits);
    viewWidth = w;
    viewHeight = h;
    renderer.load(QByteArray::fromStdString(svg));
    fitHeight();
    updateGeometry();
    update();
}

QSize CircuitEditor::sizeHint() const {
    const double w = std::min(880.0, viewWidth);
    const double h = std::ceil(w * viewHeight / std::max(viewWidth, 1.0));
    return {static_cast<int>(w), static_cast<int>(h)};
}

double CircuitEditor::scale() const {
    const double w = std::min(viewWidth, static_cast<double>(width()));
    return w / std::max(viewWidth, 1.0);
}

QRectF CircuitEditor::pictureRect() const {
    const double w = std::min(viewWidth, static_cast<double>(width()));
    return {0, 0, w, w * viewHeight / std::max(viewWidth, 1.0)};
}

int CircuitEditor::hitTest(const QPointF& point) const {
    const double s = scale();
    if (s <= 0)
        return -1;
    const double px = point.x() / s;
    const double py = point.y() / s;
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
    const std::string key = toStd(id);
    const double s = scale();
    for (const fl::HitRegion& r : regions)
        if (r.id == key)
            return {r.x * s, r.y * s, r.w * s, r.h * s};
    return {};
}

void CircuitEditor::fitHeight() {
    setFixedHeight(static_cast<int>(std::ceil(pictureRect().height())));
}

void CircuitEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void CircuitEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const fl::Palette& palette = fl::palette();
    painter.fillRect(rect(), toColor(palette.bg));
    if (renderer.isValid())
        renderer.render(&painter, pictureRect());
    if (hover >= 0 && hover < static_cast<int>(regions.size())) {
        const fl::HitRegion& r = regions[static_cast<std::size_t>(hover)];
        QColor colour = toColor(palette.accent);
        colour.setAlpha(r.group ? 28 : 46);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const double s = scale();
        painter.drawRoundedRect(QRectF(r.x * s, r.y * s, r.w * s, r.h * s), 6, 6);
    }
}

void CircuitEditor::mouseMoveEvent(QMouseEvent* event) {
    const int hit = hitTest(event->position());
    setCursor(hit >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hit != hover) {
        hover = hit;
        update();
    }
}

void CircuitEditor::mousePressEvent(QMouseEvent* event) {
    const int hit = hitTest(event->position());
    emit selected(hit >= 0 ? QString::fromStdString(regions[static_cast<std::size_t>(hit)].id)
                           : QString());
}

void CircuitEditor::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hover != -1) {
        hover = -1;
        update();
    }
}

} // namespace app
