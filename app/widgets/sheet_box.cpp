#include "widgets/sheet_box.h"

#include "sheet/sheet_view.h"
#include "widgets/flow_layout.h"
#include "widgets/page.h"
#include "widgets/widget_helpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace app {

namespace {

constexpr int kButtonGap = 6;
// The least width, in average letters, the bar's text gets beside its buttons.
constexpr int kTextBeside = 18;

// Wrapping buttons that ask for one line of them: with room they stand side by side, and only a
// bar too narrow for that squeezes them under each other.
class ButtonRow : public QWidget {
public:
    using QWidget::QWidget;

    QSize sizeHint() const override {
        QSize line(0, 0);
        for (const QWidget* button : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QSize hint = button->sizeHint();
            line.rwidth() += (line.width() > 0 ? kButtonGap : 0) + hint.width();
            line.setHeight(std::max(line.height(), hint.height()));
        }
        return line;
    }
};

} // namespace

SheetBox::SheetBox(QWidget* parent)
    : QWidget(parent), view(new SheetView(this)), stepBar(new QWidget(this)),
      nextButton(makePrimaryButton(QStringLiteral("Vis næste trin"), stepBar)),
      allButton(makeButton(QStringLiteral("Vis alle trin og facit"), stepBar)),
      stepLabel(new QLabel(stepBar)) {
    setClass(stepLabel, "crumb");
    stepLabel->setTextFormat(Qt::PlainText);
    // Wraps beside or under the buttons, so the bar never sets a minimum width for the page.
    stepLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(view);
    layout->addWidget(stepBar);
    // Height the page has to spare stays below the bar instead of stretching it.
    layout->addStretch(1);

    barLayout = new QBoxLayout(QBoxLayout::LeftToRight, stepBar);
    barLayout->setContentsMargins(40, 2, 8, 8);
    // The buttons stand one under the other where the page is too narrow for both on a line.
    barButtons = new ButtonRow(stepBar);
    auto* flow = new FlowLayout(barButtons, kButtonGap, kButtonGap);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(nextButton);
    flow->addWidget(allButton);
    barLayout->addWidget(barButtons, 0);
    barLayout->addWidget(stepLabel, 1);
    stepBar->installEventFilter(this);
    // Tab onto a button shows the step line beside or under it as well.
    stepBar->setProperty("showsWhole", true);
    stepBar->hide();
    // Not fixed: the bar's wrapped label makes the height depend on the width, and a fixed
    // policy would hold the box at the height of its size hint and squeeze the bar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(nextButton, &QPushButton::clicked, this, [this] { reveal(false); });
    connect(allButton, &QPushButton::clicked, this, [this] { reveal(true); });
    connect(view, &SheetView::contentChanged, this, &SheetBox::updateStepBar);
}

bool SheetBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == stepBar && event->type() == QEvent::Resize)
        arrangeStepBar();
    return QWidget::eventFilter(watched, event);
}

void SheetBox::arrangeStepBar() {
    // The text beside the buttons where it keeps a few words a line there, else under them.
    const QMargins margins = barLayout->contentsMargins();
    const int room = stepBar->width() - margins.left() - margins.right();
    const int text = stepLabel->fontMetrics().averageCharWidth() * kTextBeside;
    const bool beside = room >= barButtons->sizeHint().width() + barLayout->spacing() + text;
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (barLayout->direction() != direction)
        barLayout->setDirection(direction);
}

void SheetBox::reveal(bool all) {
    try {
        const QWidget* focused = QApplication::focusWidget();
        const bool barFocused = focused && stepBar->isAncestorOf(focused);
        view->revealSteps(all ? view->totalSteps() : view->shownSteps() + 1);
        updateStepBar();
        // The bar went with the button the keyboard used: the focus goes to the steps it
        // revealed, rather than nowhere on screen.
        if (barFocused && stepBar->isHidden()) {
            if (Page* page = Page::of(this))
                page->passFocusTo(view);
            else
                view->setFocus(Qt::OtherFocusReason);
        }
        if (answersShown())
            emit answersRevealed();
        // The new step in view with the button for the next one, or the end with the facit.
        if (Page* page = Page::of(this))
            page->revealLater(view, stepBar->isVisible() ? stepBar : view);
    } catch (const std::exception& e) {
        // Shown where the student looks, instead of unwinding through the button's slot.
        stepLabel->setText(QString::fromUtf8(e.what()));
    } catch (...) {
        stepLabel->setText(QStringLiteral("Der skete en fejl."));
    }
}

void SheetBox::setStepMode(bool on) {
    view->setStepMode(on);
    updateStepBar();
    if (answersShown() && !view->html().empty())
        emit answersRevealed();
}

bool SheetBox::answersShown() const {
    return !view->stepMode() || view->totalSteps() == 0 || view->shownSteps() >= view->totalSteps();
}

void SheetBox::updateStepBar() {
    const bool visible = view->stepMode() && view->totalSteps() > 0 &&
                         view->shownSteps() < view->totalSteps() && !view->html().empty();
    if (!visible) {
        stepBar->hide();
        emit stepsChanged();
        return;
    }
    stepLabel->setText(
        QStringLiteral("Trin %1 af %2 vist – prøv selv at regne det næste trin, før du ser det")
            .arg(view->shownSteps())
            .arg(view->totalSteps()));
    nextButton->setText(view->totalSteps() == view->shownSteps() + 1
                            ? QStringLiteral("Vis sidste trin og facit")
                            : QStringLiteral("Vis næste trin"));
    stepBar->show();
    emit stepsChanged();
}

} // namespace app
