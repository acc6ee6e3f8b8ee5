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

// A direct-current circuit at 0 V: nothing flows, and the resistances stand.
TEST_F(ZeroVoltage, DirectCurrentAtNoVoltage) {
    use({R("22"), P({S({R("10"), R("47")}), R("100")})}, "dc", {{"U", "0"}});
    const Nodal perVolt(root(), 1, 0, false);
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_TRUE(close(s.values.at("R_tot"), 1 / perVolt.quantities.at("").i.real()));
    for (const char* key : {"I", "P_tot"})
        EXPECT_EQ(fl::valueOrNaN(s.values, key), 0) << key;
    fl::forEachNode(root(), [&](const CNodePtr& n) {
        if (n->id == "root")
            return;
        SCOPED_TRACE(n->label);
        for (const char* prefix : {"I_", "U_", "P_"})
            EXPECT_EQ(fl::valueOrNaN(s.values, prefix + n->label), 0) << prefix;
    });
    EXPECT_FALSE(has(s.worksheet, "reelt svar"));
    EXPECT_FALSE(s.stopped);
}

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
        {"R + (L ∥ C)",
         [] {
             return std::vector<CNodePtr>{R("10"), P({L("0.1"), C("100u")})};
         }},
        {"(R + L) ∥ C",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), L("0.1")}), C("100u")})};
         }},
        {"R + ((R + (L ∥ C)) ∥ R)",
         [] {
             return std::vector<CNodePtr>{R("22"),
                                          P({S({R("10"), P({L("0.2"), C("47u")})}), R("100")})};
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
        for (const char* key : {"P", "Q", "S"})
            EXPECT_EQ(fl::valueOrNaN(s.values, key), 0) << key;
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (n->id == "root")
                return;
            SCOPED_TRACE(n->label);
            EXPECT_EQ(fl::valueOrNaN(s.values, "I_" + n->label), 0);
            EXPECT_EQ(fl::valueOrNaN(s.values, "U_" + n->label), 0);
            // A part's angle is its impedance's, whatever the voltage.
            const auto& q = perVolt.quantities.at(n->label);
            if (std::abs(q.i) > 1e-9) {
                const Cx zn = q.u / q.i;
                EXPECT_NEAR(s.values.at("cosphi_" + n->label), zn.real() / std::abs(zn), 1e-9);
                EXPECT_NEAR(s.values.at("phi_" + n->label), std::abs(std::arg(zn)) * 180 / M_PI,
                            1e-7);
            }
        });
        // Nothing to draw but the impedance, and the sheet says why; no cell left unknown.
        const std::string sheet = s.worksheet;
        EXPECT_TRUE(has(sheet, "Der løber ingen strøm")) << c.name;
        for (const char* figure : {"Vektordiagram", "over én periode", "Effekttrekant"})
            EXPECT_FALSE(has(sheet, figure)) << figure;
        // 0 VA against 0 VA is no contrast to point out.
        EXPECT_FALSE(has(sheet, ", men " + v("S"))) << sheet;
        const std::size_t powers = sheet.find("Effekt i hver gren");
        ASSERT_NE(powers, std::string::npos);
        const std::string table = sheet.substr(powers, sheet.find("</table>", powers) - powers);
        EXPECT_FALSE(has(table, "—")) << table;
        // Not the refusal of a stuck working, and no "intet reelt svar"; nothing flowing is no
        // resonance either.
        EXPECT_EQ(s.worksheet.find("reelt svar"), std::string::npos);
        EXPECT_EQ(s.worksheet.find("<td>resonans</td>"), std::string::npos);
        EXPECT_FALSE(s.stopped);
    }
}
