// Givens that no positive part can meet are refused on both kinds of circuit, naming the given
// and the span the circuit can reach; the limits are checked against a nodal analysis of the
// same circuit with the unknown part all but shorted and all but open.

#include "core/number_format.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <functional>

using fl::CNodePtr;

namespace {

// Messages are compared whole, so the trailing space here and the leading space in kCheck are part
// of the expected text.
const std::string kNoFit =
    "Programmet kunne ikke finde værdier, der passer med alle de opgivne tal. ";
const std::string kCheck =
    " Tjek at tallene er skrevet rigtigt, og at de hører til de rigtige komponenter.";

// A whole-circuit quantity of the nodal analysis at the source voltage u.
double wholeQuantity(const Nodal& nodal, const std::string& key, double u) {
    // The empty key holds the whole circuit's current as a complex number; only its size is used
    // below.
    const Cx i = nodal.quantities.at("").i;
    if (key == "I")
        return std::abs(i);
    // Voltage times current size is the active power only while the two are in phase, which holds
    // for the DC cases that ask for P_tot.
    if (key == "P_tot")
        return u * std::abs(i);
    // Every other key ends up here, so a misspelt key would be worked out as an impedance.
    return u / std::abs(i); // R_tot, Z
}

// One end of the span a message states, paired with the extreme value of the unknown part that
// leads to it.
struct Limit {
    const char* unknown; // the unknown part's value: all but shorted or all but open
    const char* key;
    const char* unit;
    const char* shown; // as the message writes it
};

struct ReachCase {
    const char* name;
    const char* mode;
    // A function rather than a finished list, because the same circuit is built anew for the solve
    // and for each limit.
    std::function<std::vector<CNodePtr>(const char* unknown)> parts; // "" for the solve
    std::map<std::string, std::string> src;
    std::string want;
    std::vector<Limit> limits;
};

} // namespace

class UnreachableGivens : public SolveTest {
protected:
    static CNodePtr R(const char* x) { return node("R", x); }
    static CNodePtr L(const char* x) { return node("L", x); }
};

TEST_F(UnreachableGivens, ImpossibleGivensAreRefusedWithTheirReason) {
    const std::vector<ReachCase> cases = {
        {"DC: total power below what any R3 leaves",
         "dc",
         [](const char* r3) {
             // R3 near 0 leaves 2 + 12 ∥ 4 = 5 Ω, and 24² / 5 = 115,2 W; R3 open leaves 2 + 12 =
             // 14 Ω and 41,143 W. The given 4 W needs 576 / 4 = 144 Ω, above that span.
             return std::vector<CNodePtr>{R("2"), P({R("12"), S({R(r3), R("4")})})};
         },
         {{"U", "24"}, {"P", "4"}},
         kNoFit + "<b>" + v("P_tot") + " = 4 W</b> kan ikke nås i dette kredsløb: uanset hvad " +
             v("R3") + " er, kan " + v("P_tot") +
             " kun blive mellem 41,143 W og 115,2 W. Det kræver " + v("R_tot") + " = 144 Ω, men " +
             v("R_tot") + " kan kun blive mellem 5 Ω og 14 Ω." + kCheck,
         {{"1e12", "P_tot", "W", "41,143 W"},
          {"1e-9", "P_tot", "W", "115,2 W"},
          {"1e-9", "R_tot", "Ω", "5 Ω"},
          {"1e12", "R_tot", "Ω", "14 Ω"}}},
        {"DC: total power above what any R3 gives",
         "dc",
         [](const char* r3) {
             // The same circuit missed from the other side: 576 / 200 = 2,88 Ω lies below the 5 Ω
             // minimum.
             return std::vector<CNodePtr>{R("2"), P({R("12"), S({R(r3), R("4")})})};
         },
         {{"U", "24"}, {"P", "200"}},
         kNoFit + "<b>" + v("P_tot") + " = 200 W</b> kan ikke nås i dette kredsløb: uanset hvad " +
             v("R3") + " er, kan " + v("P_tot") +
             " kun blive mellem 41,143 W og 115,2 W. Det kræver " + v("R_tot") + " = 2,88 Ω, men " +
             v("R_tot") + " kan kun blive mellem 5 Ω og 14 Ω." + kCheck,
         {{"1e12", "P_tot", "W", "41,143 W"}, {"1e-9", "R_tot", "Ω", "5 Ω"}}},
        {"DC: a current the series resistor alone forbids",
         "dc",
         [](const char* r1) {
             // With R1 near 0 the 10 Ω remain, so at most 24 / 10 = 2,4 A flows. A growing R1
             // takes the current towards 0, so the message states one bound only.
             return std::vector<CNodePtr>{R(r1), R("10")};
         },
         {{"U", "24"}, {"I", "5"}},
         kNoFit + "<b>" + v("I") + " = 5 A</b> kan ikke nås i dette kredsløb: uanset hvad " +
             v("R1") + " er, kan " + v("I") + " højst blive 2,4 A. Det kræver " + v("R_tot") +
             " = 4,8 Ω, men " + v("R_tot") + " kan ikke blive under 10 Ω." + kCheck,
         {{"1e-9", "I", "A", "2,4 A"}, {"1e-9", "R_tot", "Ω", "10 Ω"}}},
        {"AC series: the coil alone holds the current down",
         "ac",
         [](const char* r1) {
             // The coil has 2π · 50 · 0,1 = 31,416 Ω, which no R1 can lower: 230 / 31,416 = 7,3211
             // A is the most.
             return std::vector<CNodePtr>{R(r1), L("0.1")};
         },
         {{"U", "230"}, {"f", "50"}, {"I", "100"}},
         kNoFit + "<b>" + v("I") + " = 100 A</b> kan ikke nås i dette kredsløb: uanset hvad " +
             v("R1") + " er, kan " + v("I") + " højst blive 7,3211 A. Det kræver " + v("Z") +
             " = 2,3 Ω, men " + v("Z") + " kan ikke blive under 31,416 Ω." + kCheck,
         {{"1e-9", "I", "A", "7,3211 A"}, {"1e-9", "Z", "Ω", "31,416 Ω"}}},
        {"AC parallel: the resistor alone draws more",
         "ac",
         [](const char* l1) {
             return std::vector<CNodePtr>{P({R("100"), L(l1)})};
         },
         {{"U", "230"}, {"f", "50"}, {"I", "1"}},
         kNoFit + "<b>" + v("I") + " = 1 A</b> kan ikke nås i dette kredsløb: uanset hvad " +
             v("L1") + " er, kan " + v("I") + " ikke blive under 2,3 A. Det kræver " + v("Z") +
             " = 230 Ω, men " + v("Z") + " kan højst blive 100 Ω." + kCheck,
         {{"1e12", "I", "A", "2,3 A"}, {"1e12", "Z", "Ω", "100 Ω"}}},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The solve takes no arguments and works on the circuit set here; the blank value marks
        // the unknown part.
        use(c.parts(""), c.mode, c.src);
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        EXPECT_EQ(s.message, c.want);
        // A refusal must not leave a partial sheet or values behind the message.
        EXPECT_TRUE(s.worksheet.empty());
        EXPECT_TRUE(s.values.empty());
        const double u = typedNumber(c.src.at("U"));
        const auto f = c.src.find("f");
        for (const Limit& limit : c.limits) {
            SCOPED_TRACE(std::string(limit.key) + " at " + limit.unknown);
            // This replaces the circuit that was solved, so the solution is checked first. The
            // impossible given is still in src, but the analysis receives only the voltage and
            // frequency.
            use(c.parts(limit.unknown), c.mode, c.src);
            const Nodal nodal(root(), u, f == c.src.end() ? 0 : typedNumber(f->second),
                              std::string(c.mode) == "ac");
            // Comparing formatted text absorbs the small error from using 1e-9 and 1e12 instead of
            // a true short and a true break.
            EXPECT_EQ(fl::fmtValUnit(wholeQuantity(nodal, limit.key, u), limit.unit), limit.shown);
        }
    }
}

TEST_F(UnreachableGivens, GivensWithinReachAreWorkedOutAsBefore) {
    // 2 + 12 ∥ (R3 + 4) at 24 V and 64 W: R_tot = 9 Ω, so 12 ∥ (R3 + 4) = 7 Ω and R3 = 12,8 Ω.
    use({R("2"), P({R("12"), S({R(""), R("4")})})}, "dc", {{"U", "24"}, {"P", "64"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    // Stops the test on a refusal, since at("R3") below throws when the key is missing.
    ASSERT_EQ(s.message, "");
    const double r3 = s.values.at("R3");
    EXPECT_TRUE(close(r3, 12.8));
    // The found R3 goes back in as a typed value and P is left out, so the 64 W below comes from
    // the resistors alone.
    use({R("2"), P({R("12"), S({R(exact(r3).c_str()), R("4")})})}, "dc", {{"U", "24"}});
    const Nodal nodal(root(), 24, 0, false);
    EXPECT_TRUE(close(24 * std::abs(nodal.quantities.at("").i.real()), 64));
}
