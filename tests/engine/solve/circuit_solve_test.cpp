// The solve driver's ways beyond the plain case: the working circuit and the description hook
// restored when an exception passes, the retry with a lossy coil, the auxiliary voltage when
// only the impedance is given, the impedance check, and a second solution.

#include "circuit/circuit_store.h"
#include "circuit/circuit_walks.h"
#include "core/quantity.h"
#include "core/step_eval.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <functional>
#include <stdexcept>

using fl::CNodePtr;

namespace {

bool hasStep(const fl::CircuitSolution& s, const std::string& title) {
    for (const auto& st : s.steps)
        if (st.title == title)
            return true;
    return false;
}

// The note the step evaluation writes for a key under the hook now installed.
std::string noteNow() {
    std::map<std::string, double> values;
    return fl::stepEvalText("x", "2", values, "", nullptr).html;
}

} // namespace

class CircuitSolve : public SolveTest {
protected:
    void TearDown() override {
        fl::setSolveProbe(nullptr);
        SolveTest::TearDown();
    }
    static CNodePtr R(const char* x) { return node("R", x); }
    static CNodePtr L(const char* x, const char* own = "") { return node("L", x, own); }
    static CNodePtr C(const char* x) { return node("C", x); }
};

TEST_F(CircuitSolve, AnExceptionDuringTheSolveRestoresTreeAndHook) {
    use({node("A", "", ""), R("10"), P({R("20"), node("V", "", "")})}, "dc", {{"U", "10"}});
    const CNodePtr full = root();
    bool replacedInside = false;
    fl::setSolveProbe([&] {
        replacedInside = fl::currentCircuit().rootReplaced && root() != full;
        fl::saveCurrentCircuit(); // must not store the simplified tree
        throw std::runtime_error("probe");
    });
    const fl::StepNoteScope outer([](const std::string&) { return std::string("ydre note"); });
    EXPECT_THROW(fl::solveCurrentCircuit(), std::runtime_error);
    EXPECT_TRUE(replacedInside);
    EXPECT_EQ(root(), full);
    EXPECT_FALSE(fl::currentCircuit().rootReplaced);
    EXPECT_EQ(store().get("kreds", fl::JsonValue("ingen")).kind, fl::JsonValue::String);
    EXPECT_TRUE(has(noteNow(), "ydre note"));
    // The same circuit solves once the probe is gone.
    fl::setSolveProbe(nullptr);
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    EXPECT_EQ(s.message, "");
    EXPECT_DOUBLE_EQ(s.values.at("I_A1"), 1.0 / 3);
    EXPECT_TRUE(has(noteNow(), "ydre note"));
}

TEST_F(CircuitSolve, DescriptionsAreWrittenOnlyDuringTheSolve) {
    use({R("10"), R("20")}, "dc", {{"U", "30"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    bool described = false;
    for (const auto& st : s.steps)
        described = described || has(st.body, "<td class=\"n\">" + fl::describeQuantity("I"));
    EXPECT_FALSE(fl::describeQuantity("I").empty());
    EXPECT_TRUE(described);
    EXPECT_FALSE(has(noteNow(), fl::describeQuantity("I")));
}

TEST_F(CircuitSolve, OneIdealCoilWhoseCopperLossExplainsTheNumbers) {
    // R1 = 20 Ω, L1 = 0.1 H with 8 Ω in its winding, 230 V 50 Hz: the task gives the current
    // but calls the coil ideal. An ammeter in the supply line shows the tree comes back.
    const double x = 2 * M_PI * 50 * 0.1;
    const double current = 230 / std::hypot(28, x);
    use({node("A", "", ""), R("20"), L("0.1")}, "ac",
        {{"U", "230"}, {"f", "50"}, {"I", exact(current)}});
    const CNodePtr full = root();
    const CNodePtr coil = byLabel("L1");
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_TRUE(s.mismatches.empty());
    EXPECT_NEAR(s.values.at("R_L1"), 8, 1e-6);
    EXPECT_NEAR(s.values.at("I_A1"), current, 1e-9);
    EXPECT_TRUE(has(s.worksheet, "<b>Bemærk:</b> " + v("L1") +
                                     " kan ikke være en ideel spole. Med de opgivne tal går det "
                                     "kun op, hvis spolen også har en ohmsk modstand (tab i "
                                     "kobbertråden). Programmet har derfor selv fundet spolens "
                                     "egen modstand: <b>" +
                                     v("R_L1") +
                                     " = 8 Ω</b>. Skulle spolen være ideel, er "
                                     "nogle af de opgivne tal forkerte."));
    EXPECT_FALSE(has(s.worksheet, "msg bad"));
    EXPECT_EQ(coil->ownR, "");
    EXPECT_EQ(root(), full);
    EXPECT_FALSE(fl::currentCircuit().rootReplaced);
}

TEST_F(CircuitSolve, ARetryThatDoesNotFitLeavesTheBadNote) {
    // More current than the reactance lets through even with no resistance in the coil.
    use({node("A", "", ""), R("20"), L("0.1")}, "ac", {{"U", "230"}, {"f", "50"}, {"I", "9"}});
    const CNodePtr full = root();
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_FALSE(s.mismatches.empty());
    EXPECT_TRUE(has(s.worksheet, "<div class=\"msg bad\"><b>De opgivne tal passer ikke "
                                 "sammen</b> – se under Kontrol nederst. Programmet prøvede også "
                                 "at give " +
                                     v("L1") +
                                     " en ukendt egen modstand, men det gik heller ikke op – "
                                     "tjek tallene.</div>"));
    EXPECT_EQ(byLabel("L1")->ownR, "");
    EXPECT_EQ(root(), full);
    EXPECT_FALSE(fl::currentCircuit().rootReplaced);
    EXPECT_TRUE(s.values.count("I_A1"));
}

TEST_F(CircuitSolve, TwoIdealCoilsAreNotRetried) {
    use({R("10"), L("0.1"), L("0.05")}, "ac", {{"U", "230"}, {"f", "50"}, {"I", "2"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_FALSE(s.mismatches.empty());
    EXPECT_TRUE(has(s.worksheet, "<b>De opgivne tal passer ikke sammen</b> – se under Kontrol "
                                 "nederst. Har en af spolerne en egen (ohmsk) modstand? Skriv "
                                 "<b>?</b> i \"Egen R\" ved den spole, så finder programmet "
                                 "den.</div>"));
    EXPECT_FALSE(has(s.worksheet, "kan ikke være en ideel spole"));
    EXPECT_EQ(byLabel("L1")->ownR, "");
    EXPECT_EQ(byLabel("L2")->ownR, "");
}

TEST_F(CircuitSolve, ContradictingNumbersInDcHaveNoCoilTail) {
    use({R("10"), R("20")}, "dc", {{"U", "30"}, {"I", "2"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_FALSE(s.mismatches.empty());
    EXPECT_TRUE(has(s.worksheet, "<div class=\"msg bad\"><b>De opgivne tal passer ikke "
                                 "sammen</b> – se under Kontrol nederst.</div>"));
}

TEST_F(CircuitSolve, OnlyTheImpedanceGivenWorksWithAnAuxiliaryVoltage) {
    // R1 searched in R1 + (R2 ∥ L1) from the total impedance alone.
    const double xl = 2 * M_PI * 50 * 0.2;
    const std::complex<double> zp = 1.0 / (1.0 / 60.0 + 1.0 / std::complex<double>(0, xl));
    const double z = std::abs(15.0 + zp);
    use({R(""), P({R("60"), L("0.2")})}, "ac", {{"f", "50"}, {"Z", exact(z)}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_NEAR(s.values.at("R1"), 15, 1e-6);
    EXPECT_TRUE(hasStep(s, "U og I er ikke opgivet"));
    EXPECT_EQ(s.missing, (std::vector<std::string>{"I", "U"}));
    EXPECT_TRUE(s.mismatches.empty());
    EXPECT_TRUE(has(s.worksheet, "Impedanser og vinkler afhænger ikke af spændingen, så "
                                 "komponenten kan findes ud fra " +
                                     v("Z") + " alene. Skriv også " + v("U") + " (eller " + v("I") +
                                     "), hvis du skal bruge strømme, spændinger og effekter."));
}

TEST_F(CircuitSolve, TheGivenImpedanceIsChecked) {
    // R1 = 30 Ω and a capacitor of 40 Ω at 50 Hz: 50 Ω.
    const std::string c1 = exact(1 / (2 * M_PI * 50 * 40) * 1e6) + "u";
    struct Case {
        const char* z;
        bool near, far;
    };
    for (const Case& c :
         {Case{"50.00000001", false, false}, Case{"50.2", true, false}, Case{"60", false, true}}) {
        SCOPED_TRACE(c.z);
        use({R("30"), C(c1.c_str())}, "ac", {{"U", "230"}, {"f", "50"}, {"Z", c.z}});
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        EXPECT_EQ(!s.mismatches.empty(), c.far);
        if (c.far) {
            bool onZ = false;
            for (const auto& m : s.mismatches)
                onZ =
                    onZ || (m.step.key == "Z" && m.held == 60 && std::abs(m.computed - 50) < 1e-9);
            EXPECT_TRUE(onZ);
            EXPECT_TRUE(has(s.worksheet, "msg bad"));
        } else {
            EXPECT_FALSE(has(s.worksheet, "msg bad"));
        }
    }
}

TEST_F(CircuitSolve, ASecondSolutionIsNamed) {
    // A capacitor found from the current in series with R and L: the reactance may lie on
    // either side of the coil's.
    const double xl = 2 * M_PI * 50 * 0.2, xc = 1 / (2 * M_PI * 50 * 100e-6);
    const double current = 230 / std::hypot(30, xl - xc);
    use({R("30"), L("0.2"), C("")}, "ac", {{"U", "230"}, {"f", "50"}, {"I", exact(current)}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_TRUE(s.mismatches.empty());
    const double other = 1 / (2 * M_PI * 50 * (2 * xl - xc));
    const double found = s.values.at("C1");
    EXPECT_TRUE(std::abs(found - 100e-6) < 1e-12 || std::abs(found - other) < 1e-12) << found;
    EXPECT_TRUE(has(s.worksheet, "<b>Bemærk:</b> der findes også en anden løsning, som passer "
                                 "lige så godt med de opgivne tal: " +
                                     v("C1") + " = "))
        << s.worksheet;
}

TEST_F(CircuitSolve, AStoppedSolveAsksForBetterNumbersNotForGivenOnes) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        // 230 V over R1 = 10 Ω alone draws 23 A, more than the 10 A given for the whole
        // parallel circuit: no real current is left for the coil.
        {"U and I given",
         [] {
             use({P({R("10"), L("0.1")})}, "ac", {{"U", "230"}, {"f", "50"}, {"I", "10"}});
         }},
        // A negative power in R1 gives no real current; typing U or I would not help.
        {"a negative power",
         [] {
             use({R("10"), R("20")}, "dc", {});
             byLabel("R1")->givenP = "-5";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        ASSERT_TRUE(s.stopped);
        ASSERT_FALSE(s.missing.empty());
        EXPECT_TRUE(has(s.worksheet, "Udregningen stoppede, fordi tallene ikke giver et reelt "
                                     "svar."));
        EXPECT_TRUE(has(s.worksheet, "De kom ikke med, fordi udregningen stoppede – ret de "
                                     "indtastede tal, så de giver et reelt svar."));
        EXPECT_FALSE(has(s.worksheet, "Skriv kildespændingen"));
        EXPECT_FALSE(has(s.worksheet, "Udfyld flere kendte værdier"));
    }
}
