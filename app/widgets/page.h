#pragma once

#include <functional>

#include <QPointer>
#include <QScrollArea>

class QPropertyAnimation;
class QVBoxLayout;

namespace app {

class Card;

// Base of every page: a vertical scroll area holding one centred column of cards, with
// animated wheel scrolling and the hooks through which the shell talks to the page.
class Page : public QScrollArea {
    Q_OBJECT

public:
    explicit Page(QWidget* parent);

    // A new card at the end of the column.
    Card* addCard();
    // Animated scroll to scroll-bar value y (clamped to the range).
    void scrollTo(int y);
    // Once the current event is handled and the layout is settled, scrolls w's top to 12
    // pixels below the view's top. Nothing happens when the page or w is gone by then.
    void scrollToLater(QWidget* w);

    virtual void onShown() {}           // the page became the current page
    virtual void onSettingsChanged() {} // number format, rounding or step mode changed
    virtual void onThemeChanged() {}    // light or dark theme switched
    // Work in progress that a policy change must not drop with the page (a running exam).
    virtual bool examRunning() const { return false; }

    // Lays out again every sheet view of the page still drawn in an earlier theme or text size:
    // kept content from its own data, the rest through its producer. The shell calls it after
    // the page's own theme hook, so nothing the page kept is lost.
    void followTheme();
    // Gives w the keyboard focus when the page holds it for a control that was hidden or
    // disabled while focused (see focusNextPrevChild), or when the window's focus is on no
    // usable control at all; otherwise nothing changes.
    void passFocusTo(QWidget* w);
    // The page that shows w, or null.
    static Page* of(QWidget* w);
    // Once the current event is handled and the layout is settled, scrolls as little as
    // needed to have w whole in view, together with andThen (the control that continues)
    // when given; when they do not fit, the end of andThen, else the top of w. Nothing happens
    // when w is gone or hidden.
    void revealLater(QWidget* w, QWidget* andThen = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
    // A focused control that is hidden or disabled hands the focus on through here. Qt would
    // pass it to the next control in the window, often the settings button, where the next
    // Space opens the settings; the page keeps it instead and gives it back once the control
    // is usable again.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs step once the current event is handled and layouts are settled, and once more after
    // the views have fitted their heights.
    void settleThen(const std::function<void()>& step);

    QWidget* inner;      // the column widget, object name "pageInner"
    QVBoxLayout* column; // cards, then a trailing stretch

private:
    void ensureScrollAnim();

    QPropertyAnimation* scrollAnim = nullptr;
    QPointer<QWidget> focusOwner; // the control whose focus the page holds, if any
    int wheelTarget = -1;         // where wheel scrolling is heading; -1 when idle
};

} // namespace app
