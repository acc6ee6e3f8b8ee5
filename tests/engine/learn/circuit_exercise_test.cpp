/*
 * Tests the circuit exercises from two sides. Circuits drawn by the kind tables are solved and
 * compared with formulas worked out by hand, and finished exercises are checked for answer, unit,
 * givens and Danish wording. The formulas pick components by their place in the tree, so they and
 * the generators have to agree on layout. A probe callback lets a test copy or spoil the circuit
 * an exercise is built from. The random generator is seeded in the tests that draw, because
 * several of them count on certain outcomes turning up within a fixed number of draws.
 */
#include "learn/circuit_exercise.h"

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/random_values.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_keys.h"
#include "core/json.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "learn/circuit_kinds.h"
#include "learn/exercise_fixture.h"
#include "solve/circuit_solve.h"

namespace {

// Angular frequency, about 314.16 rad/s. It must match the source frequency "50" used in the
// tests; a solve at another frequency would disagree with the AC forms below.
constexpr double w = 2 * std::numbers::pi * 50;
using Cx = std::complex<double>;

double num(const std::string& text) {
    return fl::parseNumber(text);
}
double num(const fl::CNodePtr& node) {
    return num(node->value);
}

// Every asked quantity of a generated circuit, computed from its node texts by the closed form
// of its kind (mixed AC with complex impedances).
std::map<std::string, double> closedForms(const std::string& title, const fl::Circuit& c) {
    // Components are found by position, so reordering the children in a generator breaks these
    // forms. In "R, L og C i serie" the order is R, L, C; in the two mixed kinds kids[0] is in
    // series with the parallel group kids[1]; in the pure parallel kinds kids[0] is the group
    // itself.
    const auto& kids = c.root->children;
    const double u = num(c.src.at("U"));
    // A title matched by no branch returns an empty map. The size check in
    // EveryKindSolvesToItsClosedForms then fails, so a new kind needs a branch here with one entry
    // for each key it asks.
    std::map<std::string, double> v;
    if (title == "Serieforbindelse") {
        double sum = 0;
        for (const auto& r : kids)
            sum += num(r);
        v["R_tot"] = sum;
        v["I"] = u / sum;
        v["U_R2"] = v["I"] * num(kids[1]);
        v["P_tot"] = u * v["I"];
    } else if (title == "Parallelforbindelse") {
        // Conductances add in parallel: 100 and 300 ohm give g = 1/100 + 1/300 = 1/75, so R_tot is
        // 75 ohm.
        double g = 0;
        for (const auto& r : kids[0]->children)
            g += 1 / num(r);
        v["R_tot"] = 1 / g;
        v["I"] = u * g;
        v["I_R2"] = u / num(kids[0]->children[1]);
    } else if (title == "Blandet forbindelse") {
        const double r1 = num(kids[0]);
        const double r3 = num(kids[1]->children[1]);
        // The group is reduced to one resistance first, and its voltage U_A then gives the branch
        // current. With R1 = 40, R2 = 30, R3 = 60 and U = 12: rp = 20, I = 0.2, U_A = 4, I_R3 =
        // 0.067 and P_R1 = 1.6.
        const double rp = 1 / (1 / num(kids[1]->children[0]) + 1 / r3);
        v["I"] = u / (r1 + rp);
        v["U_A"] = v["I"] * rp;
        v["I_R3"] = v["U_A"] / r3;
        v["P_R1"] = v["I"] * v["I"] * r1;
    } else if (title == "Find den ukendte modstand") {
        v["R2"] = u / num(c.src.at("I")) - num(kids[0]);
    } else if (title == "R, L og C i serie") {
        const double r = num(kids[0]);
        const double xc = 1 / (w * num(kids[2]));
        // The two reactances oppose each other, so their difference goes into the impedance. hypot
        // drops its sign, which means cosphi does not tell an inductive circuit from a capacitive
        // one.
        const double z = std::hypot(r, w * num(kids[1]) - xc);
        v["Z"] = z;
        v["I"] = u / z;
        v["cosphi"] = r / z;
        v["U_C1"] = v["I"] * xc;
    } else if (title == "Spole med tab i serie med en modstand") {
        const double r = num(kids[0]);
        const double own = num(kids[1]->ownR);
        const double xl = w * num(kids[1]);
        v["I"] = u / std::hypot(r + own, xl);
        v["U_L1"] = v["I"] * std::hypot(own, xl);
        v["P"] = v["I"] * v["I"] * (r + own);
    } else if (title == "R, L og C i parallel") {
        const auto& p = kids[0]->children;
        const double r = num(p[0]);
        const double bl = 1 / (w * num(p[1]));
        // All branches share the voltage, so currents are added as components: u/r in phase, and
        // the difference of coil and capacitor current at right angles to it. cosphi is then the
        // in-phase part divided by the total.
        v["I"] = u * std::hypot(1 / r, bl - w * num(p[2]));
        v["cosphi"] = u / r / v["I"];
        v["I_L1"] = u * bl;
    } else if (title == "Kompensering") {
        const auto& p = kids[0]->children;
        // Active power is U²/R, and the reactive power left over must be tan φ times that. U²
        // cancels, leaving ωC = 1/(ωL) - tan φ / R. With R = 100 ohm and ωL = 100 ohm: 0.01 -
        // 0.00484 = 0.00516 S, so C is about 16.4 µF. Subtracting the tan φ term picks the smaller
        // capacitor, the one that keeps the circuit inductive.
        v["C1"] = (1 / (w * num(p[1])) - std::tan(std::acos(0.9)) / num(p[0])) / w;
    } else if (title == "Blandet vekselstrømskreds") {
        const auto& p = kids[1]->children;
        // The coil branch has resistance and reactance in series, so the parallel group needs
        // complex arithmetic; adding squared branch currents as in the pure parallel kind would be
        // wrong here.
        const Cx coil(num(p[0]->ownR), w * num(p[0]));
        const Cx cap(0, -1 / (w * num(p[1])));
        const Cx zp = coil * cap / (coil + cap);
        const Cx z = num(kids[0]) + zp;
        v["I"] = u / std::abs(z);
        v["U_A"] = v["I"] * std::abs(zp);
        v["cosphi"] = z.real() / std::abs(z);
    }
    return v;
}

// Fixture that can turn the current circuit and the whole store into text, so a test compares them
// before and after with a plain string match.
class CircuitExerciseTest : public ExerciseTest {
protected:
    // The user's own circuit: AC, a source field typed, a group and a selection.
    static void useUserCircuit() {
        fl::Circuit c = circuitOf(
            {leaf("R", "n1"), group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")})}, "ac");
        c.root->children[0]->value = "47";
        c.src["U"] = "400";
        c.sel = "n3";
        fl::setCurrentCircuit(c);
        // Gives the store an entry of its own, so that an exercise which emptied or rewrote it
        // would show in storeText().
        store().set("ov_stats", fl::parseJsonOrThrow("{\"t\":{}}"));
    }
    static std::string circuitText() {
        const fl::Circuit& c = fl::currentCircuit();
        // Mode and selection are appended so that a change in either shows up whatever the JSON
        // holds.
        return fl::circuitToJson(c).dump() + "|" + c.mode + "|" + c.sel;
    }
    static std::string storeText() {
        std::string out;
        for (const std::string& key : store().keys())
            out += key + "=" + store().get(key, fl::JsonValue()).dump() + "\n";
        return out;
    }
    // The asked key of an exercise, from the wording in its question.
    static std::string askedKey(const fl::Exercise& ex, const std::string& kind) {
        // The closing tag is part of the search, so a wording that merely begins another one does
        // not match. Two asks of one kind must not share a wording, since the first match wins. An
        // empty result means the question fits no row.
        for (const auto& row : fl::circuitExerciseKinds(kind))
            if (row.title == ex.title)
                for (const auto& [key, wording] : row.asks)
                    if (fl::contains(ex.questionHtml, "Find <b>" + wording + "</b>"))
                        return key;
        return "";
    }
};

} // namespace

// Takes circuits straight from the tables, without the exercise around them, and checks the solver
// against the closed forms.
TEST_F(CircuitExerciseTest, EveryKindSolvesToItsClosedForms) {
    AreasLockScope open({});
    fl::rng().seed(7);
    for (const char* kind : {"dc", "ac"}) {
        for (const fl::CircuitExerciseKind& row : fl::circuitExerciseKinds(kind)) {
            for (int draw = 0; draw < 8; ++draw) {
                const fl::Circuit generated = row.make();
                EXPECT_EQ(generated.mode, kind);
                fl::setCurrentCircuit(generated);
                fl::currentCircuit().src["f"] = "50";
                fl::renumberCircuit();
                const fl::CircuitSolution s = fl::solveCurrentCircuit();
                ASSERT_EQ(s.message, "") << row.title;
                const auto want = closedForms(row.title, generated);
                // Equal sizes here and the lookup of each key below together prove that the closed
                // forms and the table cover the same quantities.
                ASSERT_EQ(want.size(), row.asks.size()) << row.title;
                for (const auto& [key, wording] : row.asks) {
                    ASSERT_TRUE(want.count(key)) << row.title << " " << key;
                    const auto got = s.values.find(key);
                    ASSERT_NE(got, s.values.end()) << row.title << " " << key;
                    EXPECT_NEAR(got->second, want.at(key), 1e-6 * std::abs(want.at(key)))
                        << row.title << " " << key;
                    // The tolerance above is relative, so it shrinks to nothing for an expected
                    // value of 0. A zero or negative quantity is ruled out here as well.
                    EXPECT_GT(got->second, 0) << row.title << " " << key;
                }
            }
        }
    }
}

TEST_F(CircuitExerciseTest, ExercisesOfEveryKind) {
    AreasLockScope open({});
    fl::rng().seed(21);
    fl::Circuit solved;
    // The probe runs for each attempted draw and overwrites the copy, so after a valid exercise it
    // holds the circuit drawn last. It refers to a local of this test and must not be called once
    // the test has ended.
    fl::setCircuitExerciseProbe([&](fl::Circuit& c) { solved = fl::cloneCircuit(c); });
    std::set<std::string> askedSeen;
    for (const char* kind : {"dc", "ac"}) {
        for (const fl::CircuitExerciseKind& row : fl::circuitExerciseKinds(kind)) {
            for (int draw = 0; draw < 12; ++draw) {
                const fl::Exercise ex = fl::makeCircuitExercise(kind, row.title);
                ASSERT_TRUE(ex.valid) << row.title;
                EXPECT_EQ(ex.kind, "kreds");
                EXPECT_EQ(ex.title, row.title);
                EXPECT_EQ(ex.crumb, std::string(kind) == "ac" ? "Vekselstrøm" : "Jævnstrøm");
                EXPECT_EQ(ex.topicKey, "circ:" + std::string(kind) + "|" + row.title);
                EXPECT_TRUE(ex.formulaHtml.empty());
                EXPECT_TRUE(ex.formulaId.empty());
                EXPECT_FALSE(ex.counted);
                EXPECT_TRUE(fl::contains(ex.solutionHtml, "Regneark"));
                EXPECT_TRUE(fl::startsWith(ex.questionHtml, "<p class=\"fig\"><img src=\"f:"));

                const std::string key = askedKey(ex, kind);
                ASSERT_FALSE(key.empty()) << ex.questionHtml;
                // The title is part of the entry because kinds share keys; "I" alone is asked in
                // several of them.
                askedSeen.insert(row.title + "/" + key);
                const double want = closedForms(row.title, solved).at(key);
                EXPECT_NEAR(ex.answer, want, 1e-6 * want) << row.title << " " << key;
                // The answer itself stays in farad and the scale carries the prefix: 47 µF is an
                // answer of 4.7e-5 with scale 1e-6.
                EXPECT_EQ(ex.scale, key == "C1" ? 1e-6 : 1.0);
                // For other keys the unit is compared with itself, so this line settles just C1
                // and cosphi. The next one demands that the rest have some unit.
                EXPECT_EQ(ex.unit, key == "C1" ? "µF" : key == "cosphi" ? "" : ex.unit);
                EXPECT_FALSE(ex.unit.empty() && key != "cosphi") << key;
                // The symbol follows the wording once, and the wording does not hold it again.
                const std::string wording = ex.questionHtml.substr(
                    ex.questionHtml.rfind("Find <b>") + 8,
                    ex.questionHtml.rfind("</b>") - ex.questionHtml.rfind("Find <b>") - 8);
                EXPECT_TRUE(fl::contains(ex.questionHtml, "</b> (" + fl::varSpan(key) + ").</p>"))
                    << key;
                // The leading space in " I", " P" and " Z" keeps capitals inside a word from
                // counting as the symbol. Keys left out of the map, such as U_R2, are not checked.
                static const std::map<std::string, std::string> plain{
                    {"I", " I"},       {"P", " P"},  {"P_tot", " P"}, {"Z", " Z"},
                    {"cosphi", "cos"}, {"C1", "C₁"}, {"R2", "R₂"}};
                if (const auto it = plain.find(key); it != plain.end()) {
                    EXPECT_FALSE(fl::contains(wording, it->second)) << wording;
                }

                // The givens: U, then f for AC, then I only for the unknown resistor.
                std::vector<std::string> symbols;
                for (const auto& g : ex.givens)
                    symbols.push_back(g.symbol + ":" + g.unit);
                std::vector<std::string> wantSymbols = {"U:V"};
                if (std::string(kind) == "ac")
                    wantSymbols.push_back("f:Hz");
                if (row.title == "Find den ukendte modstand")
                    wantSymbols.push_back("I:A");
                EXPECT_EQ(symbols, wantSymbols);
                EXPECT_EQ(ex.givens[0].value, num(solved.src.at("U")));
                if (std::string(kind) == "ac") {
                    EXPECT_EQ(ex.givens[1].value, 50);
                }
                // Only a kind with a note adds the demand on the power factor. The expected "0,9"
                // relies on the decimal comma being in force.
                const std::string tail = row.note.empty()
                                             ? ". Komponenternes værdier står på tegningen.</p>"
                                             : ". Komponenternes værdier står på tegningen. "
                                               "Ønsket effektfaktor: cos φ = 0,9, og kredsen "
                                               "skal stadig være induktiv.</p>";
                EXPECT_TRUE(fl::contains(ex.questionHtml, tail)) << ex.questionHtml;
            }
        }
    }
    // Each asked quantity of each kind came up at least once.
    std::size_t asks = 0;
    for (const char* kind : {"dc", "ac"})
        for (const auto& row : fl::circuitExerciseKinds(kind))
            asks += row.asks.size();
    // This depends on the seed and the twelve draws per kind. If four asks were drawn evenly, a
    // given one would be missed with chance 0.75^12, about 3 percent, so a change in how random
    // numbers are used can call for another seed or more draws.
    EXPECT_EQ(askedSeen.size(), asks);
}

TEST_F(CircuitExerciseTest, QuestionTexts) {
    AreasLockScope open({});
    fl::rng().seed(3);
    // Two capacitors give cos φ = 0,9; the one asked for leaves the circuit inductive. The
    // fixed 0,9 is written in the chosen sign like the values beside it.
    SettingsGuard guard;
    fl::settings().decimalComma = false;
    const fl::Exercise point = fl::makeCircuitExercise("ac", "Kompensering");
    ASSERT_TRUE(point.valid);
    EXPECT_TRUE(fl::contains(point.questionHtml, "Ønsket effektfaktor: cos φ = 0.9, og kredsen "
                                                 "skal stadig være induktiv.</p>"))
        << point.questionHtml;
    // The sentence has an ordinary comma right after 0.9, so a plain search for the character
    // would fail; what must be absent is a comma used as decimal sign.
    EXPECT_FALSE(holdsDecimal(point.questionHtml, ',')) << point.questionHtml;
    EXPECT_FALSE(holdsDecimal(point.solutionHtml, ',')) << point.solutionHtml;
    fl::settings().decimalComma = true;
    const fl::Exercise ex = fl::makeCircuitExercise("ac", "Kompensering");
    ASSERT_TRUE(ex.valid);
    EXPECT_TRUE(fl::contains(ex.questionHtml,
                             "</p><p class=\"hint0\">Givet: " + fl::varSpan("U") + " = 230 V, " +
                                 fl::varSpan("f") +
                                 " = 50 Hz. Komponenternes værdier står på tegningen. Ønsket "
                                 "effektfaktor: cos φ = 0,9, og kredsen skal stadig være "
                                 "induktiv.</p><p class=\"hint0\">Find "
                                 "<b>kondensatorens kapacitet</b> (" +
                                 fl::varSpan("C1") + ").</p>"))
        << ex.questionHtml;
    // The picture is shown at most 500 wide; the solution's images stay registered.
    const std::size_t at = ex.questionHtml.find("width=\"");
    ASSERT_NE(at, std::string::npos);
    // The offset 7 skips width=" and stoi stops at the closing quote.
    EXPECT_LE(std::stoi(ex.questionHtml.substr(at + 7)), 500);
    EXPECT_GE(fl::sheetImages().figures.size(), 2u);

    // The asked quantity is random, so draws are repeated until the power factor comes up, and the
    // test returns at the first one. With three asks drawn evenly, thirty misses in a row would
    // have a chance of about 5 in a million.
    for (int i = 0; i < 30; ++i) {
        const fl::Exercise pf = fl::makeCircuitExercise("ac", "R, L og C i parallel");
        if (fl::contains(pf.questionHtml, "effektfaktor")) {
            EXPECT_TRUE(fl::contains(pf.questionHtml, "Find <b>kredsens effektfaktor</b> (" +
                                                          fl::varSpan("cosphi") + ").</p>"));
            EXPECT_LE(pf.answer, 1.0);
            EXPECT_EQ(pf.unit, "");
            return;
        }
    }
    ADD_FAILURE() << "cos φ never asked";
}

// The compensation task wants cos φ = 0,9 with the circuit still inductive. Over many draws the
// solution calls φ and Q what the numbers make them (Q_L > Q_C: inductive), and never offers the
// larger capacitor that reaches 0,9 on the capacitive side, which the task rules out. The same
// circuit on the circuit page, with no such condition, still names both.
TEST_F(CircuitExerciseTest, CompensationSolutionsKeepToTheTask) {
    AreasLockScope open({});
    fl::rng().seed(91);
    fl::Circuit drawn;
    fl::setCircuitExerciseProbe([&](fl::Circuit& c) { drawn = fl::cloneCircuit(c); });
    const double tanPhi = std::tan(std::acos(0.9));
    int offered = 0; // circuit-page solves that name the second capacitor
    for (int draw = 0; draw < 30; ++draw) {
        SCOPED_TRACE(draw);
        const fl::Exercise ex = fl::makeCircuitExercise("ac", "Kompensering");
        ASSERT_TRUE(ex.valid);
        // Refers into the drawn circuit, which the probe replaces at the next exercise, so it is
        // fetched anew in each round and after the exercise is made.
        const auto& p = drawn.root->children[0]->children;
        const double r = num(p[0]), l = num(p[1]), c = ex.answer; // in F
        // By hand with complex admittances: Y = 1/R + 1/(jωL) + jωC.
        const Cx y = 1.0 / Cx(r, 0) + 1.0 / Cx(0, w * l) + Cx(0, w * c);
        // Cosine is even, so this holds for both capacitors that give 0.9. The comparison of qL
        // with qC below decides which side the circuit is on.
        EXPECT_NEAR(std::cos(std::arg(y)), 0.9, 1e-6);
        const double qL = 230 * 230 / (w * l), qC = 230 * 230 * w * c;
        ASSERT_GT(qL, qC); // the asked capacitor leaves the circuit inductive
        const std::string text = ex.solutionHtml;
        for (const char* note : {"den samlede reaktive effekt", "faseforskydningen mellem U og I"}) {
            EXPECT_TRUE(fl::contains(text, note)) << note;
            EXPECT_FALSE(fl::contains(text, std::string(note) + " (kapacitiv)")) << note;
        }
        // The solution must print the net reactive power of these numbers. With R and ωL both 100
        // ohm at 230 V, qL is 529 and qC about 273, leaving about 256 VAr.
        EXPECT_TRUE(fl::contains(text, fl::fmtValUnit(qL - qC, "VAr")));
        EXPECT_FALSE(fl::contains(text, "anden løsning")) << text;

        // The other capacitor giving 0,9: ω·C₂ = 1/(ωL) + tan φ / R, capacitive.
        const double other = (1 / (w * l) + tanPhi / r) / w;
        ASSERT_LT(230 * 230 / (w * l), 230 * 230 * w * other);
        if (draw % 3 == 0) {
            fl::Circuit page = fl::cloneCircuit(drawn);
            // The drawn circuit carries the exercise's demand; clearing it makes this an ordinary
            // solve in which both capacitors are allowed.
            page.inductiveOnly = false;
            fl::setCurrentCircuit(page);
            fl::currentCircuit().src["f"] = "50";
            fl::renumberCircuit();
            const fl::CircuitSolution s = fl::solveCurrentCircuit();
            EXPECT_NEAR(s.values.at("C1"), c, 1e-6 * c);
            // The search finds the second capacitor most of the time; when it does, it is the
            // capacitive one.
            if (fl::contains(s.worksheet, "anden løsning")) {
                ++offered;
                EXPECT_TRUE(fl::contains(s.worksheet, fl::varSpan("C1") + " = " +
                                                          fl::fmtValUnit(other, "F")))
                    << fl::fmtValUnit(other, "F");
            }
        }
    }
    // Ten of the thirty draws are solved as a page (0, 3, ... 27). Without a lower bound, the
    // check on the second capacitor could pass by never running.
    EXPECT_GE(offered, 3);
}

// A quantity of the whole circuit says so: in a circuit of several parts "effektfaktoren" or
// "den aktive effekt" could be a part's. Only the one current of a series circuit needs no
// word for it.
TEST(CircuitExerciseKinds, WholeCircuitQuantitiesSaySo) {
    const std::set<std::string> wholeCircuit = {"I", "Z", "P", "P_tot", "R_tot", "cosphi"};
    const std::set<std::string> oneCurrent = {"Serieforbindelse", "R, L og C i serie",
                                              "Spole med tab i serie med en modstand"};
    for (const char* kind : {"dc", "ac"})
        for (const fl::CircuitExerciseKind& row : fl::circuitExerciseKinds(kind))
            for (const auto& [key, wording] : row.asks) {
                // The exception covers the current alone: P in the coil kind is still checked
                // although its title is in oneCurrent.
                if (!wholeCircuit.contains(key) || (key == "I" && oneCurrent.contains(row.title)))
                    continue;
                EXPECT_TRUE(fl::contains(wording, "samlede") || fl::contains(wording, "kredsens"))
                    << row.title << ": " << wording;
            }
}

TEST_F(CircuitExerciseTest, ChoosesOnlyOpenKindsOfTheTable) {
    fl::rng().seed(11);
    {
        AreasLockScope closed({"ac_komp"});
        EXPECT_FALSE(fl::makeCircuitExercise("ac", "Kompensering").valid);
        // An empty title asks for a random open kind. If the lock were ignored and the five kinds
        // drawn evenly, twenty draws would miss this one with a chance of about 1 percent.
        for (int i = 0; i < 20; ++i) {
            const fl::Exercise ex = fl::makeCircuitExercise("ac", "");
            ASSERT_TRUE(ex.valid);
            EXPECT_NE(ex.title, "Kompensering");
        }
    }
    // The block above ends the first lock before this one begins, so the two never overlap.
    AreasLockScope open({});
    std::set<std::string> titles;
    for (int i = 0; i < 40; ++i) {
        const fl::Exercise ex = fl::makeCircuitExercise("dc", "");
        ASSERT_TRUE(ex.valid);
        EXPECT_TRUE(fl::startsWith(ex.topicKey, "circ:dc|"));
        titles.insert(ex.title);
    }
    EXPECT_EQ(titles.size(), 4u);
    // Any other kind text draws from the alternating-current table and keeps its text.
    const fl::Exercise xy = fl::makeCircuitExercise("xy", "");
    ASSERT_TRUE(xy.valid);
    EXPECT_EQ(xy.topicKey, "circ:xy|" + xy.title);
    EXPECT_EQ(xy.crumb, "Vekselstrøm");
    // The title exists in the alternating-current table but not in this one, and a title is looked
    // up only in the table of its kind.
    EXPECT_FALSE(fl::makeCircuitExercise("dc", "Kompensering").valid);
}

// Making an exercise must leave the current circuit and the store untouched, whether it succeeds,
// is refused by the solver or meets an exception.
TEST_F(CircuitExerciseTest, TheUsersCircuitAndStoreStayAsTheyWere) {
    AreasLockScope open({});
    fl::rng().seed(5);
    useUserCircuit();
    const std::string circuit = circuitText();
    const std::string stored = storeText();

    ASSERT_TRUE(fl::makeCircuitExercise("ac", "").valid);
    EXPECT_EQ(circuitText(), circuit);
    EXPECT_EQ(storeText(), stored);

    struct Case {
        const char* name;
        std::function<void(fl::Circuit&)> probe;
    };
    const Case cases[] = {
        {"every draw refused by the solver", [](fl::Circuit& c) { c.root->children.clear(); }},
        {"every draw throws", [](fl::Circuit&) { throw std::runtime_error("test"); }},
    };
    for (const Case& c : cases) {
        int calls = 0;
        fl::setCircuitExerciseProbe([&](fl::Circuit& generated) {
            // Counted before the case's own probe runs, because one of them throws and would
            // otherwise leave the count at 0.
            ++calls;
            c.probe(generated);
        });
        EXPECT_FALSE(fl::makeCircuitExercise("dc", "").valid) << c.name;
        // After twenty failed draws the generator gives up and returns an invalid exercise; an
        // exception from a draw counts as a failure and does not reach the caller.
        EXPECT_EQ(calls, 20) << c.name;
        EXPECT_EQ(circuitText(), circuit) << c.name;
        EXPECT_EQ(storeText(), stored) << c.name;
    }
}

// Runs without the fixture, so it resets the circuit state itself, before and after.
TEST(CircuitBuilders, NodesAndCircuit) {
    fl::resetCircuitState();
    const auto r = fl::resistorNode(220);
    EXPECT_EQ(r->kind, "R");
    EXPECT_EQ(num(r), 220);
    // A value of 0 is written as empty text, not "0", both for a coil's own resistance and for a
    // capacitance.
    EXPECT_EQ(fl::coilNode(0.1, 0)->ownR, "");
    EXPECT_EQ(num(fl::coilNode(0.1, 15)->ownR), 15);
    EXPECT_EQ(fl::capacitorNode(0)->value, "");
    EXPECT_DOUBLE_EQ(num(fl::capacitorNode(4.7e-5)), 4.7e-5);
    const fl::Circuit c = fl::exerciseCircuit("ac", {{"U", "230"}, {"cos", "0.9"}}, {r});
    EXPECT_EQ(c.mode, "ac");
    EXPECT_EQ(c.src.at("U"), "230");
    EXPECT_EQ(c.src.at("cos"), "0.9");
    // The frequency was not among the source values passed in; the builder fills it in.
    EXPECT_EQ(c.src.at("f"), "50");
    EXPECT_EQ(c.root->id, "root");
    EXPECT_EQ(c.root->kind, "S");
    EXPECT_TRUE(c.root->isGroup);
    ASSERT_EQ(c.root->children.size(), 1u);
    // The very same node is expected in the tree, not a copy with equal contents.
    EXPECT_EQ(c.root->children[0], r);
    fl::resetCircuitState();
}

TEST(CircuitKinds, TitlesFollowTheTables) {
    // "xy" stands for any unknown kind, which both functions must treat alike. The order of the
    // titles counts too, since the vectors are compared whole.
    for (const char* kind : {"dc", "ac", "xy"}) {
        std::vector<std::string> titles;
        for (const auto& row : fl::circuitExerciseKinds(kind))
            titles.push_back(row.title);
        EXPECT_EQ(fl::circuitExerciseTitles(kind), titles);
    }
    // Adding a kind means changing these counts, and for a "dc" kind also the number of titles in
    // ChoosesOnlyOpenKindsOfTheTable.
    EXPECT_EQ(fl::circuitExerciseKinds("dc").size(), 4u);
    EXPECT_EQ(fl::circuitExerciseKinds("ac").size(), 5u);
}
