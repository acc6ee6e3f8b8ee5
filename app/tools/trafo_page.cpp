/*
 * Builds the form from the groups of trafoFields() and hands the typed texts to trafoSolve() when
 * a calculation runs. An edit goes through storeField(), which writes the text to the store and
 * then calls live() to give the figure a new provider. Stored texts are read back in the
 * constructor, so the form reopens as it was left. Solver and figure both start from
 * form->texts(), and neither waits for the other.
 */
#include "tools/trafo_page.h"

#include <QVBoxLayout>

#include "core/form_reading.h"
#include "core/json.h"
#include "core/sheet_images.h"
#include "core/store.h"
#include "figures/trafo_figure.h"
#include "sheet/sheet_view.h"
#include "tools/dimension_tables.h"
#include "tools/figure_helpers.h"
#include "tools/trafo_solver.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

namespace {

std::string trafoKey(const std::string& key) {
    return "trafo_" + key;
}

} // namespace

TrafoPage::TrafoPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Værktøj · formelsamling s. 9 og formelhjulet"),
               QStringLiteral("Transformer"),
               QStringLiteral("Skriv de værdier, du kender, og lad resten stå tomme. Programmet "
                              "bruger formlerne fra formelhjulet til at finde resten. Du skal "
                              "kende mindst tre uafhængige størrelser – fx U<sub>P</sub>, "
                              "U<sub>S</sub> og S, eller U<sub>P</sub>, n og I<sub>S</sub>. "
                              "Ideel transformer: S er den samme på begge sider."),
               QStringLiteral("Transformer")) {
    figure = new SheetView(form);
    figure->setMaximumHeight(300);
    styleFigureView(figure);
    form->vbox->addWidget(figure);
    for (const fl::FieldGroup& group : fl::trafoFields()) {
        form->addSection(QString::fromStdString(group.title));
        for (const fl::FieldDef& def : group.fields) {
            // The stored text goes in while the field is built, before changed is connected, so
            // filling the form does not write back to the store.
            const QString text = QString::fromStdString(storedString(trafoKey(def.key), ""));
            ValueField* field =
                form->addField(QString::fromStdString(def.key), def.label, def.unit, text);
            const std::string key = def.key;
            connect(field, &ValueField::changed, this,
                    [this, field, key] { storeField(field, key); });
        }
    }
    addButtons(QStringLiteral("Beregn"), true, QString());
    // The base constructor cannot reach this override, so the first figure is set up here.
    live();
}

fl::ToolOut TrafoPage::calculate() {
    fl::ToolOut out;
    fl::trafoSolve(out, form->texts());
    return out;
}

void TrafoPage::live() {
    styleFigureView(figure);
    const std::map<std::string, std::string> texts = form->texts();
    // The provider holds its own copy of the texts, so a later redraw does not read the form.
    figure->setProvider([texts]() -> std::string {
        try {
            const fl::KnownValues known = fl::knownValues(texts);
            return fl::figImg(fl::trafoFigure(known.values, fl::noK()), 640);
        } catch (...) {
            // A figure that cannot be drawn is left out; the form stays usable.
            return std::string();
        }
    });
}

void TrafoPage::storeField(ValueField* field, const std::string& key) {
    fl::KeyValueStore::instance().set(trafoKey(key), fl::JsonValue(field->text().toStdString()));
    live();
}

void TrafoPage::onCleared() {
    // Empty texts are stored too, or the old values would return when the page is next built. The
    // symbol must equal the key storeField() writes under.
    for (ValueField* field : form->fields()) {
        field->setText(QString());
        fl::KeyValueStore::instance().set(trafoKey(field->symbol.toStdString()),
                                          fl::JsonValue(std::string()));
    }
    live();
}

Page* makeTrafoPage(PageHost* mainWindow) {
    return new TrafoPage(mainWindow);
}

} // namespace app
