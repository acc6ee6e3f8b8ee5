#include "widgets/choice_box.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

namespace app {

namespace {

// Letters a box keeps room for at the least: enough to tell its entries apart by their start.
constexpr int kLeastLetters = 12;

} // namespace

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QSize ChoiceBox::sizeHint() const {
    QSize hint = QComboBox::sizeHint();
    if (isEditable())
        return hint;
    QStyleOptionComboBox option;
    QComboBox::initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), hint);
    const QRect room =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Measured to a fraction of a pixel, as eliding measures: a whole-pixel width may round a
    // text down that then no longer fits.
    const QFontMetricsF metrics(font());
    double longest = metrics.horizontalAdvance(closedText());
    for (int i = 0; i < count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(itemText(i)));
    // The label is drawn one pixel in from each side of the edit field (shownText).
    hint.rwidth() += std::max(0, int(std::ceil(longest)) + 3 - room.width());
    return hint;
}

QSize ChoiceBox::minimumSizeHint() const {
    const QSize whole = sizeHint();
    QStyleOptionComboBox option;
    QComboBox::initStyleOption(&option);
    const QSize least = style()->sizeFromContents(
        QStyle::CT_ComboBox, &option,
        QSize(fontMetrics().horizontalAdvance(QLatin1Char('x')) * kLeastLetters,
              fontMetrics().height()),
        this);
    return {std::min(whole.width(), least.width()), whole.height()};
}

QString ChoiceBox::closedText() const {
    return currentText();
}

QString ChoiceBox::shownText() const {
    QStyleOptionComboBox option;
    QComboBox::initStyleOption(&option);
    // The label is drawn one pixel in from each side of the edit field.
    const QRect room =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(closedText(), Qt::ElideRight, room.width() - 2);
}

void ChoiceBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    if (!isEditable())
        option->currentText = shownText();
}

bool ChoiceBox::event(QEvent* event) {
    // An elided entry shows whole as the tooltip; a box with its own tooltip keeps it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && !isEditable()) {
        const QString whole = closedText();
        if (shownText() != whole) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), whole, this);
            return true;
        }
    }
    return QComboBox::event(event);
}

} // namespace app
