#include "widgets/side_split.h"

#include <QBoxLayout>

namespace app {

SideSplit::SideSplit(QWidget* parent, int breakpoint)
    : QWidget(parent), box(new QBoxLayout(QBoxLayout::LeftToRight, this)), breakpoint(breakpoint) {
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
}

void SideSplit::setPanes(QWidget* main, QWidget* side) {
    mainPane = main;
    sidePane = side;
    box->addWidget(main, 1);
    box->addWidget(side, 0, Qt::AlignTop);
    // A widget not shown yet has no real width (Qt gives it a default one): start side by
    // side and let the first resize decide.
    setStacked(isVisible() && width() > 0 && width() < breakpoint);
}

void SideSplit::setStacked(bool on) {
    if (!sidePane || on == stacked)
        return;
    stacked = on;
    box->setDirection(on ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    box->setAlignment(sidePane, on ? Qt::AlignLeft : Qt::AlignTop);
    box->setStretch(0, 1);
    box->setStretch(1, 0);
}

void SideSplit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setStacked(width() < breakpoint);
}

} // namespace app
