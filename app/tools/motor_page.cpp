/*
 * Turns the figures on a motor's rating plate into a calculation and a drawing that follows the
 * typing. The phase choice decides which fields the panel holds, so changing it stores the new
 * state and rebuilds the panel from the store. Each field stores its text when it changes and then
 * redraws the figure; the calculation reads the same texts and marks the fields the solver names.
 * The store, not the old widgets, carries values across a rebuild, so a text must be stored before
 * buildPanel runs.
 */
#include "tools/motor_page.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/form_reading.h"
#include "core/json.h"
#include "core/number_reading.h"
#include "core/sheet_images.h"
#include "core/store.h"
#include "sheet/sheet_view.h"
#include "tools/dimension_tables.h"
#include "tools/figure_helpers.h"
#include "tools/motor_figure.h"
#include "tools/motor_solve.h"
#include "widgets/card.h"
#include "widgets/field_panel.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"
#include "widgets/widget_helpers.h"

namespace app {

namespace {

std::string motorKey(const std::string& key) {
    return "motor_" + key;
}

void storeText(const std::string& key, const std::string& text) {
    fl::KeyValueStore::instance().set(key, fl::JsonValue(text));
}

// The keys are field symbols, and a field without a key here is emptied by setTexts. The values
// are texts as a user types them, with a decimal comma and k for thousand.
const std::map<std::string, std::string>& example(bool threePhase) {
    static const std::map<std::string, std::string> three = {
        {"U_N", "400"},     {"f", "50"},    {"P_2", "5,5k"}, {"I_N", "11"},
        {"cosphi", "0,83"}, {"nr", "1445"}, {"k_st", "7"}};
    static const std::map<std::string, std::string> one = {
        {"U_N", "230"},     {"f", "50"},    {"P_2", "750"}, {"I_N", "5,2"},
        {"cosphi", "0,85"}, {"nr", "2820"}, {"k_st", "5"}};
    return threePhase ? three : one;
}

} // namespace

MotorPage::MotorPage(PageHost* mainWindow)
    : ToolPage(mainWindow,
               QStringLiteral("Værktøj · standardformler – står ikke i klassens formelsamling"),
               QStringLiteral("Motor (mærkeplade)"),
               QStringLiteral("Skriv tallene fra motorens mærkeplade, og lad dem, du ikke kender, "
                              "stå tomme. Programmet finder strøm, optaget effekt, "
                              "virkningsgrad, tab, slip, moment og startstrøm. Husk: P₂ på "
                              "mærkepladen er den <b>afgivne</b> (mekaniske) effekt på akslen."),
               QStringLiteral("Motor")) {
    phaseBox = form->addChoice(QStringLiteral("Motor"),
                               {{QStringLiteral("3"), QStringLiteral("Trefaset")},
                                {QStringLiteral("1"), QStringLiteral("Enfaset")}},
                               QString::fromStdString(storedString("motor_ph", "3")));
    startBox = form->addChoice(QStringLiteral("Start"),
                               {{QStringLiteral("dol"), QStringLiteral("Direkte start")},
                                {QStringLiteral("yd"), QStringLiteral("Stjerne-trekant-start")}},
                               QString::fromStdString(storedString("motor_start", "dol")));
    form->endGrid();
    figureView = new SheetView(form);
    figureView->setMaximumHeight(300);
    styleFigureView(figureView);
    form->vbox->addWidget(figureView);
    // Lined up as a form, and narrow enough for a half-screen window at the largest text.
    auto* fieldPanel = new FieldPanel(form);
    panel = fieldPanel;
    panelLayout = fieldPanel->column;
    form->vbox->addWidget(panel);
    // Needs both boxes, the figure view and the panel's layout, since it reads the phase, shows or
    // hides the start row and ends in live().
    buildPanel();
    connect(phaseBox, &QComboBox::currentIndexChanged, this, [this] {
        try {
            applyPhaseRule();
        } catch (...) {
            // A store that cannot be written leaves the panel as it is.
        }
    });
    connect(startBox, &QComboBox::currentIndexChanged, this, [this] {
        try {
            storeText("motor_start", startBox->currentData().toString().toStdString());
        } catch (...) {
            // The choice on screen still counts for this session.
        }
        // Outside the try, so the figure follows the choice also when storing fails. No rebuild is
        // needed, as the set of fields depends on the phase alone.
        live();
    });
    addButtons(QStringLiteral("Beregn"), true, QStringLiteral("Eksempel"));
}

bool MotorPage::threePhase() const {
    return phaseBox->currentData().toString() == QStringLiteral("3");
}

// The start row is hidden for a single-phase motor but keeps its choice, so yd can still be
// selected there; the phase check keeps it from counting.
bool MotorPage::starDelta() const {
    return threePhase() && startBox->currentData().toString() == QStringLiteral("yd");
}

std::map<std::string, std::string> MotorPage::texts() const {
    std::map<std::string, std::string> result;
    // The unit taken off where it was typed after the value, as the field reads it.
    for (const ValueField* field : inputFields)
        result[field->symbol.toStdString()] =
            fl::withoutUnit(field->text().toStdString(), field->unitLabel->text().toStdString());
    return result;
}

// Replaces the whole panel's content: a field whose key is absent becomes empty. With U_N and f
// alone, as in onCleared, the other fields are blanked on screen and in the store.
void MotorPage::setTexts(const std::map<std::string, std::string>& values) {
    for (ValueField* field : inputFields) {
        const std::string key = field->symbol.toStdString();
        const auto it = values.find(key);
        field->setText(it == values.end() ? QString() : QString::fromStdString(it->second));
        // Also a text that did not change, so every field is remembered as now shown.
        storeText(motorKey(key), field->text().toStdString());
    }
}

void MotorPage::buildPanel() {
    while (QLayoutItem* item = panelLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once because deleteLater waits for the event loop, and the old row would
            // show until then. After takeAt the layout item is owned here and does not delete its
            // widget, so each is released separately.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old fields are about to be deleted, so their pointers must go before live() reads the
    // list.
    inputFields.clear();
    const bool three = threePhase();
    const std::map<std::string, std::string> defaults = {{"U_N", three ? "400" : "230"},
                                                         {"f", "50"}};
    for (const fl::FieldGroup& group : fl::motorFields(three)) {
        auto* heading = new QLabel(QString::fromStdString(group.title), panel);
        heading->setTextFormat(Qt::RichText);
        setClass(heading, "sh");
        panelLayout->addWidget(heading);
        for (const fl::FieldDef& def : group.fields) {
            const auto preset = defaults.find(def.key);
            // A stored text wins over the default. With nothing stored, a three-phase panel opens
            // with 400 and 50 and its other fields empty.
            const std::string text =
                storedString(motorKey(def.key), preset == defaults.end() ? "" : preset->second);
            auto* field = new ValueField(QString::fromStdString(def.key), def.label, def.unit,
                                         QString::fromStdString(text), panel);
            panelLayout->addWidget(field);
            inputFields.push_back(field);
            // A copy, because the handler outlives the loop's reference def.
            const std::string key = def.key;
            connect(field, &ValueField::changed, this, [this, field, key] {
                try {
                    storeText(motorKey(key), field->text().toStdString());
                } catch (...) {
                    // The typed text still counts for this session.
                }
                live();
            });
            connect(field, &ValueField::enterPressed, this, &ToolPage::run);
        }
    }
    // The whole row, label and box, so no empty line is left where it stood.
    startBox->parentWidget()->setVisible(three);
    live();
}

void MotorPage::applyPhaseRule() {
    const std::string phase = phaseBox->currentData().toString().toStdString();
    const fl::JsonValue voltage =
        fl::KeyValueStore::instance().get(motorKey("U_N"), fl::JsonValue());
    // A voltage still at a standard value follows the phase: a stored 400 becomes 230 for
    // single-phase. Another text such as 690 stays, and an emptied field, stored as an empty
    // string, is not replaced either.
    if (voltage.kind != fl::JsonValue::String || voltage.stringValue == "400" ||
        voltage.stringValue == "230")
        storeText(motorKey("U_N"), phase == "3" ? "400" : "230");
    storeText("motor_ph", phase);
    buildPanel();
}

// Each field is set or cleared on every run, so an earlier mark goes when its symbol is no longer
// in out.fields.
fl::ToolOut MotorPage::calculate() {
    fl::ToolOut out;
    fl::motorSolve(out, texts(), threePhase(), starDelta());
    // The fields live in the page's own panel, not on the form, so the page marks them itself.
    for (ValueField* field : inputFields)
        field->setError(std::find(out.fields.begin(), out.fields.end(),
                                  field->symbol.toStdString()) != out.fields.end());
    return out;
}

void MotorPage::onCleared() {
    setTexts({{"U_N", threePhase() ? "400" : "230"}, {"f", "50"}});
}

void MotorPage::fillExample() {
    setTexts(example(threePhase()));
    run();
}

void MotorPage::live() {
    styleFigureView(figureView);
    const std::map<std::string, std::string> now = texts();
    const bool three = threePhase();
    const bool yd = starDelta();
    // The provider holds copies and touches neither the page nor its fields, which a rebuild
    // deletes. It therefore draws the state at the last live() call, and changed input needs a new
    // call.
    figureView->setProvider([now, three, yd]() -> std::string {
        try {
            const fl::KnownValues known = fl::knownValues(now);
            return fl::figImg(fl::motorFigure(known.values, fl::noK(), three, yd), 640);
        } catch (...) {
            // A figure that cannot be drawn is left out; the form stays usable.
            return std::string();
        }
    });
}

Page* makeMotorPage(PageHost* mainWindow) {
    return new MotorPage(mainWindow);
}

} // namespace app
