/*
 * Collects the inputs for the largest and the smallest short-circuit current and hands them to one
 * solver each. Both pages build their form in the constructor, tie a cable chooser to the
 * resistance fields once these exist, and refill those fields when the page is cleared. The
 * largest current takes one cable with resistance and reactance; the smallest takes two cables
 * with resistance alone, plus a breaker characteristic that travels beside the form's texts as a
 * number.
 */
#include "tools/cable/ik_pages.h"

#include <QComboBox>

#include "core/json.h"
#include "core/store.h"
#include "tools/cable/cable_pick.h"
#include "tools/ikmax_solve.h"
#include "tools/ikmin_solve.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

IkmaxPage::IkmaxPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Dimensionering"),
               QStringLiteral("Ik max (største kortslutningsstrøm)"),
               QStringLiteral("Den største kortslutningsstrøm i gruppetavlen ud fra Ik max ved "
                              "kabelskabet (oplyst i FR) og stikledningen: I<sub>k,max</sub> = "
                              "U<sub>N</sub> / (√3 · √((ΣR)² + (ΣX)²)). Brug den til at vælge "
                              "sikringer med en stor nok brydeevne."),
               QStringLiteral("Ik max")) {
    form->addField(QStringLiteral("U_N"), "Netspænding", "V", QStringLiteral("400"));
    form->addField(QStringLiteral("Ik_fr"), "Ik max ved kabelskabet (FR) – 16 kA skrives 16k", "A",
                   QStringLiteral("16k"));
    form->addField(QStringLiteral("cosphi_k"), "cos φ ved kortslutning (FR)", "",
                   QStringLiteral("0,3"));
    form->addField(QStringLiteral("l"), "Stikledningens længde", "m", QString());
    // The type row is needed here since the reactance is looked up by cable type and size, while
    // the resistance depends on material and size.
    pick = new CablePick(form, "ikmax", QStringLiteral("Stikledning"), true, "10", "pvik3");
    ValueField* r = form->addField(QStringLiteral("R_l"),
                                   "Stikledningens modstand pr. km (tabel 13)", "Ω/km", QString());
    ValueField* x = form->addField(
        QStringLiteral("X_l"), "Stikledningens reaktans pr. km (tabel 16/17)", "Ω/km", QString());
    addButtons(QStringLiteral("Beregn"), true, QString());
    pick->setFields(r, x);
}

fl::ToolOut IkmaxPage::calculate() {
    return fl::ikmaxSolve(form->texts());
}

void IkmaxPage::onCleared() {
    pick->refresh();
}

IkminPage::IkminPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Dimensionering"),
               QStringLiteral("Ik min (mindste kortslutningsstrøm)"),
               QStringLiteral("Den mindste kortslutningsstrøm i gruppetavlen og ved "
                              "brugsgenstanden. Ik min ved kabelskabet er 5 · I<sub>N</sub> (FR). "
                              "Der regnes kun med modstanden – fase og nul (· 2) – og ledningerne "
                              "er varme efter kortslutningen (· 1,5)."),
               QStringLiteral("Ik min")) {
    form->addField(QStringLiteral("U_F"), "Fasespænding", "V", QStringLiteral("230"));
    form->addField(QStringLiteral("I_Nks"), "Sikringen i kabelskabet (I<sub>N</sub>)", "A",
                   QString());
    form->addField(QStringLiteral("k_fr"),
                   "Faktor for Ik min ved kabelskabet (FR: 5 · I<sub>N</sub>)", "",
                   QStringLiteral("5"));
    form->addField(QStringLiteral("k_v"), "Varmeudviklingsfaktor (50 % = 1,5)", "",
                   QStringLiteral("1,5"));
    form->addField(QStringLiteral("l_stik"), "Stikledningens længde", "m", QString());
    // Without a type row the chooser has no type box, so the empty default type goes unused. The
    // two prefixes keep the cables' remembered choices apart, as in ikmin_stik_q and ikmin_grp_q.
    pickStik = new CablePick(form, "ikmin_stik", QStringLiteral("Stikledning"), false, "10", "");
    ValueField* rStik = form->addField(
        QStringLiteral("R_lstik"), "Stikledningens modstand pr. km (tabel 13)", "Ω/km", QString());
    form->addField(QStringLiteral("l_grp"), "Gruppeledningens længde", "m", QString());
    pickGrp = new CablePick(form, "ikmin_grp", QStringLiteral("Gruppeledning"), false, "1.5", "");
    ValueField* rGrp = form->addField(
        QStringLiteral("R_lgrp"), "Gruppeledningens modstand pr. km (tabel 13)", "Ω/km", QString());
    form->addField(QStringLiteral("I_Ngrp"),
                   "Gruppeafbryderens mærkestrøm – til kontrollen (kan stå tom)", "A", QString());
    // The keys are the trip multiples themselves and calculate() turns them into numbers, so
    // choosing C gives the solver 10. A new characteristic needs a numeric key.
    charBox = form->addChoice(
        QStringLiteral("Karakteristik"),
        {{QStringLiteral("5"), QStringLiteral("B – slår fra ved 5 × mærkestrømmen")},
         {QStringLiteral("10"), QStringLiteral("C – slår fra ved 10 × mærkestrømmen")},
         {QStringLiteral("20"), QStringLiteral("D – slår fra ved 20 × mærkestrømmen")}},
        QString::fromStdString(storedString("ikmin_char", "5")));
    // Connected after the box has its start value, so restoring the choice does not write it back.
    // The catch also keeps an exception from leaving the slot, which Qt does not support.
    connect(charBox, &QComboBox::currentIndexChanged, this, [this] {
        try {
            fl::KeyValueStore::instance().set(
                "ikmin_char", fl::JsonValue(charBox->currentData().toString().toStdString()));
        } catch (...) {
            // The choice on screen still counts for this session.
        }
    });
    addButtons(QStringLiteral("Beregn"), true, QString());
    // With no reactance field the chooser looks at the resistance alone, refills it when it is
    // empty, and stores the material and size but no type.
    pickStik->setFields(rStik, nullptr);
    pickGrp->setFields(rGrp, nullptr);
}

fl::ToolOut IkminPage::calculate() {
    return fl::ikminSolve(form->texts(), charBox->currentData().toString().toDouble());
}

// Puts the table resistances of both cables back; the chosen cables and the characteristic are not
// changed here.
void IkminPage::onCleared() {
    pickStik->refresh();
    pickGrp->refresh();
}

Page* makeIkmaxPage(PageHost* mainWindow) {
    return new IkmaxPage(mainWindow);
}

Page* makeIkminPage(PageHost* mainWindow) {
    return new IkminPage(mainWindow);
}

} // namespace app
