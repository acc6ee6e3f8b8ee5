/*
 * Builds the styled push buttons and labels and adjusts widgets that already exist. The button
 * makers all start from makeButton, and a variant differs only in the "class" string that setClass
 * stores for the style sheet to match. setClassedText also calls repolish, since its label may
 * already be on show.
 */
#include "widgets/widget_helpers.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>

#include "sheet/formula_spaces.h"
#include "widgets/label_scripts.h"

namespace app {

QPushButton* makeButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* makePrimaryButton(const QString& text, QWidget* parent) {
    auto* button = makeButton(text, parent);
    setClass(button, "primary");
    return button;
}

QPushButton* makeChip(const QString& text, QWidget* parent, bool big) {
    auto* button = makeButton(text, parent);
    setClass(button, big ? "chip big" : "chip");
    return button;
}

QLabel* makeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The spaces are bound before the label gets the text, because the word wrap turned on below
    // may break a line at an ordinary space.
    setLabelText(label, bindLabelSpaces(text));
    label->setWordWrap(true);
    return label;
}

void setClass(QObject* w, const char* cls) {
    // A null cls becomes a null string, which is how setClassedText leaves a label without a
    // class.
    w->setProperty("class", QString::fromUtf8(cls));
}

void repolish(QWidget* w) {
    // Qt matches property selectors when a widget is polished, not when the property changes, so
    // the old styling is taken off and the rules are matched afresh.
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

void setClassedText(QLabel* label, const QString& text, const char* cls) {
    label->setText(text);
    setClass(label, cls);
    repolish(label);
}

void fadeIn(QWidget* w) {
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0.15);
    w->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", w);
    animation->setDuration(350);
    animation->setStartValue(0.15);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Removing the effect deletes it, so the widget is drawn plainly again.
    QObject::connect(animation, &QPropertyAnimation::finished, w,
                     [w] { w->setGraphicsEffect(nullptr); });
    // Returns at once. The event loop runs the animation, which deletes itself after its end.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::vector<std::pair<QString, QString>>
toChoices(const std::vector<std::pair<const char*, const char*>>& pairs) {
    std::vector<std::pair<QString, QString>> choices;
    choices.reserve(pairs.size());
    for (const auto& [value, text] : pairs)
        choices.emplace_back(QString::fromUtf8(value), QString::fromUtf8(text));
    return choices;
}

void growToFit(QWidget* window) {
    QLayout* layout = window->layout();
    if (!layout)
        return;
    // Pending layout changes are carried out first, so the height below is worked out from the
    // current contents.
    layout->activate();
    // With wrapped text the height depends on the width, so it is asked for at the window's own
    // width. A need of 420 makes a window 300 high grow to 420; a need of 250 leaves it alone.
    const int need = layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                                 : layout->totalSizeHint().height();
    if (need > window->height())
        window->resize(window->width(), need);
}

} // namespace app
