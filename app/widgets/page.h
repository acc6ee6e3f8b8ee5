#pragma once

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
    // Once the current event is handled, scrolls w's top to 12 pixels below the view's top.
    // Nothing happens when the page or w is gone by then.
    void scrollToLater(QWidget* w);

    virtual void onShown() {}           // the page became the current page
    virtual void onSettingsChanged() {} // number format, rounding or step mode changed
    virtual void onThemeChanged() {}    // light or dark theme switched
    // Work in progress that a policy change must not drop with the page (a running exam).
    virtual bool examRunning() const { return false; }

protected:
    void wheelEvent(QWheelEvent* event) override;

    QWidget* inner;      // the column widget, object name "pageInner"
    QVBoxLayout* column; // cards, then a trailing stretch

private:
    void ensureScrollAnim();

    QPropertyAnimation* scrollAnim = nullptr;
    int wheelTarget = -1; // where wheel scrolling is heading; -1 when idle
};

} // namespace app
