#pragma once

#include <functional>
#include <utility>
#include <vector>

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
    // pixels below the view's top, following w should the layout still move it on the way.
    // Nothing happens when the page or w is gone by then.
    void scrollToLater(QWidget* w);

    virtual void onShown() {}           // the page became the current page
    virtual void onSettingsChanged() {} // number format, rounding or step mode changed
    virtual void onThemeChanged() {}    // light or dark theme switched
    // Both at once (a text-size switch): pages that lay out the same way for either do it once.
    virtual void onSettingsAndThemeChanged() {
        onSettingsChanged();
        onThemeChanged();
    }
    // Work in progress that a policy change must not drop with the page (a running exam).
    virtual bool examRunning() const { return false; }
    // Ends a running exam without handing it in: an import replaces the data it would go to.
    virtual void dropExam() {}

    // Settings and theme changes from the shell. The page on screen follows at once and keeps
    // its place; a page out of sight only notes them and follows when it is shown next
    // (catchUp), so a switch costs what the page on screen costs, however many are open.
    enum Change { SettingsChange = 1, ThemeChange = 2 };
    void takeChange(Change change, bool onScreen);
    // Follows the changes noted so far, keeping the place on the page.
    void followChanges();
    // Follows the changes noted while the page was out of sight; nothing when there are none.
    void catchUp();
    // Runs change, then puts back what stood at the top of the view where it stood: the same
    // line of a sheet or the same control, however the heights above it changed.
    void keepPlace(const std::function<void()>& change);

    // Lays out again every sheet view of the page still drawn in an earlier theme or text size:
    // kept content from its own data, the rest through its producer. The shell calls it after
    // the page's own theme hook, so nothing the page kept is lost.
    void followTheme();
    // Gives w the keyboard focus when the page holds it for a control that was hidden or
    // disabled while focused (see focusNextPrevChild), or when the window's focus is on no
    // usable control at all; otherwise nothing changes.
    void passFocusTo(QWidget* w);
    // Where the keyboard focus stands among the controls under holder that Tab stops at, in
    // the order they were made; -1 when it stands elsewhere. Taken before holder's controls
    // are made anew, and handed to focusPlaceAgain after.
    static int focusPlace(QWidget* holder);
    // Gives the focus to the control at place under holder, or to the last one when fewer are
    // left, so that it stays where the student was instead of leaving with the old controls;
    // nothing when place is -1 or holder holds no control.
    void focusPlaceAgain(QWidget* holder, int place);
    // The page that shows w, or null.
    static Page* of(QWidget* w);
    // Once the current event is handled and the layout is settled, scrolls as little as
    // needed to have w whole in view, together with andThen (the control that continues)
    // when given; when they do not fit, the end of andThen, else the top of w. Nothing happens
    // when w is gone or hidden.
    void revealLater(QWidget* w, QWidget* andThen = nullptr);
    // Once the layout is settled, scrolls as little as needed to show where the keyboard
    // stands on the page: the control that has the focus, or the link a sheet's keys stand on.
    // Nothing happens when the focus is elsewhere by then.
    void showFocusLater();

    // Out of sight a page answers with the hints it last worked out: the window's stack of
    // pages asks every page it holds on each layout, and after a new style each would work
    // its hints out again.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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
    // What stood at the top of the view: a line of a sheet, else a control and the widgets
    // around it, each with how far its top stood below the view's top.
    struct Place {
        bool atTop = false;
        QPointer<QWidget> sheet;
        int textPosition = -1;
        std::vector<std::pair<QPointer<QWidget>, int>> widgets;
        int sheetOffset = 0;
    };
    Place markPlace() const;
    // With the view about to stand at scroll value `value` to show target: a focused button
    // that would be out of sight then hands the focus to target's sheet (or first control).
    void keepFocusInSight(QWidget* target, int value);
    void returnTo(const Place& place);
    void ensureScrollAnim();

    int pendingChanges = 0; // Change flags noted while out of sight
    mutable QSize keptSizeHint;
    mutable QSize keptMinimumSizeHint;

    QPropertyAnimation* scrollAnim = nullptr;
    QPointer<QWidget> focusOwner;  // the control whose focus the page holds, if any
    int wheelTarget = -1;          // where wheel scrolling is heading; -1 when idle
    QPointer<QWidget> glideTarget; // the widget a glide is taking to the top, if any
};

} // namespace app
