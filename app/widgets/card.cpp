#include "widgets/card.h"
#include "core/number_reading.h"
#include "sheet/formula_spaces.h"
#include "widgets/label_scripts.h"

#include "widgets/choice_box.h"
#include "widgets/flow_layout.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace app {

Card::Card(QWidget* parent) : QFrame(parent), vbox(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("card"));
    vbox->setContentsMargins(18, 14, 18, 14);
    vbox->setSpacing(6);
}

QLabel* Card::addLabel(const QString& text, const char* cls) {
    auto* label = new QLabel(this);
    setLabelText(label, bindLabelSpaces(text));
    label->setWordWrap(true);
    label->setOpenExternalLinks(false);
    if (cls)
        setClass(label, cls);
    vbox->addWidget(label);
    return label;
}

QLabel* Card::addHeading(const QString& text) {
    return addLabel(text, "h2");
}

QLabel* Card::addCrumb(const QString& text) {
    return addLabel(text, "crumb");
}

QLabel* Card::addHint(const QString& text) {
    return addLabel(text, "hint");
}

QLabel* Card::addSection(const QString& text) {
    endGrid();
    return addLabel(text, "sh");
}

void Card::endGrid() {
    gridHost = nullptr;
    grid = nullptr;
}

void Card::ensureGrid() {
    if (gridHost)
        return;
    gridHost = new QWidget(this);
    grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setVerticalSpacing(8);
    vbox->addWidget(gridHost);
}

ValueField* Card::addField(const QString& symbol, const std::string& description,
                           const std::string& unit, const QString& example) {
    ensureGrid();
    auto* f = new ValueField(symbol, description, unit, example, gridHost);
    grid->addWidget(f, grid->rowCount(), 0);
    fieldList.push_back(f);
    alignColumns();
    return f;
}

QComboBox* Card::addChoice(const QString& label,
                           const std::vector<std::pair<QString, QString>>& choices,
                           const QString& current) {
    ensureGrid();
    auto* row = new QWidget(gridHost);
    // A list too long for the rest of the line moves under its label rather than being cut.
    auto* layout = new FlowLayout(row, 10, 4);

    auto* text = new QLabel(label, row);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* combo = new ChoiceBox(row);
    for (const auto& [value, itemText] : choices)
        combo->insertItem(combo->count(), QIcon(), itemText, value);
    const int index =
        combo->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    combo->setMinimumWidth(180);

    layout->addWidget(text);
    layout->addWidget(combo);
    grid->addWidget(row, grid->rowCount(), 0);
    choiceRows.emplace_back(text, combo);
    alignColumns();
    return combo;
}

int Card::slack() {
    for (QWidget* w = this; w->parentWidget(); w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget());
        if (!area || area->widget() != w || !area->widgetResizable())
            continue;
        if (watchedView != area->viewport()) {
            watchedView = area->viewport();
            watchedView->installEventFilter(this);
        }
        return std::min(area->viewport()->width(), w->maximumWidth()) - w->width();
    }
    return 0;
}

bool Card::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedView && event->type() == QEvent::Resize)
        alignColumns();
    return QFrame::eventFilter(watched, event);
}

bool Card::event(QEvent* event) {
    // A new text size or style changes the labels' widths, and a new width the room for them.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        alignColumns();
    return QFrame::event(event);
}

void Card::alignColumns() {
    constexpr int least = 80;
    constexpr int gap = 10; // between a choice label and its list, as between symbol and edit
    // Per grid: the widest symbol and unit, the longest word of any description, which each
    // description is given, so that every row keeps the same room for its edit and unit; and
    // what its choice rows need.
    struct Column {
        int symbol = least;
        int unit = 48;
        int words = 0;
        int beside = 0; // the most a field row needs right of its symbol
        int under = 0;  // the same with the descriptions under the edits
        bool stacked = false;
        int label = 0;     // the widest choice label on one line
        int labelWord = 0; // its longest word, the least a wrapped label takes
        int list = 0;      // the widest list
    };
    std::map<const QWidget*, Column> columns;
    for (const ValueField* f : fieldList) {
        Column& c = columns[f->parentWidget()];
        c.symbol = std::max(c.symbol, f->symbolLabel->sizeHint().width());
        c.unit = std::max(c.unit, f->unitLabel->sizeHint().width());
        c.words = std::max(c.words, f->descLabel->minimumSizeHint().width());
    }
    const auto setMinimum = [](QWidget* w, int width) {
        if (w->minimumWidth() != width)
            w->setMinimumWidth(width);
    };
    for (ValueField* f : fieldList) {
        Column& c = columns[f->parentWidget()];
        setMinimum(f->unitLabel, c.unit);
        setMinimum(f->descLabel, c.words);
        c.beside = std::max(c.beside, f->widthBesideSymbol(false));
        c.under = std::max(c.under, f->widthBesideSymbol(true));
    }
    for (const auto& [label, combo] : choiceRows) {
        Column& c = columns[label->parentWidget()->parentWidget()];
        // Its size hint would stop at the width the label was last given.
        const int oneLine =
            int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()))) + 1;
        c.label = std::max(c.label, oneLine);
        c.labelWord = std::max(c.labelWord, label->minimumSizeHint().width());
        c.list = std::max(c.list, combo->sizeHint().width());
    }
    // The column takes the widest label whole when the rows beside it still fit the card;
    // otherwise choice labels wrap, down to their longest word. Where even that leaves the
    // field rows too little room, a label keeps its longest word and its list stands after it.
    const int more = slack();
    // A grid too narrow for its descriptions beside the units puts them under the edits.
    for (auto& [host, c] : columns) {
        c.stacked = host->width() + more < c.symbol + c.beside;
        if (c.stacked)
            c.beside = c.under;
    }
    for (ValueField* f : fieldList)
        f->setStacked(columns[f->parentWidget()].stacked);
    const auto width = [more](const QWidget* host, const Column& c) {
        const int room = host->width() + more;
        const int rows = room - c.beside;
        const int whole = std::min({c.label, rows, room - gap - c.list});
        return std::max({c.symbol, whole, std::min(c.labelWord, rows)});
    };
    for (ValueField* f : fieldList)
        setMinimum(f->symbolLabel, width(f->parentWidget(), columns[f->parentWidget()]));
    for (const auto& [label, combo] : choiceRows) {
        const QWidget* host = label->parentWidget()->parentWidget();
        const int w = std::max(width(host, columns[host]), label->minimumSizeHint().width());
        setMinimum(label, w);
        if (label->maximumWidth() != w)
            label->setMaximumWidth(w);
    }
}

QHBoxLayout* Card::addButtonRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    vbox->addLayout(row);
    return row;
}

QPushButton* Card::addButton(QBoxLayout* row, const QString& text, const char* cls) {
    auto* button = new QPushButton(text, this);
    if (cls)
        setClass(button, cls);
    row->insertWidget(row->count() - 1, button);
    return button;
}

ValueField* Card::field(const QString& name) const {
    for (ValueField* f : fieldList)
        if (f->symbol == name)
            return f;
    return nullptr;
}

std::vector<ValueField*> Card::fields() const {
    return fieldList;
}

std::map<std::string, std::string> Card::texts() const {
    std::map<std::string, std::string> result;
    for (const ValueField* f : fieldList)
        // The field's unit taken off where it was typed after the value ("4,7 kΩ").
        result[f->symbol.toStdString()] =
            fl::withoutUnit(f->edit->text().toStdString(), f->unitLabel->text().toStdString());
    return result;
}

void Card::resetFields(bool useExample) {
    for (ValueField* f : fieldList) {
        f->edit->setText(useExample ? f->example : QString());
        f->interpret();
        f->edit->setPlaceholderText(QString());
    }
}

void Card::focusFirstEmpty() {
    for (ValueField* f : fieldList) {
        if (f->edit->text().isEmpty()) {
            f->edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace app
