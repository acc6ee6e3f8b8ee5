/*
 * Builds one input form for two voltage-drop calculations; a flag set at construction chooses the
 * texts, the voltage field, the defaults and the formula. The form gets its fields and a cable
 * chooser, which writes R and X from the cable tables into two of those fields. A calculation
 * hands the form's texts and the flag to the solver, so a table value and one typed by hand arrive
 * the same way.
 */
#include "tools/cable/drop_pages.h"

#include "tools/cable/cable_pick.h"
#include "tools/drop_solve.h"
#include "widgets/card.h"
#include "widgets/value_field.h"

namespace app {

namespace {

// Takes the flag as an argument because the base class is built from it before the member
// threePhase has a value.
QString heading(bool threePhase) {
    return threePhase ? QStringLiteral("Spændingsfald 3-faset")
                      : QStringLiteral("Spændingsfald 1-faset");
}

QString hint(bool threePhase) {
    return threePhase
               ? QStringLiteral("Spændingsfaldet mellem to faser ved symmetrisk belastning: ΔU = "
                                "√3 · I<sub>B,dim</sub> · L · (R<sub>l</sub> · cos φ + "
                                "X<sub>l</sub> · sin φ). Vælg kablet, så kommer R og X fra "
                                "tabellerne – eller skriv dem selv.")
               : QStringLiteral("Spændingsfaldet frem i fasen og tilbage i nul: ΔU = 2 · "
                                "I<sub>B,dim</sub> · L · (R<sub>l</sub> · cos φ + "
                                "X<sub>l</sub> · sin φ). Vælg kablet, så kommer R og X fra "
                                "tabellerne – eller skriv dem selv.");
}

} // namespace

DropPage::DropPage(PageHost* mainWindow, bool threePhase)
    : ToolPage(mainWindow, QStringLiteral("Dimensionering"), heading(threePhase), hint(threePhase),
               threePhase ? QStringLiteral("Spændingsfald 3-faset")
                          : QStringLiteral("Spændingsfald 1-faset")),
      threePhase(threePhase) {
    if (threePhase)
        form->addField(QStringLiteral("U_N"), "Netspænding", "V", QStringLiteral("400"));
    else
        form->addField(QStringLiteral("U_F"), "Fasespænding", "V", QStringLiteral("230"));
    form->addField(QStringLiteral("I_B"),
                   "Belastningsstrøm – eller sikringens størrelse, hvis I dimensionerer efter den",
                   "A", QString());
    form->addField(QStringLiteral("sf"), "Samtidighedsfaktor (1, hvis den ikke bruges)", "",
                   QStringLiteral("1"));
    form->addField(QStringLiteral("uf"), "Udvidelsesfaktor (1, hvis den ikke bruges)", "",
                   QStringLiteral("1"));
    form->addField(QStringLiteral("cosphi"), "Effektfaktor cos φ", "",
                   threePhase ? QStringLiteral("0,9") : QStringLiteral("1"));
    form->addField(QStringLiteral("l"), "Kabellængde (enkelt vej)", "m", QString());
    // The prefix keeps the remembered cable of each page apart, as in sf1_q and sf3_q. The size is
    // a key, not a shown text: it has the point that QString::number writes, 1.5 and not 1,5.
    pick = new CablePick(form, threePhase ? "sf3" : "sf1", QStringLiteral("Kabel"), true, "1.5",
                         threePhase ? "pvik5" : "pvik3");
    ValueField* r = form->addField(
        QStringLiteral("R_l"), "Modstand pr. km (tabel 13, 50 Hz) – fra tabellen, eller skriv selv",
        "Ω/km", QString());
    ValueField* x = form->addField(
        QStringLiteral("X_l"),
        "Reaktans pr. km (tabel 16/17, 50 Hz) – fra tabellen, eller skriv selv", "Ω/km", QString());
    addButtons(QStringLiteral("Beregn"), true, QString());
    // Comes last because both fields must exist. If either is empty, both are overwritten from the
    // tables; if both hold text, they are left alone.
    pick->setFields(r, x);
}

fl::ToolOut DropPage::calculate() {
    return fl::dropSolve(form->texts(), threePhase);
}

void DropPage::onCleared() {
    // Unlike setFields, this overwrites R and X whatever they hold, so they match the chosen
    // cable.
    pick->refresh();
}

Page* makeDropPage1(PageHost* mainWindow) {
    return new DropPage(mainWindow, false);
}

Page* makeDropPage3(PageHost* mainWindow) {
    return new DropPage(mainWindow, true);
}

} // namespace app
