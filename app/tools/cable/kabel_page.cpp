/*
 * Gathers what a search for the smallest sufficient cable cross-section needs and remembers part
 * of it. The system and the conductor are stored when their boxes change, the limit when a
 * calculation starts. The system also steers the voltage field, and at calculation both boxes are
 * turned into values, a phase flag and a resistivity, that go to the solver with the form's texts.
 */
#include "tools/cable/kabel_page.h"

#include <QComboBox>

#include "catalogue/drop_limits.h"
#include "core/json.h"
#include "core/store.h"
#include "tools/kabel_solve.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

namespace {

// Swallows a failing store, so a handler that calls it carries on: the system handler goes on to
// adjust the voltage.
void storeChoice(const char* key, const QComboBox* box) {
    try {
        fl::KeyValueStore::instance().set(
            key, fl::JsonValue(box->currentData().toString().toStdString()));
    } catch (...) {
        // The choice on screen still counts for this session.
    }
}

} // namespace

KabelPage::KabelPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Værktøj · formelsamling s. 6"),
               QStringLiteral("Kabeldimensionering (spændingsfald)"),
               QStringLiteral("Finder det mindste standardtværsnit, hvor spændingsfaldet holder "
                              "sig under grænsen – højst ") +
                   QString::fromUtf8(fl::dropLimitsText) +
                   QStringLiteral(". Giv strømmen I – eller effekten P og cos φ."),
               QStringLiteral("Kabeldimensionering")) {
    systemBox =
        form->addChoice(QStringLiteral("System"),
                        {{QStringLiteral("1"), QStringLiteral("1-faset (frem og tilbage)")},
                         {QStringLiteral("3"), QStringLiteral("3-faset, symmetrisk belastning")}},
                        QString::fromStdString(storedString("kabel_sys", "1")));
    voltageField = form->addField(QStringLiteral("U"),
                                  "1-faset: spændingen U · 3-faset: netspændingen U<sub>N</sub>",
                                  "V", QString());
    form->addField(QStringLiteral("I"), "Belastningsstrøm", "A", QString());
    form->addField(QStringLiteral("P"), "…eller effekten (hvis I ikke er givet)", "W", QString());
    form->addField(QStringLiteral("cosphi"), "Effektfaktor (bruges kun sammen med P)", "",
                   QStringLiteral("1"));
    form->addField(QStringLiteral("Lk"), "Kabellængde (enkelt vej)", "m", QString());
    limitField = form->addField(QStringLiteral("dUpmax"),
                                "Største tilladte spændingsfald – afhænger af installationstypen",
                                "%", QString::fromStdString(storedString("kabel_dU", "5")));
    conductorBox =
        form->addChoice(QStringLiteral("Leder"),
                        {{QStringLiteral("0.0175"), QStringLiteral("Kobber (ρ = 0,0175)")},
                         {QStringLiteral("0.0287"), QStringLiteral("Aluminium (ρ = 0,0287)")}},
                        QString::fromStdString(storedString("kabel_mat", "0.0175")));
    // The system box and the voltage field must both exist by now. Restoring the system reaches no
    // handler, as that is connected below, so the voltage is matched to it here.
    syncVoltage();
    connect(systemBox, &QComboBox::currentIndexChanged, this, [this] {
        storeChoice("kabel_sys", systemBox);
        syncVoltage();
    });
    connect(conductorBox, &QComboBox::currentIndexChanged, this,
            [this] { storeChoice("kabel_mat", conductorBox); });
    addButtons(QStringLiteral("Find kablet"), false, QString());
}

// Compares the exact text: with the three-phase system chosen, 230 becomes 400, also when it was
// typed by hand, while 231 or 230,0 counts as the user's own value and stays.
void KabelPage::syncVoltage() {
    const QString text = voltageField->text();
    if (text.isEmpty() || text == QStringLiteral("230") || text == QStringLiteral("400"))
        voltageField->setText(systemBox->currentData().toString() == QStringLiteral("1")
                                  ? QStringLiteral("230")
                                  : QStringLiteral("400"));
}

fl::ToolOut KabelPage::calculate() {
    try {
        // Stored as typed and before the solver sees it, so the text is remembered whatever the
        // calculation makes of it.
        fl::KeyValueStore::instance().set("kabel_dU",
                                          fl::JsonValue(limitField->text().toStdString()));
    } catch (...) {
        // The calculation does not depend on the limit being remembered.
    }
    const double rho = conductorBox->currentData().toString().toDouble();
    const bool threePhase = systemBox->currentData().toString() == QStringLiteral("3");
    return fl::kabelSolve(form->texts(), threePhase, rho);
}

Page* makeKabelPage(PageHost* mainWindow) {
    return new KabelPage(mainWindow);
}

} // namespace app
