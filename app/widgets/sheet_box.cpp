#include "widgets/sheet_box.h"

#include "sheet/sheet_view.h"
#include "widgets/flow_layout.h"
#include "widgets/page.h"
#include "widgets/widget_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace app {

SheetBox::SheetBox(QWidget* parent)
    : QWidget(parent), view(new SheetView(this)), stepBar(new QWidget(this)),
      nextButton(makePrimaryButton(QStringLiteral("Vis næste trin"), stepBar)),
      allButton(makeButton(QStringLiteral("Vis alle trin og facit"), stepBar)),
      stepLabel(new QLabel(stepBar)) {
    setClass(stepLabel, "crumb");
    stepLabel->setTextFormat(Qt::PlainText);
    // Wraps beside the buttons, so the bar never sets a minimum width for the page.
    stepLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(view);
    layout->addWidget(stepBar);
    // Height the page has to spare stays below the bar instead of stretching it.
    layout->addStretch(1);

    auto* bar = new QHBoxLayout(stepBar);
    bar->setContentsMargins(40, 2, 8, 8);
    // The buttons stand one under the other where the page is too narrow for both on a line.
    auto* buttons = new QWidget(stepBar);
    auto* flow = new FlowLayout(buttons, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(nextButton);
    flow->addWidget(allButton);
    bar->addWidget(buttons, 0);
    bar->addWidget(stepLabel, 1);
    stepBar->hide();
    // Not fixed: the bar's wrapped label makes the height depend on the width, and a fixed
    // policy would hold the box at the height of its size hint and squeeze the bar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    connect(nextButton, &QPushButton::clicked, this, [this] { reveal(false); });
    connect(allButton, &QPushButton::clicked, this, [this] { reveal(true); });
    connect(view, &SheetView::contentChanged, this, &SheetBox::updateStepBar);
}

void SheetBox::reveal(bool all) {
    try {
        view->shownSteps = all ? view->totalSteps : view->shownSteps + 1;
        view->render();
        updateStepBar();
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
    if (answersShown() && !view->html.empty())
        emit answersRevealed();
}

bool SheetBox::answersShown() const {
    return !view->stepMode || view->totalSteps == 0 || view->shownSteps >= view->totalSteps;
}

void SheetBox::updateStepBar() {
    const bool visible = view->stepMode && view->totalSteps > 0 &&
                         view->shownSteps < view->totalSteps && !view->html.empty();
    if (!visible) {
        stepBar->hide();
        return;
    }
    stepLabel->setText(
        QStringLiteral("Trin %1 af %2 vist – prøv selv at regne det næste trin, før du ser det")
            .arg(view->shownSteps)
            .arg(view->totalSteps));
    nextButton->setText(view->totalSteps == view->shownSteps + 1
                            ? QStringLiteral("Vis sidste trin og facit")
                            : QStringLiteral("Vis næste trin"));
    stepBar->show();
}

} // namespace app
