#include "widgets/page.h"

#include "sheet/sheet_keys.h"
#include "sheet/sheet_view.h"
#include "sheet/tab_order.h"
#include "widgets/card.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace app {

namespace {

// Counts the layout requests handed out while it is installed on the application.
class LayoutRequestCount : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest)
            ++seen;
        return false;
    }
};

// Settles every pending layout now. A layout that takes a new size asks its parent's layout
// by a posted event, which a send of posted events leaves for the next send: a sheet deep in
// a page would reach the page's column only after as many turns as it stands deep.
void settleLayouts() {
    LayoutRequestCount count;
    QCoreApplication::instance()->installEventFilter(&count);
    for (int round = 0; round < 64; ++round) {
        count.seen = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (count.seen == 0)
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&count);
}

} // namespace

Page::Page(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    // Content that cannot reflow into a narrow window scrolls sideways rather than being cut.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

QSize Page::sizeHint() const {
    if (!isHidden() || !keptSizeHint.isValid())
        keptSizeHint = QScrollArea::sizeHint();
    return keptSizeHint;
}

QSize Page::minimumSizeHint() const {
    if (!isHidden() || !keptMinimumSizeHint.isValid())
        keptMinimumSizeHint = QScrollArea::minimumSizeHint();
    return keptMinimumSizeHint;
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
    connect(scrollAnim, &QPropertyAnimation::finished, this, [this] {
        wheelTarget = -1;
        glideTarget = nullptr;
    });
    // Layouts still settling (a sheet fitting its height above the widget) move the widget
    // on the way: the glide follows it.
    connect(scrollAnim, &QVariantAnimation::valueChanged, this, [this] {
        if (!glideTarget)
            return;
        const QScrollBar* bar = verticalScrollBar();
        const int aim = std::clamp(glideTarget->mapTo(inner, QPoint(0, 0)).y() - 12, bar->minimum(),
                                   bar->maximum());
        if (aim != scrollAnim->endValue().toInt())
            scrollAnim->setEndValue(aim);
    });
    // A glide gives way to the student: a drag, a key or a click on the bar that moves the
    // page meanwhile ends it where they put it, rather than being carried on past it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (scrollAnim->state() == QAbstractAnimation::Running &&
            value != scrollAnim->currentValue().toInt()) {
            scrollAnim->stop();
            wheelTarget = -1;
            glideTarget = nullptr;
        }
    });
}

void Page::scrollTo(int y) {
    QScrollBar* bar = verticalScrollBar();
    const int maximum = bar->maximum();
    const int minimum = bar->minimum();
    ensureScrollAnim();
    scrollAnim->stop();
    glideTarget = nullptr;
    scrollAnim->setDuration(220);
    scrollAnim->setStartValue(bar->value());
    scrollAnim->setEndValue(std::max(std::min(y, maximum), minimum));
    scrollAnim->start();
}

void Page::scrollToLater(QWidget* w) {
    settleThen([this, target = QPointer<QWidget>(w)] {
        if (!target)
            return;
        const QPoint p = target->mapTo(inner, QPoint(0, 0));
        scrollTo(p.y() - 12);
        glideTarget = target;
        keepFocusInSight(target, p.y() - 12);
    });
}

void Page::keepFocusInSight(QWidget* target, int value) {
    // A control still in view keeps the focus: the student types on there (the next row,
    // another value). One the glide takes out of view would leave the keys where no one sees.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !inner->isAncestorOf(focused) || target->isAncestorOf(focused) ||
        !target->isVisible())
        return;
    const QScrollBar* bar = verticalScrollBar();
    const int top = std::clamp(value, bar->minimum(), bar->maximum());
    const QRect place(focused->mapTo(inner, QPoint(0, 0)), focused->size());
    const int bottom = top + viewport()->height();
    // Whole in view, or in part where it is taller than the view.
    if (place.height() > viewport()->height() ? place.bottom() >= top && place.top() < bottom
                                              : place.top() >= top && place.bottom() < bottom)
        return;
    // The control used leaves the view for what it showed: the keyboard goes with the eye, to
    // the sheet shown, or else the first control there.
    const QList<QWidget*> stops = tabStops(target);
    const auto sheet = std::find_if(stops.begin(), stops.end(), [](QWidget* w) {
        return qobject_cast<SheetView*>(w) != nullptr;
    });
    if (sheet != stops.end()) {
        (*sheet)->setFocus(Qt::OtherFocusReason);
    } else if (!stops.isEmpty()) {
        stops.front()->setFocus(Qt::OtherFocusReason);
    } else if (qobject_cast<QLineEdit*>(focused)) {
        // A message with nothing to act on is no Tab stop, yet it takes the keys from a field
        // rather than leave them out of sight; Tab goes on from there. A button used keeps
        // them: it goes on showing what it adds.
        auto* view = qobject_cast<SheetView*>(target);
        if (!view)
            view = target->findChild<SheetView*>();
        if (view && view->isVisible() && view->focusPolicy() != Qt::NoFocus)
            view->setFocus(Qt::OtherFocusReason);
    }
}

void Page::revealLater(QWidget* w, QWidget* andThen) {
    settleThen([this, target = QPointer<QWidget>(w), next = QPointer<QWidget>(andThen)] {
        if (!target || !target->isVisible())
            return;
        if (scrollAnim)
            scrollAnim->stop();
        wheelTarget = -1;
        glideTarget = nullptr;
        const int margin = 12;
        QRect area(target->mapTo(inner, QPoint(0, 0)), target->size());
        const bool withNext = next && next->isVisible();
        if (withNext)
            area |= QRect(next->mapTo(inner, QPoint(0, 0)), next->size());
        QScrollBar* bar = verticalScrollBar();
        const int viewHeight = viewport()->height();
        int value = bar->value();
        if (area.height() + 2 * margin > viewHeight)
            // Too tall for the view: the end with the control that continues, else the start.
            value = withNext ? area.bottom() + 1 + margin - viewHeight : area.top() - margin;
        else if (area.top() - margin < value)
            value = area.top() - margin;
        else if (area.bottom() + margin > value + viewHeight)
            value = area.bottom() + 1 + margin - viewHeight;
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
        keepFocusInSight(target, bar->value());
    });
}

void Page::showFocusLater() {
    settleThen([this] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !isVisible() || !inner->isAncestorOf(focused))
            return;
        if (auto* sheet = qobject_cast<QTextBrowser*>(focused)) {
            if (!focusedLinkRect(sheet).isNull()) {
                revealFocusedLink(sheet);
                return;
            }
            // Standing on no link, a sheet is read where it shows; the keys go on from there.
            const QRect shown(sheet->mapTo(viewport(), QPoint(0, 0)), sheet->size());
            if (shown.intersects(viewport()->rect()))
                return;
        }
        bringIntoView(focused, focused->rect());
    });
}

void Page::settleThen(const std::function<void()>& step) {
    // Layouts settle through posted events and sheet views fit their height one turn later:
    // the step runs after the first and again after the second, on the rectangles on screen.
    const auto settled = [step] {
        settleLayouts();
        step();
    };
    QTimer::singleShot(0, this, [this, settled] {
        settled();
        QTimer::singleShot(0, this, settled);
    });
}

void Page::takeChange(Change change, bool onScreen) {
    pendingChanges |= change;
    if (onScreen)
        followChanges();
}

void Page::followChanges() {
    if (pendingChanges)
        keepPlace([this] { catchUp(); });
}

void Page::catchUp() {
    const int todo = std::exchange(pendingChanges, 0);
    if (todo == (SettingsChange | ThemeChange))
        onSettingsAndThemeChanged();
    else if (todo & SettingsChange)
        onSettingsChanged();
    else if (todo & ThemeChange)
        onThemeChanged();
    // Whatever the page kept rather than made anew follows the theme as well.
    if (todo & ThemeChange)
        followTheme();
}

namespace {

// The top of the line of the text view that holds position, in w's coordinates.
int lineTop(QTextEdit* view, int position, QWidget* w) {
    QTextCursor cursor(view->document());
    cursor.setPosition(std::clamp(position, 0, view->document()->characterCount() - 1));
    return view->viewport()->mapTo(w, view->cursorRect(cursor).topLeft()).y();
}

} // namespace

Page::Place Page::markPlace() const {
    Place place;
    const QScrollBar* bar = verticalScrollBar();
    if (bar->value() <= bar->minimum()) {
        place.atTop = true;
        return place;
    }
    const int top = inner->mapFrom(viewport(), QPoint(0, 0)).y();
    // The first widget below the view's top edge, looked for down the middle of the column
    // and near its left edge, past the gaps between cards.
    QWidget* hit = nullptr;
    QPoint probe;
    for (int dy = 0; !hit && dy < viewport()->height(); dy += 6)
        for (const int x : {inner->width() / 2, 40}) {
            probe = QPoint(x, top + dy);
            if ((hit = inner->childAt(probe)))
                break;
        }
    for (QWidget* w = hit; w && w != inner; w = w->parentWidget()) {
        place.widgets.emplace_back(w, w->mapTo(inner, QPoint(0, 0)).y() - top);
        auto* view = qobject_cast<QTextEdit*>(w);
        if (!view || place.sheet)
            continue;
        // A sheet: the line at the view's top, or its first line when it starts lower.
        const QPoint at = view->viewport()->mapFrom(inner, QPoint(probe.x(), top));
        const QPointF inDocument(at.x() + view->horizontalScrollBar()->value(),
                                 std::max(0, at.y()) + view->verticalScrollBar()->value());
        place.textPosition = view->document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
        if (place.textPosition < 0)
            continue;
        place.sheet = view;
        place.sheetOffset = lineTop(view, place.textPosition, inner) - top;
    }
    return place;
}

void Page::returnTo(const Place& place) {
    QScrollBar* bar = verticalScrollBar();
    if (place.atTop) {
        bar->setValue(bar->minimum());
        return;
    }
    const int top = inner->mapFrom(viewport(), QPoint(0, 0)).y();
    int shift = 0;
    if (auto* view = qobject_cast<QTextEdit*>(place.sheet.data());
        view && view->isVisible() && !view->document()->isEmpty()) {
        shift = lineTop(view, place.textPosition, inner) - place.sheetOffset - top;
    } else {
        // The widget itself, or the nearest around it that is still shown.
        const auto kept =
            std::find_if(place.widgets.begin(), place.widgets.end(),
                         [](const auto& w) { return w.first && w.first->isVisible(); });
        if (kept == place.widgets.end())
            return;
        shift = kept->first->mapTo(inner, QPoint(0, 0)).y() - kept->second - top;
    }
    bar->setValue(bar->value() + shift);
}

void Page::keepPlace(const std::function<void()>& change) {
    if (scrollAnim)
        scrollAnim->stop();
    wheelTarget = -1;
    glideTarget = nullptr;
    const Place place = markPlace();
    change();
    // Once the layouts have their new heights, and again once the sheets have fitted theirs.
    settleLayouts();
    returnTo(place);
    settleThen([this, place] { returnTo(place); });
}

void Page::followTheme() {
    for (SheetView* view : inner->findChildren<SheetView*>()) {
        // An empty view has nothing to draw again; one is about to be recoloured.
        if (!view->outdated() || view->recolourDue() || (view->html().empty() && !view->provider()))
            continue;
        if (view->provider())
            view->refresh();
        else
            view->render();
    }
}

Page* Page::of(QWidget* w) {
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* page = qobject_cast<Page*>(p))
            return page;
    return nullptr;
}

void Page::passFocusTo(QWidget* w) {
    if (!w || !isVisible())
        return;
    // Also when a dialog had the keys meanwhile: the window would give them back to the
    // control that went, and so to nothing.
    const QWidget* held = window()->focusWidget();
    if (held && held != this && (held->isVisible() && held->isEnabled()))
        return;
    if (focusOwner)
        focusOwner->removeEventFilter(this);
    focusOwner = nullptr;
    // Made just now in a shown parent, w shows from the event loop: at once, to take the keys.
    if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->parentWidget() &&
        w->parentWidget()->isVisible())
        w->show();
    w->setFocus(Qt::OtherFocusReason);
}

namespace {

// The controls under parent that Tab stops at, in the order they were made: shown or about
// to be (made just now in a shown parent), enabled; a stop's inside is its own.
void collectStops(const QWidget* parent, QList<QWidget*>& stops) {
    for (QObject* object : parent->children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w || w->isWindow() || !w->isEnabled() ||
            (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            stops << w;
        else
            collectStops(w, stops);
    }
}

} // namespace

int Page::focusPlace(QWidget* holder) {
    const QWidget* focused = QApplication::focusWidget();
    if (!holder || !focused || !holder->isAncestorOf(focused))
        return -1;
    QList<QWidget*> stops;
    collectStops(holder, stops);
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i] == focused || stops[i]->isAncestorOf(focused))
            return int(i);
    return -1;
}

void Page::focusPlaceAgain(QWidget* holder, int place) {
    if (!holder || place < 0 || !holder->isVisible())
        return;
    QList<QWidget*> stops;
    collectStops(holder, stops);
    if (stops.isEmpty())
        return;
    QWidget* target = stops.at(std::min<qsizetype>(place, stops.size() - 1));
    // Made just now, the control and the widgets between it and holder show from the event
    // loop: at once, to take the keys.
    std::vector<QWidget*> between;
    for (QWidget* w = target->parentWidget(); w && w != holder; w = w->parentWidget())
        between.push_back(w);
    for (auto it = between.rbegin(); it != between.rend(); ++it)
        if ((*it)->isHidden() && !(*it)->testAttribute(Qt::WA_WState_ExplicitShowHide))
            (*it)->show();
    passFocusTo(target);
}

bool Page::focusNextPrevChild(bool next) {
    QWidget* focused = QApplication::focusWidget();
    // Only the hand-on from a control that became unusable; Tab and Backtab go on as usual.
    if (focused && focused != this && isVisible() && isAncestorOf(focused) &&
        (!focused->isVisible() || !focused->isEnabled())) {
        if (focusOwner)
            focusOwner->removeEventFilter(this);
        focusOwner = focused;
        focused->installEventFilter(this);
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Not QScrollArea's: it would show the page's last focused control again (from its top)
    // even where the focus left the page; the window brings the new stop into view itself.
    return QWidget::focusNextPrevChild(next);
}

bool Page::eventFilter(QObject* watched, QEvent* event) {
    if (focusOwner && watched == focusOwner &&
        (event->type() == QEvent::EnabledChange || event->type() == QEvent::Show)) {
        QWidget* owner = focusOwner;
        if (QApplication::focusWidget() != this) {
            owner->removeEventFilter(this);
            focusOwner = nullptr;
        } else if (owner->isEnabled() && owner->isVisible()) {
            owner->removeEventFilter(this);
            focusOwner = nullptr;
            owner->setFocus(Qt::OtherFocusReason);
        }
    }
    return QScrollArea::eventFilter(watched, event);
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
    glideTarget = nullptr;
    scrollAnim->setDuration(160);
    scrollAnim->setStartValue(bar->value());
    scrollAnim->setEndValue(wheelTarget);
    scrollAnim->start();
    // The wheel never reaches a parent, even when nothing can scroll.
    event->accept();
}

} // namespace app
