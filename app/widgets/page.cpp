#include "widgets/page.h"

#include "widgets/card.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace app {

Page::Page(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("pageInner"));
    column = new QVBoxLayout(inner);
    column->setContentsMargins(22, 18, 22, 40);
    column->setSpacing(14);
    column->addStretch(1);
    inner->setMaximumWidth(1080);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(inner);
}

Card* Page::addCard() {
    auto* card = new Card(inner);
    column->insertWidget(column->count() - 1, card, 0);
    return card;
}

void Page::ensureScrollAnim() {
    if (scrollAnim)
        return;
    scrollAnim = new QPropertyAnimation(verticalScrollBar(), "value", this);
    scrollAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(scrollAnim, &QPropertyAnimation::finished, this, [this] { wheelTarget = -1; });
}

void Page::scrollTo(int y) {
    QScrollBar* bar = verticalScrollBar();
    const int maximum = bar->maximum();
    const int minimum = bar->minimum();
    ensureScrollAnim();
    scrollAnim->stop();
    scrollAnim->setDuration(220);
    scrollAnim->setStartValue(bar->value());
    scrollAnim->setEndValue(std::max(std::min(y, maximum), minimum));
    scrollAnim->start();
}

void Page::scrollToLater(QWidget* w) {
    // The widget may be deleted before the call runs; the page is the timer's context.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(w)] {
        if (!target)
            return;
        const QPoint p = target->mapTo(inner, QPoint(0, 0));
        scrollTo(p.y() - 12);
    });
}

void Page::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (event->modifiers() != Qt::NoModifier || dy == 0) {
        QScrollArea::wheelEvent(event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    int step = bar->singleStep() * (dy / 120) * 3;
    // Less than a notch (touch pads, fine wheels): one single step in its direction.
    if (step == 0)
        step = dy > 0 ? bar->singleStep() : -bar->singleStep();
    const int base = wheelTarget >= 0 ? wheelTarget : bar->value();
    wheelTarget = std::max(std::min(base - step, bar->maximum()), bar->minimum());
    ensureScrollAnim();
    scrollAnim->stop();
    scrollAnim->setDuration(160);
    scrollAnim->setStartValue(bar->value());
    scrollAnim->setEndValue(wheelTarget);
    scrollAnim->start();
    // The wheel never reaches a parent, even when nothing can scroll.
    event->accept();
}

} // namespace app
