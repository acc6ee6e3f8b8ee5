/*
 * Checks the helpers that explain a branch of an AC circuit as HTML while filling in its values. A
 * context refers to the test's own ValuesMap, so a computed result is visible in that map
 * afterwards, and a change to the map is seen by the next call. The first tests cover the general
 * block and check helpers, the next ones the impedance rows of series groups and lossy coils,
 * including a branch with zero impedance. The last ones cover descriptions, capacitive marks,
 * current sums and small key helpers. Tests on a circuit must call use(...) before they read
 * root().
 */
#include "explain/branch_explain.h"

#include "circuit/circuit_compute.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "explain/explain_blocks.h"
#include "explain_fixture.h"

#include <cmath>
#include <limits>

using fl::ValuesMap;

namespace {

// Stands for a value that is present in the map but unknown.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// The right side of the first row of the equation table for key: the formula as written.
std::string formulaOf(const std::string& html, const std::string& key) {
    // The search text repeats the table's markup exactly, so a change of the cell classes has to
    // be made here too.
    const std::string left = "<td class=\"l\">" + fl::varSpan(key) + "</td>";
    const auto at = html.find(left);
    // Returns a readable text instead of failing, so that tests can also assert that a row is
    // absent.
    if (at == std::string::npos)
        return "(no row for " + key + ")";
    const std::string open = "<td class=\"r\">";
    // Searching on from the left cell finds the right cell of the same row. A right cell is
    // expected to follow.
    const auto from = html.find(open, at) + open.size();
    return html.substr(from, html.find("</td>", from) - from);
}

// Joins the keys' spans with op between them and none in front: X_L1 and X_C1 with " − " give the
// two spans as a difference.
std::string spans(std::initializer_list<const char*> keys, const char* op) {
    std::string out;
    for (const char* k : keys)
        out += (out.empty() ? "" : op) + fl::varSpan(k);
    return out;
}

} // namespace

// The second item reads U_R1, which the first one has just stored: 2 * 5 = 10 V, then 10 * 2 = 20
// W. Evaluated in another order, P_R1 would have no voltage to use.
TEST(ExplainBlocks, BlockEvaluatesItemsInOrderAndStoresThem) {
    ValuesMap v{{"I", 2}, {"R1", 5}};
    std::vector<fl::SheetStep> steps;
    fl::BlockContext ctx{v, noDegrees, steps};
    fl::addExplainedBlock(ctx, "Titel", "12", {{"U_R1", "I*R1"}, {"P_R1", "U_R1*I"}}, "<p>x</p>");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].title, "Titel");
    EXPECT_EQ(steps[0].ref, "12");
    // rfind with start position 0 can match only at the beginning, so this is a prefix check: the
    // extra HTML comes before the table.
    EXPECT_EQ(steps[0].body.rfind("<p>x</p><table class=\"eqs\">", 0), 0u);
    EXPECT_TRUE(steps[0].solvedKey.empty() && steps[0].quantities.empty());
    EXPECT_DOUBLE_EQ(v["U_R1"], 10);
    EXPECT_DOUBLE_EQ(v["P_R1"], 20);
    EXPECT_NE(steps[0].body.find("<b>20 W</b>"), std::string::npos);
    // A failing item passes on.
    EXPECT_THROW(fl::addExplainedBlock(ctx, "x", "", {{"Z", "sqrt(0-R1)"}}), std::runtime_error);
}

TEST(ExplainBlocks, UnlessKnownCheckAndOrCheck) {
    ValuesMap v{{"I", 2}, {"R1", 5}, {"U_R1", 10}};
    fl::ExplainContext ctx{v, noDegrees};
    // Known: nothing computed.
    EXPECT_EQ(fl::explainUnlessKnown(ctx, "U_R1", "I*I", "V"), "");
    EXPECT_DOUBLE_EQ(v["U_R1"], 10);
    // Held as NaN counts as unknown, as everywhere else: it is explained and stored.
    v["P_R1"] = notANumber;
    EXPECT_NE(fl::explainUnlessKnown(ctx, "P_R1", "U_R1*I", "W"), "");
    EXPECT_DOUBLE_EQ(v["P_R1"], 20);

    // A held value is compared on a copy; the map keeps it.
    const ValuesMap before = v;
    std::string html = fl::explainOrCheck(ctx, "U_R1", "I*R1", "V");
    EXPECT_NE(html.find("<table class=\"eqs\">"), std::string::npos);
    EXPECT_NE(html.find(fl::verdictPara(10, 10)), std::string::npos);
    // Comparing whole maps works only because P_R1 has been replaced by 20 by now. A NaN left in
    // the map would make it unequal to its own copy.
    EXPECT_EQ(v, before);
    // The formula still gives 2 * 5 = 10, so the held 11 must be reported as not matching, yet
    // stay in the map.
    v["U_R1"] = 11;
    html = fl::explainCheck(ctx, "U_R1", "I*R1", "V");
    EXPECT_NE(html.find("Passer ikke"), std::string::npos);
    EXPECT_DOUBLE_EQ(v["U_R1"], 11);
    // Missing: explained and stored.
    html = fl::explainOrCheck(ctx, "S_R1", "U_R1*I", "VA");
    EXPECT_EQ(html.find("Passer"), std::string::npos);
    // 11 * 2 = 22: the held U_R1 is used, not the 10 that the check worked out.
    EXPECT_DOUBLE_EQ(v["S_R1"], 22);
}

// The three groups are labelled A, B and D, so the third one is looked up under D.
TEST_F(ExplainTest, BranchImpedanceRowsOfAGroup) {
    use(circuitOf({group("S", "n1", {leaf("R", "n2"), leaf("L", "n3"), leaf("C", "n4")}),
                   group("S", "n5", {leaf("L", "n6")}), group("S", "n7", {leaf("R", "n8")})},
                  "ac"));
    const auto& a = root()->children[0];
    struct Case {
        const char* name;
        fl::CapacitiveBranches marks;
        double xl, xc;
        std::string xFormula;
        double x, phi;
    };
    // Both cases end in the same triangle: X = 80 − 40 = 40, Z = sqrt(30² + 40²) = 50, cos φ = 30
    // / 50 = 0.6. The mark -1 swaps the order of subtraction, so the capacitive branch also shows
    // a positive reactance.
    const Case cases[] = {
        {"inductive", {}, 80, 40, spans({"X_L1", "X_C1"}, " − "), 40, 53.130102354155979},
        {"marked capacitive",
         {{"A", -1}},
         40,
         80,
         spans({"X_C1", "X_L1"}, " − "),
         40,
         53.130102354155979},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ValuesMap v{{"R1", 30}, {"X_L1", c.xl}, {"X_C1", c.xc}};
        fl::ExplainContext ctx{v, noDegrees};
        const std::string html = fl::branchImpedanceRows(c.marks, ctx, a);
        EXPECT_EQ(formulaOf(html, "R_A"), fl::varSpan("R1"));
        EXPECT_EQ(formulaOf(html, "X_A"), c.xFormula);
        EXPECT_DOUBLE_EQ(v["X_A"], c.x);
        EXPECT_DOUBLE_EQ(v["Z_A"], 50);
        EXPECT_DOUBLE_EQ(v["cosphi_A"], 0.6);
        EXPECT_NEAR(v["phi_A"], c.phi, 1e-9);
        // Everything now known: nothing is explained again.
        EXPECT_EQ(fl::branchImpedanceRows(c.marks, ctx, a), "");
    }

    // No resistor, and no coil or capacitor: the sums are 0.
    ValuesMap v{{"X_L2", 10}, {"R2", 5}};
    fl::ExplainContext ctx{v, noDegrees};
    EXPECT_EQ(formulaOf(fl::branchImpedanceRows({}, ctx, root()->children[1]), "R_B"), "0");
    // With R_B = 0 the impedance is the reactance alone, sqrt(0² + 10²) = 10, and the power factor
    // is 0 / 10 = 0.
    EXPECT_DOUBLE_EQ(v["Z_B"], 10);
    EXPECT_DOUBLE_EQ(v["cosphi_B"], 0);
    EXPECT_EQ(formulaOf(fl::branchImpedanceRows({}, ctx, root()->children[2]), "X_D"), "0");
    EXPECT_DOUBLE_EQ(v["Z_D"], 5);

    // A value held before is not explained again.
    v = {{"R1", 30}, {"X_L1", 80}, {"X_C1", 40}, {"R_A", 30}};
    // ctx refers to v itself, so it sees the newly assigned values without being built again.
    const std::string html = fl::branchImpedanceRows({}, ctx, a);
    EXPECT_EQ(formulaOf(html, "R_A"), "(no row for R_A)");
    EXPECT_DOUBLE_EQ(v["Z_A"], 50);
}

// A lossy coil is a branch with its own resistance. R_L1 is given and gets no row, and only the
// rest is worked out: Z = sqrt(3² + 4²) = 5 and cos φ = 3 / 5.
TEST_F(ExplainTest, BranchImpedanceRowsOfALossyCoil) {
    use(circuitOf({group("P", "n1", {lossyCoil("n2"), leaf("R", "n3")})}, "ac"));
    const auto& coil = root()->children[0]->children[0];
    ValuesMap v{{"R_L1", 3}, {"X_L1", 4}};
    fl::ExplainContext ctx{v, noDegrees};
    const std::string html = fl::branchImpedanceRows({}, ctx, coil);
    EXPECT_EQ(formulaOf(html, "R_L1"), "(no row for R_L1)");
    EXPECT_DOUBLE_EQ(v["Z_L1"], 5);
    EXPECT_DOUBLE_EQ(v["cosphi_L1"], 0.6);
}

TEST_F(ExplainTest, BranchWithoutImpedanceGetsTheShortCircuitMessage) {
    // L and C in series at resonance, and a group held with Z = 0.
    use(circuitOf({group("S", "n1", {leaf("L", "n2"), leaf("C", "n3")})}, "ac"));
    const auto& a = root()->children[0];
    // In the first start Z becomes 0 by calculation, 40 − 40 with no resistor. In the second it is
    // already held as 0, so the message must not depend on Z being computed in this call.
    for (const ValuesMap& start :
         {ValuesMap{{"X_L1", 40}, {"X_C1", 40}}, ValuesMap{{"R_A", 0}, {"X_A", 0}, {"Z_A", 0}}}) {
        ValuesMap v = start;
        fl::ExplainContext ctx{v, noDegrees};
        std::string html;
        ASSERT_NO_THROW(html = fl::branchImpedanceRows({}, ctx, a));
        EXPECT_NE(html.find(fl::msgBox(fl::zeroImpedanceMessage(root()), true)), std::string::npos);
        EXPECT_EQ(html.find("NaN"), std::string::npos);
        EXPECT_DOUBLE_EQ(v["Z_A"], 0);
        // With Z = 0 the power factor would be 0 / 0, so neither it nor the angle may be stored.
        EXPECT_FALSE(v.count("cosphi_A"));
        EXPECT_FALSE(v.count("phi_A"));
    }
}

TEST_F(ExplainTest, DescriptionsAndCapacitiveBranches) {
    use(circuitOf({group("P", "n1",
                         {leaf("R", "n2"), leaf("L", "n3"), lossyCoil("n4"), leaf("C", "n5"),
                          group("S", "n6", {leaf("R", "n7"), leaf("C", "n8")}), leaf("A", "n9")})},
                  "ac"));
    const auto& b = root()->children[0]->children;
    // Beside the ammeter A1 the groups are B and D.
    const fl::CapacitiveBranches none, marked{{"D", -1}};
    EXPECT_EQ(fl::branchDescription(none, b[0]), fl::varSpan("R1") + " (modstand)");
    EXPECT_EQ(fl::branchDescription(none, b[1]), fl::varSpan("L1") + " (ideel spole)");
    EXPECT_EQ(fl::branchDescription(none, b[2]), fl::varSpan("L2") + " (spole med egen modstand)");
    EXPECT_EQ(fl::branchDescription(none, b[3]), fl::varSpan("C1") + " (kondensator)");
    EXPECT_EQ(fl::branchDescription(none, b[4]),
              "seriegren D (" + fl::varSpan("R2") + " + " + fl::varSpan("C2") + ")");
    EXPECT_EQ(fl::branchDescription(marked, b[4]),
              "seriegren D (" + fl::varSpan("R2") + " + " + fl::varSpan("C2") + ", kapacitiv)");
    // An ammeter is not a describable branch, and asking for one throws instead of returning an
    // empty text.
    EXPECT_THROW(fl::branchDescription(none, b[5]), std::out_of_range);

    EXPECT_FALSE(fl::isCapacitiveBranch(none, b[0]));
    // A capacitor counts as capacitive without a mark. A series group does so only when its label
    // is marked with a negative sign, so {"D", 1} is not enough.
    EXPECT_TRUE(fl::isCapacitiveBranch(none, b[3]));
    EXPECT_FALSE(fl::isCapacitiveBranch(none, b[4]));
    EXPECT_TRUE(fl::isCapacitiveBranch(marked, b[4]));
    EXPECT_FALSE(fl::isCapacitiveBranch({{"D", 1}}, b[4]));
}

TEST_F(ExplainTest, KindCurrentSumsAndSmallHelpers) {
    use(circuitOf(
        {group("P", "n1", {leaf("R", "n2"), leaf("C", "n3"), leaf("R", "n4"), leaf("L", "n5")})},
        "ac"));
    const auto& leaves = root()->children[0]->children;
    std::vector<fl::FormulaStep> steps;
    // A single current needs no sum: its own key comes back and no step is added. With no
    // component of the kind the result is empty, and from two up a step is appended and the sum's
    // key returned.
    EXPECT_EQ(fl::sumKindCurrents(leaves, steps, "C", "I_C", "x"), "I_C1");
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(fl::sumKindCurrents(leaves, steps, "V", "I_V", "x"), "");
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(fl::sumKindCurrents(leaves, steps, "R", "I_R", "Resistorstrømme"), "I_R");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].key, "I_R");
    EXPECT_EQ(steps[0].formula, "I_R1+I_R2");
    EXPECT_EQ(steps[0].explanation, "Resistorstrømme");
    EXPECT_EQ(steps[0].pages, "4");

    EXPECT_EQ(fl::parallelPageRef("5–9"), "Parallel s. 5–9");
    EXPECT_EQ(fl::reactanceKeyText(leaves[1]), "X_C1");
    EXPECT_EQ(fl::reactanceKeyText(leaves[3]), "X_L1");
    EXPECT_EQ(fl::reactanceKeyText(root()->children[0]), "X_A");
    // A resistor has no reactance, so its key text is empty.
    EXPECT_EQ(fl::reactanceKeyText(leaves[0]), "");
    EXPECT_EQ(fl::signOf(2.5), 1);
    // There is no tolerance around zero: even a tiny negative number has a sign. NaN gives 0.
    EXPECT_EQ(fl::signOf(-1e-300), -1);
    EXPECT_EQ(fl::signOf(0.0), 0);
    EXPECT_EQ(fl::signOf(notANumber), 0);
}
