/*
 * Checks how branch currents become the arrows and texts of the phasor diagram for a parallel
 * group. circuitPhasors gives the data, with a drawable flag, and circuitPhasorDiagram turns the
 * same input into markup, or into an empty string when it cannot be drawn. U points straight up,
 * so y is the part of a current in phase with U, and x is the part 90° off, positive to the right
 * for a lagging current.
 */
#include "explain/circuit_phasors.h"

#include "core/quantity.h"
#include "explain_fixture.h"
#include "non_finite.h"

#include <cmath>
#include <limits>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

using testutil::kNaN;
// The whole caption for pure branches, and the beginning of a longer one when a branch has both
// resistance and reactance.
const std::string firstSentences =
    "Vektordiagram: U ligger lodret. Strømmen i en modstand er i fase med U, i en spole er den "
    "90° efter (mod højre), i en kondensator 90° før (mod venstre). Pilene lagt efter hinanden "
    "giver den samlede strøm I (blå).";

} // namespace

TEST_F(ExplainTest, PhasorsOfResistorAndCapacitor) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("C", "n3")})}, "ac"));
    const auto& branches = root()->children[0]->children;
    // The currents form a 3-4-5 triangle: 3 A up and 4 A to the left add up to 5 A.
    ValuesMap values{{"I_R1", 3}, {"I_C1", 4}, {"I", 5}, {"phi", -53.13}};
    const auto p = fl::circuitPhasors(values, branches, {});
    ASSERT_TRUE(p.drawable);
    ASSERT_EQ(p.phasors.size(), 2u);
    EXPECT_EQ(p.phasors[0].x, 0);
    EXPECT_EQ(p.phasors[0].y, 3);
    EXPECT_EQ(p.phasors[1].x, -4);
    EXPECT_EQ(p.phasors[1].y, 0);
    EXPECT_EQ(p.opts.caption, firstSentences);
    EXPECT_TRUE(p.opts.angleMarks.empty());
    EXPECT_EQ(p.opts.labels[0], fl::svgEqLabel("I_R1", 3, "A"));
    EXPECT_EQ(p.opts.refAngle, 90);
    EXPECT_EQ(p.opts.refLabel, "U");
    EXPECT_EQ(p.opts.resultLabel, fl::svgEqLabel("I", 5, "A"));
    EXPECT_EQ(p.opts.resultCls, "hl");
    // The label uses a decimal comma and a true minus sign, unlike the number in the map.
    EXPECT_EQ(p.opts.angleLabel, "φ = −53,13°");
    EXPECT_TRUE(p.opts.relToRef);
    EXPECT_TRUE(p.opts.grid);
    EXPECT_EQ(p.opts.unit, "A");
    EXPECT_NE(fl::circuitPhasorDiagram(values, branches, {}).find(firstSentences),
              std::string::npos);

    // A pure branch without its current: nothing at all.
    values.erase("I_C1");
    EXPECT_FALSE(fl::circuitPhasors(values, branches, {}).drawable);
    EXPECT_EQ(fl::circuitPhasorDiagram(values, branches, {}), "");
}

TEST_F(ExplainTest, PhasorsOfLossyAndSeriesBranches) {
    use(circuitOf({group("P", "n1",
                         {lossyCoil("n2"), group("S", "n3", {leaf("R", "n4"), leaf("C", "n5")}),
                          leaf("L", "n6")})},
                  "ac"));
    const auto& branches = root()->children[0]->children;
    ASSERT_EQ(branches[1]->label, "B");
    // For the mixed branches Iw gives y and Ib gives x, so L1 becomes (4, 3) with length 5. I_B =
    // sqrt(1² + 2²) fits its parts in the same way. The ideal coil L2 needs only its current.
    ValuesMap values{{"Iw_L1", 3},       {"Ib_L1", 4}, {"I_L1", 5}, {"phi_L1", 53.13},
                     {"cosphi_L1", 0.6}, {"Iw_B", 1},  {"Ib_B", 2}, {"I_B", std::sqrt(5.0)},
                     {"I_L2", 0.5},      {"I", 6}};
    fl::CapacitiveBranches capacitive{{"B", -1}};
    auto p = fl::circuitPhasors(values, branches, capacitive);
    ASSERT_TRUE(p.drawable);
    ASSERT_EQ(p.phasors.size(), 3u);
    EXPECT_EQ(p.phasors[0].x, 4);
    EXPECT_EQ(p.phasors[0].y, 3);
    // Found capacitive: points left although Ib_B is positive.
    EXPECT_EQ(p.phasors[1].x, -2);
    EXPECT_EQ(p.phasors[1].y, 1);
    EXPECT_EQ(p.phasors[2].x, 0.5);
    EXPECT_EQ(p.phasors[2].y, 0);
    ASSERT_EQ(p.opts.angleMarks.size(), 1u); // B has no angle values
    // The index is the position in phasors, so the mark belongs to the arrow of L1.
    EXPECT_EQ(p.opts.angleMarks[0].index, 0);
    EXPECT_EQ(p.opts.angleMarks[0].label,
              fl::svgSymbol("phi_L1") + " = 53,13°\ncos " + fl::svgSymbol("phi_L1") + " = 0,6");
    EXPECT_EQ(p.opts.caption.rfind(firstSentences + " En gren med både modstand", 0), 0u);
    // No total angle: the resultant's angle label keeps its text without a number.
    EXPECT_EQ(p.opts.angleLabel, "φ = ?°");

    // A lossy branch without its current keeps its phasor and shows only its symbol.
    values.erase("I_L1");
    p = fl::circuitPhasors(values, branches, capacitive);
    ASSERT_TRUE(p.drawable);
    // I_L1 serves only the label here. The arrow itself comes from Iw_L1 and Ib_L1, which are
    // still present.
    EXPECT_EQ(p.opts.labels[0], fl::svgSymbol("I_L1"));
    // Without its parts it cannot be drawn.
    values.erase("Iw_L1");
    EXPECT_FALSE(fl::circuitPhasors(values, branches, capacitive).drawable);
}
