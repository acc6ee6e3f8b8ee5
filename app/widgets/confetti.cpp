/*
 * Covers a widget with a transparent child that scatters coloured rectangles above its top edge
 * and drops them past it. A timer drives the motion: each tick moves the pieces and asks for a
 * repaint, and painting only reads what the tick left. The frame counter sets both the fade, which
 * is the same for all pieces, and the end, when the overlay stops its timer and deletes itself.
 */
#include "widgets/confetti.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <array>

namespace app {

namespace {

constexpr int pieceCount = 90;
constexpr int lastFrame = 170;
constexpr int fadeStart = 120;

} // namespace

ConfettiOverlay::ConfettiOverlay(QWidget* parent) : QWidget(parent), timer(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    raise();
    show();

    static constexpr std::array<const char*, 6> colours = {"#2b63e6", "#ffcc33", "#4cc26b",
                                                           "#ff6b6b", "#7ea5ff", "#ff9f43"};
    // A generator of its own: reseeding the process-wide one would disturb every other
    // user of rand().
    std::minstd_rand random(QRandomGenerator::global()->generate());
    // The mask keeps the value non-negative, so r() % n lies in 0 to n - 1.
    auto r = [&random] { return static_cast<int>(random() & 0x7fffffff); };
    // At least 1, because a parent without width would make r() % width divide by zero.
    const int width = std::max(this->width(), 1);
    particles.reserve(pieceCount);
    for (int i = 0; i < pieceCount; ++i) {
        ConfettiParticle p;
        p.x = r() % width;
        // 20 to 219 pixels above the top edge, so the pieces enter one after another.
        p.y = -20 - r() % 200;
        // From -1.25 to 1.225 pixels a tick, so pieces drift either way.
        p.vx = (r() % 100 - 50) / 40.0;
        p.vy = (r() % 30) / 10.0 + 2;
        p.angle = r() % 360;
        p.spin = (r() % 20 - 10) * 0.5;
        p.w = r() % 6 + 6;
        p.h = r() % 5 + 3;
        p.color = QColor(colours[static_cast<std::size_t>(r() % 6)]);
        particles.push_back(p);
    }

    timer->setInterval(16);
    connect(timer, &QTimer::timeout, this, &ConfettiOverlay::tick);
    timer->start();
}

void ConfettiOverlay::tick() {
    ++frame;
    for (ConfettiParticle& p : particles) {
        p.x += p.vx;
        p.y += p.vy;
        p.vy += 0.05;
        p.angle += p.spin;
    }
    update();
    if (frame > lastFrame) {
        timer->stop();
        // Deferred, since this runs inside a signal of the timer that the overlay owns.
        deleteLater();
    }
}

void ConfettiOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Opaque up to frame 120, then down over 50 frames: frame 145 gives 0.5 and frame 170 gives 0.
    // The max catches frame 171, which would come out negative.
    const double alpha = frame <= fadeStart ? 1.0 : std::max(0.0, 1.0 - (frame - fadeStart) / 50.0);
    for (const ConfettiParticle& p : particles) {
        painter.save();
        painter.translate(p.x, p.y);
        painter.rotate(p.angle);
        QColor colour = p.color;
        colour.setAlphaF(static_cast<float>(alpha));
        painter.setBrush(colour);
        // Centred on the translated origin, so a piece spins about its own middle.
        painter.drawRect(QRectF(-p.w / 2, -p.h / 2, p.w, p.h));
        painter.restore();
    }
}

void showConfetti(QWidget* w) {
    if (!w)
        return;
    new ConfettiOverlay(w);
}

} // namespace app
