/*
 * Builds a unit converter whose inputs are thrown away and made anew for each category. A tab
 * click stores the category and rebuilds the rows; build() then ends in calc(), which reads
 * whichever inputs exist and hands their values to the sheet. The input pointers are the shared
 * state: null means the current category has no such input. The category must therefore be set
 * before build() runs, and the sheet must exist before calc() does.
 */
#include "tools/small/enheder_page.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/json.h"
#include "core/number_reading.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"
#include "tools/unit_convert.h"
#include "tools/unit_tables.h"
#include "widgets/card.h"
#include "widgets/choice_box.h"
#include "widgets/field_panel.h"
#include "widgets/flow_layout.h"
#include "widgets/page_host.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

// NaN stands for an input the category lacks, so calc() can read all three fields without asking
// which category is shown.
double fieldValue(const ValueField* field) {
    return field ? field->value() : std::nan("");
}

} // namespace

Page* makeEnhederPage(PageHost* window) {
    return new EnhederPage(window);
}

EnhederPage::EnhederPage(PageHost* mainWindow)
    : Page(nullptr), window(mainWindow), category(storedString("enh_cat", "Præfikser")) {
    Card* card = addCard();
    card->addCrumb(QStringLiteral("Småværktøj"));
    card->addHeading(QStringLiteral("Enhedsomregner"));
    auto* tabBar = new QWidget(card);
    auto* flow = new FlowLayout(tabBar, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const fl::UnitCategory& c : fl::unitCategories()) {
        QPushButton* tab = makeButton(toQ(c.name), tabBar);
        setClass(tab, "tab");
        flow->addWidget(tab);
        tabs.push_back(tab);
        // The name is captured as a copy, since the handler outlives the loop's reference. It is
        // also the tab's text, which build() compares with the category to find the tab to mark.
        connect(tab, &QPushButton::clicked, this, [this, name = c.name] { selectCategory(name); });
    }
    card->vbox->addWidget(tabBar);
    // A field's line, such as where a typed unit goes, moves under its edit in a narrow window.
    auto* panel = new FieldPanel(card);
    converterArea = panel;
    converterLayout = panel->column;
    converterLayout->setContentsMargins(0, 6, 0, 0);
    card->vbox->addWidget(converterArea);
    sheet = new SheetView(card);
    sheet->setMinimumHeight(200);
    // Empty until a value is typed, and then only read: Tab goes past it unless it scrolls.
    sheet->setTabStopOnlyToAct(true);
    card->vbox->addWidget(sheet);
    // Comes last because it uses the tabs, the converter's layout and, through calc(), the sheet.
    build();
}

void EnhederPage::selectCategory(const std::string& name) {
    category = name;
    fl::KeyValueStore::instance().set("enh_cat", fl::JsonValue(name));
    build();
}

ValueField* EnhederPage::addValueField(const char* symbol, const std::string& description,
                                       const std::string& unit) {
    auto* field =
        new ValueField(QString::fromLatin1(symbol), description, unit, QString(), converterArea);
    converterLayout->addWidget(field);
    // Category code that needs something done before the conversion must remove this connection
    // first, as the diameter and cross-section pair does.
    connect(field, &ValueField::changed, this, &EnhederPage::calc);
    // The unit has a field or a list of its own: a unit typed with the number is sent there.
    if (unit.empty())
        field->setUnreadableHint(
            [c = category](const std::string& typed) { return fl::unitInValueText(c, typed); });
    return field;
}

QWidget* EnhederPage::rowLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setMinimumWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void EnhederPage::build() {
    for (QPushButton* tab : tabs) {
        // A style sheet rule on a property is not evaluated again when the property changes, so
        // each tab is repolished after it.
        tab->setProperty("on", toStd(tab->text()) == category);
        repolish(tab);
    }
    // takeAt hands over the layout item but not its widget, so both are disposed of here. The
    // widget is hidden at once because deleteLater waits for the event loop, and until then it is
    // still a child of the converter area.
    while (QLayoutItem* item = converterLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Cleared before the branches fill in their own, so calc() never reads an input left from the
    // category before.
    valueField = diameterField = areaField = nullptr;
    unitEdit = nullptr;
    unitChoice = nullptr;

    if (category == "Præfikser") {
        valueField = addValueField("ev", "Tal (du kan også skrive fx 4,7k eller 50µ)", "");
        // The unit row is one widget, so the next rebuild removes all of it.
        auto* row = new QWidget(converterArea);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(rowLabel(QStringLiteral("Enhed"), row));
        // The stored text is set in the constructor, before the signal is connected, so restoring
        // it neither writes the store nor converts.
        unitEdit = new QLineEdit(toQ(storedString("enh_u", "A")), row);
        unitEdit->setMaximumWidth(180);
        layout->addWidget(unitEdit);
        auto* examples = new QLabel(QStringLiteral("Fx A, V, W, Ω, F, H"), row);
        setClass(examples, "desc");
        layout->addWidget(examples);
        layout->addStretch(1);
        converterLayout->addWidget(row);
        // A removed row's field lives on until its deletion and may still be written (the
        // results list fills the field used last): only the shown one drives the page.
        connect(unitEdit, &QLineEdit::textChanged, this, [this, edit = unitEdit] {
            if (edit == unitEdit)
                unitEdited();
        });
    } else if (category == "Tværsnit og diameter") {
        diameterField = addValueField("ed", "Diameter", "mm");
        areaField = addValueField("eq", "…eller tværsnit", "mm²");
        areaLast = false;
        // With both filled, the field typed last is the one the student means: it is noted
        // before the conversion runs.
        disconnect(diameterField, &ValueField::changed, this, &EnhederPage::calc);
        disconnect(areaField, &ValueField::changed, this, &EnhederPage::calc);
        connect(diameterField, &ValueField::changed, this, [this] {
            areaLast = false;
            calc();
        });
        connect(areaField, &ValueField::changed, this, [this] {
            areaLast = true;
            calc();
        });
    } else {
        const bool temperature = category == "Temperatur";
        valueField = addValueField("ev", temperature ? "Temperatur" : "Værdi", "");
        auto* row = new QWidget(converterArea);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(rowLabel(QStringLiteral("Fra"), row));
        unitChoice = new ChoiceBox(row);
        unitChoice->setMinimumWidth(180);
        if (temperature) {
            // The item data is what calc() passes on as the unit to convert from: 0, 1 or 2 here,
            // and the unit's index in its category's table below, so the third unit carries 2.
            unitChoice->addItem(QStringLiteral("°C"), QStringLiteral("0"));
            unitChoice->addItem(QStringLiteral("K"), QStringLiteral("1"));
            unitChoice->addItem(QStringLiteral("°F"), QStringLiteral("2"));
        } else {
            for (const fl::UnitCategory& c : fl::unitCategories())
                if (c.name == category)
                    for (std::size_t i = 0; i < c.units.size(); ++i)
                        unitChoice->addItem(toQ(c.units[i].name), QString::number(i));
        }
        layout->addWidget(unitChoice, 1);
        layout->addSpacing(66);
        converterLayout->addWidget(row);
        // Connected after the list is filled, as the first item added to an empty box changes its
        // current index and would start a conversion midway through the rebuild.
        connect(unitChoice, &QComboBox::currentIndexChanged, this, &EnhederPage::calc);
    }
    calc();
}

// Needs the unit edit to exist, which it does only in the category "Præfikser".
void EnhederPage::unitEdited() {
    fl::KeyValueStore::instance().set("enh_u", fl::JsonValue(toStd(unitEdit->text())));
    calc();
}

void EnhederPage::calc() {
    const double value = fieldValue(valueField);
    const double d = fieldValue(diameterField);
    const double q = fieldValue(areaField);
    const std::string unit = unitEdit ? toStd(unitEdit->text()) : std::string();
    const int from = unitChoice ? unitChoice->currentData().toInt() : 0;
    // The provider holds copies and no widget pointers, so it stays valid after a rebuild deletes
    // the inputs. With 2 typed as diameter, d is 2 and area false, while value is NaN, unit empty
    // and from 0, as that category has none of those inputs.
    sheet->setProvider([c = category, value, unit, from, d, q, area = areaLast] {
        return fl::enhederConvert(c, value, unit, from, d, q, area);
    });
}

void EnhederPage::onSettingsChanged() {
    // Converts again without a rebuild, which would empty the value fields.
    calc();
}

} // namespace app
