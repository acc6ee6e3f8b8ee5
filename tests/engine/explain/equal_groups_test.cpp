#include "explain/equal_groups.h"

#include "circuit/circuit_compute.h"
#include "core/quantity.h"
#include "explain_fixture.h"

#include <cmath>

using fl::CNodePtr;
using fl::SheetStep;
using fl::ValuesMap;

class EqualGroupsTest : public ExplainTest {
protected:
    // Two parallel groups A = {R1, L1} and B = {R2, L2} in series (B's branches reversed when
    // asked), with the values a numeric search leaves: components, U and the computed I.
    ValuesMap twoGroups(bool reversed, double r2 = 40) {
        std::vector<CNodePtr> b{leaf("R", "n5"), leaf("L", "n6")};
        if (reversed)
            std::swap(b[0], b[1]);
        use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("L", "n3")}), group("P", "n4", b)},
                      "ac"));
        ValuesMap v{{"f", 50}, {"U", 230}, {"R1", 40}, {"L1", 0.1}, {"R2", r2}, {"L2", 0.1}};
        v["I"] = fl::computeWholeCircuit(v, true).at("I");
        return v;
    }
    const std::set<std::string> givenUI{"U", "I", "L1", "L2", "R2"};
    const std::vector<SheetStep> untouched{{"keep", "", "", "", ""}};
};

TEST_F(EqualGroupsTest, OneGroupExplainsTheAskedResistor) {
    const ValuesMap v = twoGroups(false);
    std::vector<SheetStep> out = untouched;
    ASSERT_TRUE(fl::equalGroupSteps(v, {"R1"}, {{"R1", "R2"}}, givenUI, out));
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.front().title, "Grupperne A og B er ens");
    EXPECT_NE(out.front().body.find(fl::varSpan("U_A")), std::string::npos);
    EXPECT_NE(out.front().body.find("gennem gruppe A"), std::string::npos);
    // The group's list is cut after the step that finds R1.
    EXPECT_EQ(out[out.size() - 2].solvedKey, "R1");
    EXPECT_EQ(out.back().title, "De andre grupper er ens med gruppe A");
    EXPECT_NE(out.back().body.find("opgivet: samme værdi"), std::string::npos);

    std::vector<SheetStep> noPairs;
    ASSERT_TRUE(fl::equalGroupSteps(v, {"R1", "U"}, {}, givenUI, noPairs));
    EXPECT_EQ(noPairs.back().solvedKey, "R1");
}

TEST_F(EqualGroupsTest, WhenItDoesNotApply) {
    std::vector<SheetStep> out = untouched;
    // Branch order does not matter, the eighth significant digit does.
    EXPECT_TRUE(fl::equalGroupSteps(twoGroups(true), {"R1"}, {}, givenUI, out));
    out = untouched;
    EXPECT_FALSE(fl::equalGroupSteps(twoGroups(false, 40.000001), {"R1"}, {}, givenUI, out));
    EXPECT_EQ(out.size(), 1u);

    // A result off by more than a millionth.
    ValuesMap v = twoGroups(false);
    v["I"] *= 1 + 1e-5;
    EXPECT_FALSE(fl::equalGroupSteps(v, {"R1"}, {}, givenUI, out));

    // Without U or I among the given keys, or nothing but U asked.
    v = twoGroups(false);
    EXPECT_FALSE(fl::equalGroupSteps(v, {"R1"}, {}, {"U", "L1"}, out));
    EXPECT_FALSE(fl::equalGroupSteps(v, {"U"}, {}, givenUI, out));

    // A single group, and a component beside the groups.
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("L", "n3")})}, "ac"));
    EXPECT_FALSE(fl::equalGroupSteps(v, {"R1"}, {}, givenUI, out));
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("L", "n3")}),
                   group("P", "n4", {leaf("R", "n5"), leaf("L", "n6")}), leaf("R", "n7")},
                  "ac"));
    EXPECT_FALSE(fl::equalGroupSteps(v, {"R1"}, {}, givenUI, out));
    EXPECT_EQ(out.front().title, "keep");
}
