// An alternating-current circuit at U = 0 V is worked out as the direct-current one is: nothing
// flows, and the impedances and angles, which do not depend on U, stand as at any voltage. The
// impedance is checked against a nodal analysis of the same circuit fed with 1 V.

#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <functional>

using fl::CNodePtr;

namespace {

struct ZeroCase {
    const char* name;
    std::function<std::vector<CNodePtr>()> parts;
};

} // namespace

class ZeroVoltage : public SolveTest {
protected:
    static CNodePtr R(const char* x) { return node("R", x); }
    static CNodePtr L(const char* x) { return node("L", x); }
    static CNodePtr C(const char* x) { return node("C", x); }
};

TEST_F(ZeroVoltage, ImpedancesStandAndNothingFlows) {
    const std::vector<ZeroCase> cases = {
        {"R ∥ (L + (C ∥ R))",
         [] {
             return std::vector<CNodePtr>{P({R("100"), S({L("0.1"), P({C("10u"), R("50")})})})};
         }},
        {"R ∥ C",
         [] {
             return std::vector<CNodePtr>{P({R("100"), C("10u")})};
         }},
        {"R + L in series",
         [] {
             return std::vector<CNodePtr>{R("30"), L("0.1")};
         }},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.parts(), "ac", {{"U", "0"}, {"f", "50"}});
        const Nodal perVolt(root(), 1, 50, true);
        const Cx z = 1.0 / perVolt.quantities.at("").i;
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        EXPECT_FALSE(s.worksheet.empty());
        EXPECT_TRUE(close(s.values.at("Z"), std::abs(z)));
        EXPECT_TRUE(close(s.values.at("R_tot"), z.real()));
        EXPECT_TRUE(close(s.values.at("cosphi"), z.real() / std::abs(z)));
        EXPECT_EQ(s.values.at("I"), 0);
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (n->id == "root")
                return;
            SCOPED_TRACE(n->label);
            EXPECT_EQ(fl::valueOrNaN(s.values, "I_" + n->label), 0);
            EXPECT_EQ(fl::valueOrNaN(s.values, "U_" + n->label), 0);
        });
        // Not the refusal of a stuck working, and no "intet reelt svar"; nothing flowing is no
        // resonance either.
        EXPECT_EQ(s.worksheet.find("reelt svar"), std::string::npos);
        EXPECT_EQ(s.worksheet.find("<td>resonans</td>"), std::string::npos);
        EXPECT_FALSE(s.stopped);
    }
}
