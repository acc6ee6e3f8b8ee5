/*
 * Sets up four calculation pages on top of ToolPage, each with a constructor that fills the form
 * and a calculate() that passes the input to a solver. Field texts travel as typed: no number is
 * parsed or checked here, and the solver writes its answer into the fl::ToolOut that calculate()
 * returns. Choice boxes travel by their short codes, not by their visible labels. The compensation
 * page adds a link between two inputs: its net choice is stored and steers the voltage field.
 */
#include "tools/simple_pages.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/json.h"
#include "core/store.h"
#include "tools/ac_solve.h"
#include "tools/komp_solve.h"
#include "tools/res_solve.h"
#include "tools/tri_solve.h"
#include "widgets/card.h"
#include "widgets/stored_string.h"
#include "widgets/value_field.h"

namespace app {

AcPage::AcPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Formelsamling s. 10–20"),
               QStringLiteral("Vekselstrømskreds: R, L og C i serie"),
               QStringLiteral("Udfyld det, kredsen indeholder. Lad L (eller X<sub>L</sub>) stå "
                              "tom, hvis der ikke er en spole, og C (eller X<sub>C</sub>), hvis "
                              "der ikke er en kondensator. Skriv 9m for 9 mH og 50µ eller 50u "
                              "for 50 µF."),
               QStringLiteral("Vekselstrømskreds")) {
    // The first argument is the name by which a field is found again, as ResPage::calculate() does
    // with "U". A name changed here must change wherever it is read.
    form->addField(QStringLiteral("U"), "Forsyningsspænding", "V", QString());
    form->addField(QStringLiteral("f"), "Frekvens", "Hz", QStringLiteral("50"));
    form->addField(QStringLiteral("R"), "Ohmsk modstand (tom = 0)", "Ω", QString());
    form->addField(QStringLiteral("L"), "Spolens induktans", "H", QString());
    form->addField(QStringLiteral("XL"), "…eller spolens reaktans direkte", "Ω", QString());
    form->addField(QStringLiteral("RL"),
                   "Spolens egen ohmske modstand (tab i kobbertråden) – tom = ideel spole", "Ω",
                   QString());
    form->addField(QStringLiteral("C"), "Kondensatorens kapacitet", "F", QString());
    form->addField(QStringLiteral("XC"), "…eller kondensatorens reaktans direkte", "Ω", QString());
    addButtons(QStringLiteral("Beregn"), false, QString());
}

fl::ToolOut AcPage::calculate() {
    fl::ToolOut out;
    // L and XL, like C and XC, may both hold text. Nothing is chosen between them here; the solver
    // gets both as they stand.
    fl::acSolve(out, form->texts());
    return out;
}

ResPage::ResPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Formelsamling s. 3–4"),
               QStringLiteral("Modstande i serie / parallel"),
               QStringLiteral("Skriv værdierne adskilt af mellemrum eller semikolon, fx "
                              "<b>12 24 8</b> eller <b>2,5; 4,7k</b>. Til blandede forbindelser "
                              "er <b>Tegn et kredsløb</b> lettere."),
               QStringLiteral("Modstande")) {
    // calculate() tests only for the code "s", so a further choice added here would count as
    // parallel until that test is extended.
    type = form->addChoice(QStringLiteral("Type"),
                           {{QStringLiteral("s"), QStringLiteral("Serieforbindelse")},
                            {QStringLiteral("p"), QStringLiteral("Parallelforbindelse")}},
                           QStringLiteral("s"));
    values = form->addField(QStringLiteral("R"), "Modstandenes værdier", "Ω", QString());
    form->addField(QStringLiteral("U"), "Samlet spænding (valgfri – giver strømme og effekter)",
                   "V", QString());
    values->setPlaceholder(QStringLiteral("12 24 8"));
    // A list, not one number: no "= …" line under it.
    values->noInterp = true;
    // Must follow the flag: called earlier, it would run with noInterp still at its previous
    // value.
    values->interpret();
    addButtons(QStringLiteral("Beregn"), false, QString());
}

fl::ToolOut ResPage::calculate() {
    fl::ToolOut out;
    // With "12 24 8" typed, no voltage and the series choice, the solver receives the whole list
    // as one string, an empty string and true. Splitting the list is left to it.
    fl::resSolve(out, values->text().toStdString(),
                 form->field(QStringLiteral("U"))->text().toStdString(),
                 type->currentData().toString() == QStringLiteral("s"));
    return out;
}

TriPage::TriPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Formelsamling s. 22–25"),
               QStringLiteral("Retvinklet trekant"),
               QStringLiteral("C er den rette vinkel (90°). Siden a ligger over for vinkel A, og "
                              "b over for B. Udfyld præcis <b>2</b> værdier, og mindst én af dem "
                              "skal være en side."),
               QStringLiteral("Trekant")) {
    form->addField(QStringLiteral("a"), "Side a – modstående katete til A", "", QString());
    form->addField(QStringLiteral("b"), "Side b – hosliggende katete til A", "", QString());
    form->addField(QStringLiteral("c"), "Hypotenusen", "", QString());
    // The angles A and B differ from the sides a and b only in case, so these names must never be
    // folded to one case.
    form->addField(QStringLiteral("A"), "Vinkel A", "°", QString());
    form->addField(QStringLiteral("B"), "Vinkel B", "°", QString());
    addButtons(QStringLiteral("Løs"), true, QString());
}

fl::ToolOut TriPage::calculate() {
    fl::ToolOut out;
    // The rule of exactly two values, one of them a side, is only told to the user in the hint
    // above. All five texts go on, empty ones included.
    fl::triSolve(out, form->texts());
    return out;
}

KompPage::KompPage(PageHost* mainWindow)
    : ToolPage(mainWindow, QStringLiteral("Værktøj"),
               QStringLiteral("Kompensering (faseforbedring)"),
               QStringLiteral("En induktiv belastning (fx en motor eller lysstofrør) har lav "
                              "cos φ. Kondensatorer leverer reaktiv effekt, så nettet slipper for "
                              "den, og strømmen bliver mindre. Udfyld P (eller strømmen I), den "
                              "nuværende og den ønskede cos φ."),
               QStringLiteral("Kompensering")) {
    // The codes "1", "D" and "Y" have three readers: the store, syncVoltage() and kompSolve.
    // Changing one also affects choices that were stored earlier.
    net = form->addChoice(
        QStringLiteral("Net"),
        {{QStringLiteral("1"), QStringLiteral("1-faset")},
         {QStringLiteral("D"), QStringLiteral("3-faset – kondensatorer i trekant (Δ)")},
         {QStringLiteral("Y"), QStringLiteral("3-faset – kondensatorer i stjerne (Y)")}},
        QString::fromStdString(storedString("komp_net", "1")));
    form->addField(QStringLiteral("P"), "Belastningens aktive effekt", "W", QString());
    form->addField(QStringLiteral("I"), "…eller strømmen før kompensering (hvis P ikke er givet)",
                   "A", QString());
    form->addField(QStringLiteral("cosphi1"), "cos φ før kompensering", "", QString());
    form->addField(QStringLiteral("cosphi2"), "Ønsket cos φ efter kompensering", "",
                   QStringLiteral("0,95"));
    voltage = form->addField(QStringLiteral("U"),
                             "1-faset: spændingen U · 3-faset: netspændingen U<sub>N</sub>", "V",
                             QString());
    form->addField(QStringLiteral("f"), "Frekvens", "Hz", QStringLiteral("50"));
    // Connected only after the voltage field exists, since storeNet() goes on to use it. The catch
    // keeps an exception from leaving the slot, which Qt does not support. If the store throws,
    // the voltage is not adjusted either, because that step comes after the write.
    connect(net, &QComboBox::currentIndexChanged, this, [this] {
        try {
            storeNet();
        } catch (...) {
            // A store that cannot be written leaves the choice as it is on screen.
        }
    });
    // The signal reports later changes only, so the voltage for the restored net is set here. An
    // empty field becomes 230 for "1" and 400 for "D" or "Y".
    syncVoltage();
    addButtons(QStringLiteral("Beregn"), false, QString());
}

void KompPage::storeNet() {
    fl::KeyValueStore::instance().set("komp_net",
                                      fl::JsonValue(net->currentData().toString().toStdString()));
    syncVoltage();
}

void KompPage::syncVoltage() {
    const QString text = voltage->text();
    // The text itself is compared, not its number. Going from "1" to "D" turns "230" into "400",
    // while "240" or "230,0" is kept. A 230 typed by hand cannot be told from one filled in here,
    // so it follows the net too.
    if (!text.isEmpty() && text != QStringLiteral("230") && text != QStringLiteral("400"))
        return;
    voltage->setText(net->currentData().toString() == QStringLiteral("1") ? QStringLiteral("230")
                                                                          : QStringLiteral("400"));
    // Comes after setText() so that it works on the new voltage and not on the one just replaced.
    voltage->interpret();
}

fl::ToolOut KompPage::calculate() {
    fl::ToolOut out;
    // The net is read from the box at this moment, not from the store, so the calculation follows
    // the screen even when the choice could not be written.
    fl::kompSolve(out, form->texts(), net->currentData().toString().toStdString());
    return out;
}

// This factory and the three below return the page as its base type, so a caller needs no
// knowledge of the concrete class.
Page* makeAcPage(PageHost* mainWindow) {
    return new AcPage(mainWindow);
}

Page* makeResPage(PageHost* mainWindow) {
    return new ResPage(mainWindow);
}

Page* makeTriPage(PageHost* mainWindow) {
    return new TriPage(mainWindow);
}

Page* makeKompPage(PageHost* mainWindow) {
    return new KompPage(mainWindow);
}

} // namespace app
