/*
 * Feeds hand-written values to the functions behind the worksheet's tables and its control
 * section, and compares the Danish HTML they return, whole or by fragment. Each test first
 * installs a circuit with use(circuitOf(...)), because the functions look up nodes in that current
 * circuit or are handed nodes from root(). The values are keyed by label, such as I_R1 for a
 * component, U_A for a group and X_tot for the whole circuit. No solver runs here, so a test can
 * leave out a value or give one that does not fit, and see how the text reacts.
 */
#include "explain/worksheet_cells.h"
#include "explain/worksheet_checks.h"

#include "core/quantity.h"
#include "explain_fixture.h"
#include "non_finite.h"

#include <cmath>
#include <limits>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

using testutil::kNaN;
// Stands for "nothing was typed" in the tests that pass no rounding mismatches, where the choice
// between "opgivet" and "fundet" does not arise.
const std::set<std::string> noneGiven;

// Fixes the step's texts so that the cases differ just in key and numbers. The explanation, "Ohms
// lov", is what the expected lines start with; the formula does not appear in them.
fl::StepMismatch mismatch(const std::string& key, double held, double computed) {
    fl::StepMismatch m;
    m.step.key = key;
    m.step.formula = "U/I";
    m.step.explanation = "Ohms lov";
    m.held = held;
    m.computed = computed;
    return m;
}

} // namespace

TEST_F(ExplainTest, WorksheetCells) {
    // Labels count per letter through the nesting: the outer pair is R1 and C1, the group is A,
    // and the pair inside it is R2 and C2. The keys below rely on this.
    use(circuitOf(
        {leaf("R", "n1"), leaf("C", "n2"), group("P", "n3", {leaf("R", "n4"), leaf("C", "n5")})},
        "ac"));
    const CNodePtr cap = root()->children[1];
    const CNodePtr par = root()->children[2];
    ValuesMap values{{"I_R1", 0.5}, {"U", 230}, {"C1", 0.000022}, {"X_A", -25}, {"X_tot", 3}};
    std::set<std::string> given{"U", "C1"};
    fl::CapacitiveBranches capacitive;
    fl::CellContext ctx{values, given, capacitive};

    // I_R1 is missing from the given set, so its cell is marked as calculated; U is in it and gets
    // a plain cell. A key without a value and an empty key both end as the muted dash.
    EXPECT_EQ(fl::valueCell(ctx, "I_R1", "A"), "<td class=\"calc\">0,5 A</td>");
    EXPECT_EQ(fl::valueCell(ctx, "U", "V"), "<td>230 V</td>");
    EXPECT_EQ(fl::valueCell(ctx, "I_R2", "A"), "<td class=\"mut\">—</td>");
    EXPECT_EQ(fl::valueCell(ctx, "", "A"), "<td class=\"mut\">—</td>");

    // A capacitive group: its sign comes from X_A, so −25 Ω is the size 25 Ω, marked.
    EXPECT_EQ(fl::signedCell(ctx, "X_A", "Ω", par),
              "<td class=\"calc\">25 Ω <span class=\"crumb\">kap.</span></td>");
    // Without a node the cell cannot tell that X_A belongs to a group, so −25 is shown as its size
    // with no mark.
    EXPECT_EQ(fl::signedCell(ctx, "X_A", "Ω", nullptr), "<td class=\"calc\">25 Ω</td>");
    // A leaf never carries the mark, even a capacitor.
    EXPECT_EQ(fl::signedCell(ctx, "X_A", "Ω", cap), "<td class=\"calc\">25 Ω</td>");
    // The root is a group too, but +3 is not capacitive, so the mark depends on the sign as well
    // as on the node being a group.
    EXPECT_EQ(fl::signedCell(ctx, "X_tot", "Ω", root()), "<td class=\"calc\">3 Ω</td>");
    EXPECT_EQ(fl::signedCell(ctx, "X_B", "Ω", par), "<td class=\"mut\">—</td>");

    // A leaf's type follows from its kind, a group's from the sign of its reactance: X_A = −25
    // reads as capacitive, X_tot = 3 as inductive.
    EXPECT_EQ(fl::typeCell(ctx, root()->children[0]), "<td>ohmsk</td>");
    EXPECT_EQ(fl::typeCell(ctx, cap), "<td>kapacitiv</td>");
    EXPECT_EQ(fl::typeCell(ctx, par), "<td>kapacitiv</td>");
    EXPECT_EQ(fl::typeCell(ctx, root()), "<td>induktiv</td>");
    // The explanation's mark turns a group's sign over.
    capacitive["A"] = -1;
    // With +25 the value alone would read as inductive, as X_tot does; the mark −1 turns it into
    // −25. Both edits come after ctx was built, so ctx has to refer to these maps and not hold
    // copies.
    values["X_A"] = 25;
    EXPECT_EQ(fl::typeCell(ctx, par), "<td>kapacitiv</td>");

    // Values are held in farad: 0.000022 F is 22 µF. The second capacitor, C2, has no value and
    // gets the dash.
    EXPECT_EQ(fl::capacitanceCell(ctx, cap), "<td>22 µF</td>");
    EXPECT_EQ(fl::capacitanceCell(ctx, par->children[1]), "<td class=\"mut\">—</td>");
}

TEST_F(ExplainTest, KirchhoffCheck) {
    use(circuitOf(
        {leaf("R", "n1"), leaf("R", "n2"), group("P", "n3", {leaf("R", "n4"), leaf("R", "n5")})}));
    const CNodePtr par = root()->children[2];
    // The numbers fit both laws: 4 + 4 + 2 = 10 V along the row, and 1 + 2 = 3 A through the
    // group.
    ValuesMap values{{"U", 10},  {"U_R1", 4}, {"U_R2", 4}, {"U_A", 2},
                     {"I_A", 3}, {"I_R3", 1}, {"I_R4", 2}};
    // A check must leave the values as they were; looking up a missing key with operator[] would
    // insert it, and the comparison after the walk would catch that.
    const ValuesMap before = values;
    std::string html;
    // The check appends to html, so one string collects the text of the whole walk. The root is
    // visited before its group, which puts the 2nd law ahead of the 1st.
    fl::forEachNode(root(), [&](const CNodePtr& n) { fl::kirchhoffCheck(n, values, html); });
    EXPECT_EQ(values, before);
    const std::string second =
        "<p class=\"hint0\">Kirchhoffs 2. lov – spændingerne i hele kredsen skal give " +
        fl::varSpan("U") + ":</p>";
    const std::string first = "<p class=\"hint0\">Kirchhoffs 1. lov – strømmene i parallelgruppe "
                              "A skal give " +
                              fl::varSpan("I_A") + ":</p>";
    ASSERT_TRUE(has(html, second)) << html;
    ASSERT_TRUE(has(html, first)) << html;
    EXPECT_LT(html.find(second), html.find(first));
    EXPECT_EQ(html.find("✗"), std::string::npos);

    // One part unknown: nothing for that group.
    values.erase("I_R4");
    // Cleared because the check appends; the old text would hide whether this call wrote anything.
    html.clear();
    fl::kirchhoffCheck(par, values, html);
    EXPECT_TRUE(html.empty());
    // A leaf or an empty group is never checked.
    fl::kirchhoffCheck(root()->children[0], values, html);
    fl::kirchhoffCheck(group("S", "n9", {}), values, html);
    EXPECT_TRUE(html.empty());
    // Parts that do not add up give the cross.
    values["U_R2"] = 5;
    // The row now gives 4 + 5 + 2 = 11 against U = 10. The erased I_R4 does not matter here, since
    // the root's check needs voltages.
    fl::kirchhoffCheck(root(), values, html);
    EXPECT_TRUE(has(html, "✗ Passer ikke"));
}

TEST_F(ExplainTest, ControlSectionDcSeries) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    ValuesMap values{{"U", 10}, {"U_R1", 4}, {"U_R2", 6}};
    std::vector<fl::StepMismatch> none;
    fl::ExplainInfo info;
    // The braces fill the fields by position: AC flag, values, real mismatches, rounding
    // mismatches, info, typed keys. The two mismatch lists have the same type, so swapping them
    // would still compile.
    std::string html = fl::controlSection({false, values, none, none, info, noneGiven});
    EXPECT_TRUE(has(html, "U_R1+U_R2") || has(html, "U<sub>R1</sub>")) << html;
    const std::string ok = "<p class=\"ok\">✓ Passer</p>";
    // 4 + 6 = 10 fits, and the tick must be the very end of the section, with nothing written
    // after it.
    EXPECT_EQ(html.substr(html.size() - ok.size()), ok);

    // Nothing known: nothing to check.
    ValuesMap empty;
    EXPECT_EQ(fl::controlSection({false, empty, none, none, info, noneGiven}), "");
}

TEST_F(ExplainTest, ControlSectionMismatchStopsTheChecks) {
    use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    // Complete and consistent values (U = 1 · 10, P = 10), so the usual checks would have enough
    // to work with; it is the mismatch list that keeps them out.
    ValuesMap values{{"U", 10},   {"U_R1", 4}, {"U_R2", 6}, {"I", 1},      {"P", 10},   {"I_R1", 1},
                     {"I_R2", 1}, {"R1", 4},   {"R2", 6},   {"R_tot", 10}, {"X_tot", 0}};
    // The lists arrive already sorted by size of deviation: 4 against 4,2 is about 5 %, while 4
    // against 4,01 below is about 0,25 %.
    std::vector<fl::StepMismatch> bad{mismatch("R1", 4, 4.2), mismatch("R2", 6, 6.5)};
    // U_R1 was typed, P_R2 found by an earlier step: only a typed value is "opgivet".
    std::vector<fl::StepMismatch> rounding{mismatch("U_R1", 4, 4.01),
                                           mismatch("P_R2", 10.05, 10.1)};
    const std::set<std::string> given{"U", "U_R1"};
    fl::ExplainInfo info;
    for (bool ac : {false, true}) {
        SCOPED_TRACE(ac);
        std::string html = fl::controlSection({ac, values, bad, rounding, info, given});
        const std::string box =
            "<div class=\"msg bad\">Nogle af de givne værdier passer ikke "
            "sammen:<br>Ohms lov: " +
            fl::varSpan("R1") +
            " = 4, men udregningen giver 4,2<br>Ohms lov: " + fl::varSpan("R2") +
            " = 6, men udregningen giver 6,5</div>";
        const std::string roundingHtml =
            "<p class=\"hint0\">Nogle af de opgivne tal passer ikke helt præcist med hinanden, "
            "men forskellen er under 1 % – det skyldes afrunding i opgaven:</p><div "
            "class=\"known\"><div>Ohms lov: " +
            fl::varSpan("U_R1") +
            " opgivet 4, udregnet 4,01 <span class=\"ok\">≈ ✓</span></div><div>Ohms lov: " +
            fl::varSpan("P_R2") +
            " fundet 10,05, udregnet 10,1 <span class=\"ok\">≈ ✓</span></div></div>";
        // Comparing the whole string proves three things at once: the rounding note comes first,
        // the red box follows, and no other check is added in either mode.
        EXPECT_EQ(html, roundingHtml + box);
    }
}

TEST_F(ExplainTest, ControlSectionAcSeries) {
    auto coil = lossyCoil("n2");
    // Matches R_L1 = 20 in the values below, so node and values describe the same coil.
    coil->ownR = "20";
    use(circuitOf({leaf("R", "n1"), coil}, "ac"));
    // I = 2 A, R_tot = 80 Ω (R1 60 + R_L1 20), X_tot = 60 Ω: U = 2 · 100 = 200 V, P = 4 · 80.
    ValuesMap values{{"I", 2},    {"R_tot", 80}, {"X_tot", 60}, {"U", 200},  {"P", 320},
                     {"I_R1", 2}, {"I_L1", 2},   {"R1", 60},    {"R_L1", 20}};
    std::vector<fl::StepMismatch> none;
    fl::ExplainInfo info;
    std::string html = fl::controlSection({true, values, none, none, info, noneGiven});
    EXPECT_TRUE(has(html, "Spændingstrekanten")) << html;
    // I · R_tot holds the coil's own resistance: it is named as the whole ohmic part, and
    // U_R, which names one resistor, is not used for it.
    EXPECT_TRUE(has(html, "U<sub>R,tot</sub>")) << html;
    EXPECT_FALSE(has(html, "U<sub>R</sub>")) << html;
    // Each resistance counts with its own current: 2² · 60 + 2² · 20 = 240 + 80 = 320 W, which is
    // P. This is why losing I_L1 further down removes the check.
    EXPECT_TRUE(has(html, "Summen af I² · R skal give P")) << html;
    EXPECT_LT(html.find("Spændingstrekanten"), html.find("Summen af I²"));
    EXPECT_EQ(html.find("✗"), std::string::npos) << html;
    // In AC the sizes of the part voltages are out of phase and do not add up as plain numbers, so
    // a Kirchhoff sum has no place here.
    EXPECT_FALSE(has(html, "Kirchhoffs"));

    // The coil's current unknown: no power check; the triangle stays.
    values.erase("I_L1");
    html = fl::controlSection({true, values, none, none, info, noneGiven});
    EXPECT_FALSE(has(html, "Summen af I²"));
    EXPECT_TRUE(has(html, "Spændingstrekanten"));
    EXPECT_EQ(fl::activePowerCheck(values), "");
}

TEST_F(ExplainTest, ControlSectionAcOtherMethods) {
    auto r = leaf("R", "n2");
    // Typed fields on the node are what the comparison further down lists: givenU gives a line for
    // U_R1, while the empty givenI gives none, although I_R1 has a value.
    r->givenU = "12";
    r->givenI = "";
    auto par = group("P", "n1", {r, leaf("C", "n3")});
    use(circuitOf({par}, "ac"));
    ValuesMap values{{"U_R1", 12.0000001}, {"I_R1", 3}, {"GIVEN", 1}};
    std::vector<fl::StepMismatch> none;

    fl::ExplainInfo info;
    info.altMethod = true;
    // With altMethod set, topParallel picks between the single closing sentence and the comparison
    // with typed values.
    info.topParallel = true;
    std::string html = fl::controlSection({true, values, none, none, info, noneGiven});
    EXPECT_EQ(html, "<p class=\"ok\">✓ Alle formlerne passer med de fundne værdier (Kirchhoffs 1. "
                    "lov er opfyldt som vektorer).</p>");

    info.topParallel = false;
    html = fl::controlSection({true, values, none, none, info, noneGiven});
    EXPECT_EQ(html, "<p class=\"hint0\">Sammenligning med de værdier, opgaven gav:</p><div "
                    "class=\"known\"><div>" +
                        fl::varSpan("U_R1") +
                        ": opgivet 12 V, udregnet 12 V <span class=\"ok\">✓</span></div></div>");

    // Explicit checks take the place of the comparison built from the nodes' typed fields, so its
    // heading must be gone.
    info.hasGivenChecks = true;
    info.givenChecks = {{"I", 1.0}, {"Z", 1.0}, {"P", 1.0}, {"Q", 1.0}};
    // One value for each verdict against 1: 0,004 % off is a plain tick and prints as 1, 0,5 % is
    // a tick with a rounding remark, 2 % is a cross. Q is left out and shows a question mark with
    // a cross.
    values["I"] = 1.00004;
    values["Z"] = 1.005;
    values["P"] = 1.02;
    html = fl::controlSection({true, values, none, none, info, noneGiven});
    EXPECT_TRUE(
        has(html, fl::varSpan("I") + ": opgivet 1 A, udregnet 1 A <span class=\"ok\">✓</span>"))
        << html;
    EXPECT_TRUE(
        has(html, fl::varSpan("Z") +
                      ": opgivet 1 Ω, udregnet 1,005 Ω <span class=\"ok\">≈ ✓ (afrunding)</span>"))
        << html;
    EXPECT_TRUE(
        has(html, fl::varSpan("P") + ": opgivet 1 W, udregnet 1,02 W <span class=\"bad\">✗</span>"))
        << html;
    EXPECT_TRUE(has(html, fl::varSpan("Q") +
                              ": opgivet 1 VAr, udregnet ? VAr <span class=\"bad\">✗</span>"))
        << html;
    EXPECT_FALSE(has(html, "Sammenligning"));
}

TEST_F(ExplainTest, ActivePowerCheckNeverThrows) {
    // A label that makes no expression must not take the worksheet down.
    use(circuitOf({leaf("R", "n1")}, "ac"));
    // Changed on the installed node, and the value keys carry the same space. The numbers would
    // fit, 2² · 1 = 4, so the empty result comes from the label and not from a missing value.
    root()->children[0]->label = "R 1";
    ValuesMap values{{"P", 4}, {"I_R 1", 2}, {"R 1", 1}};
    std::string html;
    EXPECT_NO_THROW(html = fl::activePowerCheck(values));
    EXPECT_EQ(html, "");
    // A circuit without resistances has nothing to add up.
    use(circuitOf({leaf("C", "n2")}, "ac"));
    // P is known here, even as 0, so the empty text is due to the lack of resistances.
    EXPECT_EQ(fl::activePowerCheck({{"P", 0}}), "");
}
