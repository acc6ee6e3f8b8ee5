/*
 * Feeds the same two inputs, the field texts and the connection code, to trefaseSolve() for the
 * result and to trefaseFigure() for the drawing. Typing in a field calls live() directly, while a
 * changed connection passes through storeConnection(), which writes it before redrawing. When the
 * page is built, the fields start from their default texts and the connection from the store.
 */
#include "tools/trefase_page.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "core/form_reading.h"
#include "core/json.h"
#include "core/store.h"
#include "figures/trefase_figure.h"
#include "sheet/sheet_view.h"
#include "tools/dimension_tables.h"
#include "tools/figure_helpers.h"
#include "tools/trefase_solve.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

TrefasePage::TrefasePage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Værktøj · YΔ-arket (symmetrisk belastning)"),
               QStringLiteral("Trefaset belastning – stjerne og trekant"),
               QStringLiteral("Vælg stjerne eller trekant, og udfyld det, du kender. Programmet "
                              "finder resten med formlerne fra YΔ-arket – og viser også, hvad der "
                              "sker, hvis de samme modstande kobles om, eller hvis der kommer en "
                              "fejl."),
               QStringLiteral("Trefaset")) {
    // The first of each pair is the code currentData() returns, "Y" or "D". That code, not the
    // label on screen, is stored and given to the solver, so changing it would break stored
    // choices. With nothing stored the page opens in star.
    connection = form->addChoice(QStringLiteral("Kobling"),
                                 {{QStringLiteral("Y"), QStringLiteral("Stjerne (Y)")},
                                  {QStringLiteral("D"), QStringLiteral("Trekant (Δ)")}},
                                 QString::fromStdString(storedString("tf_conn", "Y")));
    form->endGrid();
    figure = new SheetView(form);
    figure->setMaximumHeight(320);
    styleFigureView(figure);
    form->vbox->addWidget(figure);
    for (const fl::FieldDef& def : fl::trefaseFields()) {
        ValueField* field = form->addField(QString::fromStdString(def.key), def.label, def.unit,
                                           QString::fromStdString(def.defaultText));
        connect(field, &ValueField::changed, this, [this] { live(); });
    }
    // Connected after the stored choice is in place, so opening the page does not write it back.
    connect(connection, &QComboBox::currentIndexChanged, this, [this] {
        try {
            storeConnection();
        } catch (...) {
            // A store that cannot be written leaves the choice as it is on screen.
        }
    });
    addButtons(QStringLiteral("Beregn"), false, QString());
    // live() reads the connection box and uses the figure, so it can run only once both exist.
    live();
}

fl::ToolOut TrefasePage::calculate() {
    fl::ToolOut out;
    fl::trefaseSolve(out, form->texts(), connection->currentData().toString().toStdString());
    return out;
}

void TrefasePage::live() {
    styleFigureView(figure);
    const std::map<std::string, std::string> texts = form->texts();
    const std::string conn = connection->currentData().toString().toStdString();
    // Texts and connection are captured together, so a later redraw shows the two as they stood at
    // the same moment.
    figure->setProvider([texts, conn]() -> std::string {
        try {
            const fl::KnownValues known = fl::knownValues(texts);
            return fl::trefaseFigure(conn, known.values, fl::noK(), std::string());
        } catch (...) {
            // A figure that cannot be drawn is left out; the form stays usable.
            return std::string();
        }
    });
}

void TrefasePage::storeConnection() {
    fl::KeyValueStore::instance().set(
        "tf_conn", fl::JsonValue(connection->currentData().toString().toStdString()));
    live();
}

Page* makeTrefasePage(PageHost* mainWindow) {
    return new TrefasePage(mainWindow);
}

} // namespace app
