// Typed component values and internal resistances a circuit cannot have stop the solve before
// any worksheet, naming the component; what is legitimately typed still solves.

#include "circuit/circuit_givens.h"
#include "core/quantity.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <cmath>
#include <complex>
#include <functional>

using fl::CNodePtr;

namespace {

// Builds the exact text a refusal must have, since the test compares messages with equality. The
// shown value is passed ready-made, with the prefix spaced off and a true minus sign: "-22k" typed
// becomes "−22 kΩ" here.
std::string refused(const std::string& key, const std::string& shown, const std::string& rule) {
    return "<b>" + v(key) + " = " + shown + "</b> kan ikke bruges – " + rule;
}

const std::string kResistor = "en modstand skal være større end 0 Ω.";
const std::string kCoil = "en induktans skal være større end 0 H.";
const std::string kCapacitor = "en kapacitet skal være større end 0 F.";

} // namespace

// The helpers only shorten node(): the first text is a part's value, the second a coil's or
// meter's own resistance. Labels follow from kind and position, so a case's expected key depends
// on the order in which its parts are listed.
class TypedValues : public SolveTest {
protected:
    static CNodePtr R(const char* x) { return node("R", x); }
    static CNodePtr L(const char* x, const char* own = "") { return node("L", x, own); }
    static CNodePtr C(const char* x) { return node("C", x); }
    // A meter's value text stays empty, because that field is what the meter shows. Only its
    // internal resistance is typed.
    static CNodePtr A(const char* own) { return node("A", "", own); }
    static CNodePtr V(const char* own) { return node("V", "", own); }
    // Every dc() circuit has 10 V and every ac() circuit 230 V at 50 Hz. The expected currents in
    // WhatIsAllowedStillSolves are worked out from these sources.
    static void dc(std::vector<CNodePtr> row) { use(std::move(row), "dc", {{"U", "10"}}); }
    static void ac(std::vector<CNodePtr> row) {
        use(std::move(row), "ac", {{"U", "230"}, {"f", "50"}});
    }
};

TEST_F(TypedValues, BadValuesAreRefusedByName) {
    struct Case {
        const char* name;
        // Run inside the loop rather than when the table is built: the solver reads one shared
        // current circuit, so each case must put its own in place just before solving.
        std::function<void()> setUp;
        std::string want;
    };
    const std::vector<Case> cases = {
        // Resistors, in series and parallel, DC and AC.
        {"R1 = -10 at 10 V", [] { dc({R("-10")}); }, refused("R1", "−10 Ω", kResistor)},
        {"R3 = -220 beside 47 in parallel",
         [] {
             // Resistors are counted across the group's border: 100 is R1, 47 is R2 and −220 is
             // R3, so the message must name R3.
             dc({R("100"), P({R("47"), R("-220")})});
         },
         refused("R3", "−220 Ω", kResistor)},
        {"R2 = 0 in series",
         [] {
             dc({R("10"), R("0")});
         },
         refused("R2", "0 Ω", kResistor)},
        {"R = -22k in AC parallel",
         [] {
             ac({P({R("-22k"), L("0.2")})});
         },
         refused("R1", "−22 kΩ", kResistor)},
        {"R = 0 in AC series",
         [] {
             ac({R("0"), C("10u")});
         },
         refused("R1", "0 Ω", kResistor)},
        // Coils and capacitors.
        {"L1 = -50m in series",
         [] {
             ac({R("10"), L("-50m")});
         },
         refused("L1", "−50 mH", kCoil)},
        {"L1 = 0 in parallel",
         [] {
             ac({P({R("10"), L("0")})});
         },
         refused("L1", "0 H", kCoil)},
        {"C1 = -20u in parallel",
         [] {
             // The typed "u" comes back as "µ" in the message.
             ac({P({R("10"), C("-20u")})});
         },
         refused("C1", "−20 µF", kCapacitor)},
        {"C1 = 0 in series",
         [] {
             ac({R("10"), C("0")});
         },
         refused("C1", "0 F", kCapacitor)},
        {"coil's own resistance negative",
         [] {
             // The coil's 0.1 H is fine, so the key must be R_L1 for the own resistance and not L1
             // for the coil itself.
             ac({R("10"), L("0.1", "-5")});
         },
         refused("R_L1", "−5 Ω",
                 "spolens egen modstand kan ikke være negativ. Lad feltet stå tomt for en ideel "
                 "spole.")},
        // Meter internal resistances, in series and parallel.
        {"ammeter of 0 Ω in series",
         [] {
             // Zero is refused for a meter although a coil's own resistance may be 0. An ideal
             // meter is given by an empty field instead.
             dc({R("10"), A("0")});
         },
         refused("R_A1", "0 Ω",
                 "amperemeterets indre modstand skal være større end 0 Ω. Lad feltet stå tomt for "
                 "et ideelt amperemeter.")},
        {"voltmeter of -1 MΩ in parallel",
         [] {
             dc({P({R("10"), V("-1M")})});
         },
         refused("R_V1", "−1 MΩ",
                 "voltmeterets indre modstand skal være større end 0 Ω. Lad feltet stå tomt for "
                 "et ideelt voltmeter.")},
        // A group's total resistance in DC.
        {"group total resistance negative",
         [] {
             dc({R("10"), P({R(""), R("20")})});
             // Set after dc(), since byLabel() looks in the circuit that dc() has just put in
             // place. Taken at face value, −5 Ω beside 20 Ω would give the searched resistor 1 /
             // (−1/5 − 1/20) = −4 Ω.
             byLabel("A")->givenR = "-5";
         },
         refused("R_A", "−5 Ω", "en samlet modstand skal være større end 0 Ω.")},
        // Every problem is named, in walk order.
        {"two at once",
         [] {
             // The 47 Ω between the two bad values is passed over, and the two refusals are joined
             // by a line break in the order R1, R3.
             dc({R("-1"), P({R("47"), R("0")})});
         },
         refused("R1", "−1 Ω", kResistor) + "<br>" + refused("R3", "0 Ω", kResistor)},
        // Texts that give no finite number name their component too.
        {"unreadable resistor",
         [] {
             // The readable neighbours on both sides show that only the part at fault is named.
             dc({R("10"), R("abc"), R("20")});
         },
         "Jeg kan ikke læse: modstand R2. " + kHowToWrite},
        {"nan", [] { dc({R("nan")}); }, "Jeg kan ikke læse: modstand R1. " + kHowToWrite},
        {"inf",
         [] {
             // Infinity is not below 0, so the range rule alone would let it through. It has to be
             // stopped as a text that gives no finite number.
             ac({R("10"), L("inf")});
         },
         "Jeg kan ikke læse: induktans L1. " + kHowToWrite},
        {"overflowing number",
         [] {
             // 1e999 is well formed but beyond the largest double, about 1.8e308, so it counts as
             // unreadable and not as out of range.
             ac({P({R("10"), C("1e999")})});
         },
         "Jeg kan ikke læse: kapacitet C1. " + kHowToWrite},
        {"division by zero", [] { dc({R("1/0")}); },
         "Jeg kan ikke læse: modstand R1. " + kHowToWrite},
        {"unreadable own resistance",
         [] {
             ac({R("10"), L("0.1", "x")});
         },
         "Jeg kan ikke læse: egen modstand i spole L1. " + kHowToWrite},
        {"unreadable ammeter resistance",
         [] {
             dc({R("10"), A("ohm")});
         },
         "Jeg kan ikke læse: indre modstand i amperemeter A1. " + kHowToWrite},
        {"infinite voltmeter resistance",
         [] {
             dc({P({R("10"), V("inf")})});
         },
         "Jeg kan ikke læse: indre modstand i voltmeter V1. " + kHowToWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Kept so that the check after the solve can tell that a refusal leaves the very same tree
        // object in place, not an equal copy.
        const CNodePtr before = root();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        // Equality, not a search: a second problem reported by mistake would fail the case too.
        EXPECT_EQ(s.message, c.want);
        EXPECT_TRUE(s.worksheet.empty());
        EXPECT_TRUE(s.values.empty());
        EXPECT_EQ(root(), before);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
    }
}

TEST_F(TypedValues, WhatIsAllowedStillSolves) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* key;
        double want;
    };
    const std::vector<Case> cases = {
        // 10 V over 10 Ω and 40 Ω: 0,2 A.
        {"ideal meters, empty and ?",
         [] {
             // An ideal ammeter adds nothing in series and an ideal voltmeter draws nothing beside
             // the 40 Ω, so I = 10 / (10 + 40) = 0.2 A. An empty text and "?" must both be taken
             // this way.
             dc({R("10"), A(""), P({R("40"), V("?")})});
         },
         "I", 0.2},
        {"a meter's internal resistance",
         [] {
             // The ammeter's 40 Ω now counts as a resistor in series, which gives the same 10 / 50
             // = 0.2 A.
             dc({R("10"), A("40")});
         },
         "I", 0.2},
        {"a reference",
         [] {
             // R2 takes over the value of R1, so 25 + 25 = 50 Ω.
             dc({R("25"), R("=R1")});
         },
         "I", 0.2},
        {"a searched resistor",
         [] {
             dc({R("10"), R("")});
             // With the current given, the empty field is an unknown and not an error: R2 = 10 /
             // 0.2 − 10 = 40 Ω.
             fl::currentCircuit().src["I"] = "0.2";
         },
         "R2", 40},
        // An own resistance of 0 is an ideal winding: 230 V over R = 10 Ω and X_L = 10 Ω.
        {"own resistance 0",
         [] {
             // L is about 0.0318 H, so |Z| = √(10² + 10²) = √200 Ω. The value is passed with all
             // its digits because a rounded text would miss the tolerance below.
             ac({R("10"), L(exact(10 / (2 * M_PI * 50)).c_str(), "0")});
         },
         "I", 230 / std::sqrt(200.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        // Stops here if a case is refused, because at() below would throw on a missing key. The
        // cases after it are then not run.
        ASSERT_EQ(s.message, "");
        // The tolerance is relative, so each wanted value must be above 0.
        EXPECT_NEAR(s.values.at(c.key), c.want, 1e-9 * c.want);
    }
}

// Values typed as the drawing prints them: number, blank or not, prefix, and the unit of the
// field. A unit of another quantity is refused with how to write the value. Cross-checked by
// hand with std::complex.
TEST_F(TypedValues, ReadAsTheDrawingPrintsThem) {
    using Z = std::complex<double>;
    const double w = 2 * M_PI * 50;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        double current; // the source current; NaN where the values are refused
        std::string refusal;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases = {
        {"µF and mH with blanks and without",
         [] {
             // The reactances nearly cancel, 31.416 − 31.831 = −0.415 Ω, so |Z| is almost exactly
             // 4700 Ω. A prefix read wrongly on either part would upset that balance.
             use({node("R", "4,7 kΩ"), node("L", "100mH"), node("C", "100 µF")}, "ac",
                 {{"U", "230 V"}, {"f", "50 Hz"}});
         },
         230 / std::abs(Z(4700, w * 0.1 - 1 / (w * 100e-6))), ""},
        {"units in any case, ohm as a word, K for kilo",
         [] {
             // The resistance is 4710 Ω because the coil's own "10 ohm" is added to 4,7 kΩ.
             use({node("R", "4,7 KΩ"), node("L", "100 mh", "10 ohm"), node("C", "100uF")}, "ac",
                 {{"U", "230 v"}, {"f", "50hz"}});
         },
         230 / std::abs(Z(4710, w * 0.1 - 1 / (w * 100e-6))), ""},
        {"dc with the units written",
         [] {
             // 100 Ω and 0,1 kΩ make 200 Ω, so 10 / 200 = 0.05 A.
             use({node("R", "100 Ω"), node("R", "0,1 kΩ")}, "dc", {{"U", "10 V"}});
         },
         0.05, ""},
        {"a resistor in volts",
         [] {
             use({node("R", "230 V")}, "dc", {{"U", "10 V"}});
         },
         nan, "Jeg kan ikke læse: modstand R1. " + kHowToWrite},
        {"a capacitor in henry",
         [] {
             // The prefix is valid for a capacitor, only the unit is not, so the unit itself has
             // to be checked.
             use({node("R", "10"), node("C", "100 µH")}, "ac", {{"U", "230"}, {"f", "50"}});
         },
         nan, "Jeg kan ikke læse: kapacitet C1. " + kHowToWrite},
        {"a source voltage in amperes",
         [] {
             // The source has no component label, so the message names the quantity instead.
             use({node("R", "10")}, "dc", {{"U", "10 A"}});
         },
         nan, "Jeg kan ikke læse: kildespænding. " + kHowToWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        EXPECT_EQ(s.message, c.refusal);
        // NaN marks the refused cases, for which the message is all there is to check.
        if (std::isfinite(c.current)) {
            ASSERT_TRUE(s.values.count("I"));
            EXPECT_NEAR(s.values.at("I"), c.current, 1e-9 * c.current);
        }
    }
}

TEST_F(TypedValues, EachFieldIsJudgedOnItsOwn) {
    // One fault in each part: R1 in its value, L1 in its own resistance, A1 in its internal
    // resistance. The calls below ask about one field at a time, and an empty answer means no
    // problem.
    ac({R("-1"), L("0.1", "-2"), A("0")});
    // The value of a resistor, a coil's own resistance and a meter's internal resistance; no
    // other field of those nodes.
    EXPECT_NE(fl::typedRangeProblem(byLabel("R1"), "v", true), "");
    EXPECT_EQ(fl::typedRangeProblem(byLabel("R1"), "r", true), "");
    EXPECT_EQ(fl::typedRangeProblem(byLabel("L1"), "v", true), "");
    EXPECT_NE(fl::typedRangeProblem(byLabel("L1"), "r", true), "");
    // In DC a coil's own-resistance text is not read.
    EXPECT_EQ(fl::typedRangeProblem(byLabel("L1"), "r", false), "");
    EXPECT_NE(fl::typedRangeProblem(byLabel("A1"), "r", true), "");
    // A meter's value is what it shows, not a resistance.
    byLabel("A1")->value = "-2";
    // The −2 just written is a reading, which may be negative, so it is no problem in this field.
    EXPECT_EQ(fl::typedRangeProblem(byLabel("A1"), "v", true), "");
    // The whole walk finds R1's value, L1's own resistance and A1's internal resistance. The
    // ammeter's reading of −2 must not make it four.
    EXPECT_EQ(fl::typedRangeProblems(root(), true).size(), 3u);
}
