#include "widgets/side_split.h"

#include <algorithm>

#include <QBoxLayout>
#include <QEvent>

namespace app {

SideSplit::SideSplit(QWidget* parent, int breakpoint)
    : QWidget(parent), box(new QBoxLayout(QBoxLayout::LeftToRight, this)), breakpoint(breakpoint) {
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    // The layout would make its side-by-side minimum the widget's own, and a scroll area would
    // then widen the page to it rather than let the split stack.
    box->setSizeConstraint(QLayout::SetNoConstraint);
}

namespace {

// The width a layout gives a pane at the least: its own minimum when set, else its hint.
int leastWidth(const QWidget* pane) {
    const int least =
        pane->minimumWidth() > 0 ? pane->minimumWidth() : pane->minimumSizeHint().width();
    return std::min(least, pane->maximumWidth());
}

} // namespace

int SideSplit::sideBySideWidth() const {
    if (!mainPane || !sidePane)
        return 0;
    int main = leastWidth(mainPane);
    if (wanted && wantedWidth > 0 && mainPane->isAncestorOf(wanted)) {
        // The margins of the layouts and frames between the widget and the pane.
        int around = 0;
        for (const QWidget* w = wanted; w != mainPane; w = w->parentWidget()) {
            const QWidget* up = w->parentWidget();
            const QMargins frame = up->contentsMargins();
            around += frame.left() + frame.right();
            if (const QLayout* layout = up->layout())
                around += layout->contentsMargins().left() + layout->contentsMargins().right();
        }
        main = std::max(main, wantedWidth + around);
    }
    return main + box->spacing() + leastWidth(sidePane);
}

void SideSplit::setMainWidthWanted(const QWidget* inside, int least) {
    wanted = inside;
    wantedWidth = least;
    if (isVisible() && width() > 0)
        restack();
}

QSize SideSplit::minimumSizeHint() const {
    QSize size = box->totalMinimumSize();
    if (mainPane && sidePane)
        size.setWidth(std::max(leastWidth(mainPane), leastWidth(sidePane)));
    return size;
}

void SideSplit::setPanes(QWidget* main, QWidget* side) {
    mainPane = main;
    sidePane = side;
    // Side by side, each pane keeps its own height: a side pane that grows (a calculator's
    // history) must not stretch the main pane and move what the student is about to click.
    box->addWidget(main, 1, Qt::AlignTop);
    box->addWidget(side, 0, Qt::AlignTop);
    // A widget not shown yet has no real width (Qt gives it a default one): start side by
    // side and let the first resize decide.
    setStacked(isVisible() && width() > 0 && width() < std::max(breakpoint, sideBySideWidth()));
}

void SideSplit::setStacked(bool on) {
    if (!sidePane || on == stacked)
        return;
    stacked = on;
    box->setDirection(on ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    box->setAlignment(mainPane, on ? Qt::Alignment() : Qt::AlignTop);
    box->setAlignment(sidePane, on ? Qt::AlignLeft : Qt::AlignTop);
    box->setStretch(0, 1);
    box->setStretch(1, 0);
    updateGeometry();
}

void SideSplit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    restack();
}

bool SideSplit::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible() && width() > 0)
        restack();
    return handled;
}

void SideSplit::restack() {
    setStacked(width() < std::max(breakpoint, sideBySideWidth()));
}

} // namespace app
