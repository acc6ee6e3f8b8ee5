/*
 * Keeps a column of value fields aligned without a shared grid. Layout requests and resizes lead
 * to alignFields, which finds the widest symbol, unit and description, gives those widths to every
 * shown field as minimums, and then picks one arrangement for all of them. The panel's own minimum
 * width is worked out separately, from what each row reports it needs.
 */
#include "widgets/field_panel.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/value_field.h"

namespace app {

namespace {

// As a card's form: a symbol column at least this wide, and units that share a least width.
constexpr int kLeastSymbol = 80;
constexpr int kLeastUnit = 48;

// Touches the widget only on a real change: a new minimum makes Qt request another layout, and
// that request runs alignFields again.
void setLeast(QWidget* w, int width) {
    if (w->minimumWidth() != width)
        w->setMinimumWidth(width);
}

// The larger of the minimum that alignFields has set and what the label itself needs, so the
// answer also holds before the first alignment.
int symbolWidth(const ValueField* field) {
    return std::max(field->symbolLabel->minimumWidth(),
                    field->symbolLabel->minimumSizeHint().width());
}

} // namespace

FieldPanel::FieldPanel(QWidget* parent) : QWidget(parent), column(new QVBoxLayout(this)) {
    column->setContentsMargins(0, 0, 0, 0);
}

// Tests isHidden rather than isVisible, so fields count while the panel itself is not yet on
// screen. Headings and items without a widget drop out in the cast.
std::vector<ValueField*> FieldPanel::fields() const {
    std::vector<ValueField*> found;
    for (int i = 0; i < column->count(); ++i)
        if (auto* field = qobject_cast<ValueField*>(column->itemAt(i)->widget());
            field && !field->isHidden())
            found.push_back(field);
    return found;
}

// Only the width is replaced; the height stays as the base class reckons it. Headings count with
// their own minimum hint.
QSize FieldPanel::minimumSizeHint() const {
    QSize least = QWidget::minimumSizeHint();
    int width = 0;
    for (int i = 0; i < column->count(); ++i) {
        const QWidget* w = column->itemAt(i)->widget();
        if (!w || w->isHidden())
            continue;
        const auto* field = qobject_cast<const ValueField*>(w);
        width = std::max(width, field ? symbolWidth(field) + field->widthBesideSymbol(true)
                                      : w->minimumSizeHint().width());
    }
    const QMargins margins = column->contentsMargins();
    least.setWidth(width + margins.left() + margins.right());
    return least;
}

bool FieldPanel::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        alignFields();
    return QWidget::event(event);
}

void FieldPanel::alignFields() {
    const std::vector<ValueField*> all = fields();
    // The constants are floors: symbols 60 and 70 wide leave the column at 80, while one of 95
    // widens it for every field.
    int symbol = kLeastSymbol;
    int unit = kLeastUnit;
    int words = 0;
    for (const ValueField* field : all) {
        symbol = std::max(symbol, field->symbolLabel->sizeHint().width());
        unit = std::max(unit, field->unitLabel->sizeHint().width());
        words = std::max(words, field->descLabel->minimumSizeHint().width());
    }
    int beside = 0;
    for (ValueField* field : all) {
        setLeast(field->symbolLabel, symbol);
        setLeast(field->unitLabel, unit);
        setLeast(field->descLabel, words);
        // Measured after this field's minimums are set, so it reads the field as aligned.
        beside = std::max(beside, field->widthBesideSymbol(false));
    }
    const QMargins margins = column->contentsMargins();
    // One verdict for all rows, taken from the neediest. With symbol 80, beside 300 and no
    // margins, a width of 380 keeps them side by side and 379 stacks them.
    const bool stacked = width() - margins.left() - margins.right() < symbol + beside;
    for (ValueField* field : all)
        field->setStacked(stacked);
}

} // namespace app
