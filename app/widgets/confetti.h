#pragma once

#include <QColor>
#include <QWidget>

#include <random>
#include <vector>

class QTimer;

namespace app {

// One falling piece: centre, velocity per tick, rotation, size and colour.
struct ConfettiParticle {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    double angle = 0, spin = 0;
    double w = 0, h = 0;
    QColor color;
};

// A shower of 90 pieces over its parent that passes clicks through and deletes itself
// after 171 ticks of 16 ms.
class ConfettiOverlay : public QWidget {
    Q_OBJECT

public:
    explicit ConfettiOverlay(QWidget* parent);

    int frameCount() const { return frame; }
    const std::vector<ConfettiParticle>& pieces() const { return particles; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    std::vector<ConfettiParticle> particles;
    QTimer* timer;
    int frame = 0;
};

// Confetti over w; the overlay removes itself. Nothing happens for a null widget.
void showConfetti(QWidget* w);

} // namespace app
