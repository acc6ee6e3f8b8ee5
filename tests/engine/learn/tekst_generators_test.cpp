/*
 * Tests the eight story types that draw electrical word problems. One table, typeCases(), says for
 * each type which values may be drawn, how many steps follow and how the givens are phrased. One
 * test feeds every combination of the table through the steps, and another makes 2000 real draws
 * per type, holds them to the table and requires each listed element to turn up. The rest compare
 * texts word for word and answers with numbers worked out separately. Tests that need particular
 * numbers redraw through drawn() until these come up, then evaluate the steps of that draw.
 */
#include "learn/tekst_generators.h"

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/settings.h"
#include "tekst_physics.h"
#include "tekst_test_util.h"

namespace {

using tekstutil::evaluateSteps;
using tekstutil::near;
using tekstutil::Values;

class TekstGenerators : public tekstutil::TekstTest {};

// Gives five significant digits with the decimal sign that is set at the time of the call, so 40 /
// 15 reads 2,6667 under the decimal comma.
std::string fmt5(double x) {
    return fl::fmtNum(x, 5);
}

// An unknown id throws, so a misspelt id in a table ends the test with an error instead of passing
// unnoticed.
const fl::TekstEntry& tekstEntry(const std::string& id) {
    for (const auto& e : fl::tekstRegistry())
        if (e.id == id)
            return e;
    throw std::out_of_range(id);
}

// One drawn list of a type: the values key, the list as the story states it, and the factor
// to the values map (µF to F for the capacitor).
struct Drawn {
    const char* key;
    // Must not be empty: forEachCombination starts by reading element 0 of every list.
    std::vector<double> list;
    // Read only by the 2000-draw test, which divides the drawn value by it to get back to the
    // units of the list.
    double factor = 1;
};

// How a given is written in the story: before + fmtNum(value · factor) + after, or only
// `before` when factor is 0 (fixed text).
struct StoryForm {
    const char* symbol;
    // Works the opposite way to Drawn::factor, from the stored value to the printed one: 1e6 turns
    // 4.7e-6 F into 4.7 and 1e-3 turns 5500 W into 5.5.
    double factor;
    // Carries some of the neighbouring words, so that the number is found in its own place and not
    // just somewhere in the story.
    const char* before;
    const char* after;
};

// What one story type is expected to draw, compute and say. The table is written out by hand,
// apart from the generators, so a change to a generator's lists or wording has to be repeated
// here.
struct TypeCase {
    const char* id;
    // The order matters: element i of a combination comes from list i, and the values function
    // below reads it as d[i].
    std::vector<Drawn> draws;
    // The values map of a combination of the drawn elements (in list order).
    std::function<Values(const std::vector<double>&)> values;
    // The product of the list lengths, written as a plain number so that it checks the lists
    // instead of following them.
    std::size_t combinations;
    std::size_t steps;
    // The symbols in the exact order in which the generator must list its givens.
    std::vector<const char*> givens;
    std::vector<StoryForm> story;
};

const std::vector<double> kRcStandard{47, 56, 68, 82, 100, 120, 150, 180, 220, 270, 330, 390, 470};
// The angular frequency 2π · 50 in rad/s, which turns an inductance into its reactance at 50 Hz.
constexpr double kOmega50 = 314.1592653589793;

// The ammeter's and the wattmeter's readings on a coil of L and R at 230 V, 50 Hz.
std::pair<double, double> coilReadings(double l, double r) {
    // The impedance is the hypotenuse of resistance and reactance. For 0.4 H and 33 Ω it is the
    // root of 33² + 125.66², about 129.92 Ω, which gives 1.7703 A.
    const double i = 230 / std::hypot(r, l * kOmega50);
    // The power is taken from the unrounded current and both readings are rounded last, to three
    // significant digits: 1.7703 A becomes 1.77, and 103.42 W becomes 103. Rounding the current
    // first would give slightly different powers.
    return {fl::round3(i), fl::round3(i * i * r)};
}

// The E12 resistances a coil of the list can have: a fifth to a third of its reactance.
const std::vector<double> kCoilResistances{15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

// Built once, on the first call. The rows are filled by position: id, lists, values function,
// number of combinations, number of steps, givens, story phrases. A longer list needs a new
// combination count as well; for kedel it is 5 · 4 · 4 = 80.
const std::vector<TypeCase>& typeCases() {
    static const std::vector<TypeCase> cases{
        {"kedel",
         {{"P", {1800, 2000, 2200, 2400, 3000}},
          {"t_min", {10, 15, 20, 30}},
          {"k_el", {1.5, 2.0, 2.5, 3.0}}},
         [](const std::vector<double>& d) {
             // The 230 V is the same in every draw, so it stands among the values and the givens
             // but has no list.
             return Values{{"P", d[0]}, {"U", 230}, {"t_min", d[1]}, {"k_el", d[2]}};
         },
         80,
         4,
         {"P", "U", "t_min", "k_el"},
         {{"P", 1, "mærket ", " W, 230 V."},
          {"U", 1, "", " V."},
          {"t_min", 1, "i alt ", " minutter om dagen"},
          {"k_el", 1, "elprisen er ", " kr/kWh."}}},
        {"kabel",
         {{"l", {20, 25, 30, 35, 40, 50, 60}}, {"q", {1.5, 2.5, 4}}, {"I", {10, 13, 16}}},
         [](const std::vector<double>& d) {
             return Values{{"l", d[0]}, {"q", d[1]}, {"I", d[2]}, {"rho", 0.0175}, {"U", 230}};
         },
         63,
         5,
         {"l", "q", "I", "rho", "U"},
         {{"l", 1, "et ", " m langt kabel"},
          {"q", 1, "tværsnittet ", " mm²."},
          {"I", 1, "trækker ", " A."},
          {"rho", 1, "(ρ = ", " Ω·mm²/m)"},
          {"U", 1, "Tavlen giver ", " V (enfaset)"}}},
        {"spole",
         {{"L", {0.2, 0.3, 0.4, 0.5, 0.6, 0.8}}, {"R", kCoilResistances}},
         [](const std::vector<double>& d) {
             // The steps receive only the two rounded readings. L and R are used to make the
             // readings and then dropped, since finding them again is the task.
             const auto [i, p] = coilReadings(d[0], d[1]);
             return Values{{"U", 230}, {"f", 50}, {"I", i}, {"P", p}};
         },
         60,
         5,
         {"U", "f", "I", "P"},
         {{"U", 1, "tilsluttes ", " V,"},
          {"f", 1, " ", " Hz."},
          {"I", 1, "amperemeter viser ", " A,"},
          {"P", 1, "wattmeter viser ", " W."}}},
        {"komp",
         {{"P", {750, 1100, 1500, 2200}}, {"cosphi1", {0.7, 0.75, 0.8}}, {"cosphi2", {0.9, 0.95}}},
         [](const std::vector<double>& d) {
             return Values{
                 {"P", d[0]}, {"U", 230}, {"f", 50}, {"cosphi1", d[1]}, {"cosphi2", d[2]}};
         },
         24,
         4,
         {"P", "U", "f", "cosphi1", "cosphi2"},
         {{"P", 1, "optager ", " W ved"},
          {"U", 1, "ved ", " V,"},
          {"f", 1, " ", " Hz."},
          {"cosphi1", 1, "Effektfaktoren er cos φ = ", ". Den"},
          {"cosphi2", 1, "forbedres til cos φ = ", " med"}}},
        {"varme3",
         {{"R", {15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68}}},
         [](const std::vector<double>& d) {
             return Values{{"R", d[0]}, {"U_N", 400}};
         },
         17,
         4,
         {"R", "U_N"},
         {{"R", 1, "modstande på ", " Ω."}, {"U_N", 1, "netspændingen ", " V (symmetrisk"}}},
        {"motor",
         {{"P_2", {2200, 3000, 4000, 5500, 7500}},
          {"cosphi", {0.8, 0.82, 0.84, 0.86}},
          {"eta", {0.82, 0.85, 0.87, 0.89}},
          {"nr", {1420, 1435, 1445, 1460, 2850, 2890, 960}}},
         [](const std::vector<double>& d) {
             // The number of pole pairs p follows from the speed: 60 · 50 / nr rounded down, so
             // 960 gives 3.125 and p = 3, and 2850 gives 1.05 and p = 1. It belongs to the values
             // but not to the givens or the story phrases.
             return Values{{"P_2", d[0]},
                           {"U_N", 400},
                           {"cosphi", d[1]},
                           {"eta", d[2]},
                           {"nr", d[3]},
                           {"f", 50},
                           {"p", std::floor(3000 / d[3])}};
         },
         560,
         5,
         {"P_2", "U_N", "cosphi", "eta", "nr", "f"},
         {{"P_2", 1e-3, "står: ", " kW · "},
          {"U_N", 1, "kW · ", " V · "},
          {"cosphi", 1, " · cos φ ", " · "},
          {"eta", 1, " · η ", " · "},
          {"nr", 1, " · ", " o/min · "},
          {"f", 1, "o/min · ", " Hz."}}},
        {"rc",
         {{"R", kRcStandard}, {"C", {4.7, 10, 22, 33, 47}, 1e-6}},
         [](const std::vector<double>& d) {
             // Combinations hold the elements as listed, in µF, so the conversion to farad is
             // repeated here. It has to agree with the factor given with the list above.
             return Values{{"R", d[0]}, {"C", d[1] * 1e-6}, {"U", 230}, {"f", 50}};
         },
         65,
         5,
         {"R", "C", "U", "f"},
         {{"R", 1, "modstand på ", " Ω og"},
          {"C", 1e6, "kondensator på ", " µF er"},
          {"U", 1, "tilsluttet ", " V,"},
          {"f", 1, " ", " Hz."}}},
        {"trafo",
         {{"U_S", {12, 24}}, {"N_P", {690, 920, 1150, 1380}}, {"P", {50, 60, 100, 150}}},
         [](const std::vector<double>& d) {
             return Values{{"U_P", 230}, {"U_S", d[0]}, {"N_P", d[1]}, {"P", d[2]}};
         },
         32,
         4,
         {"U_P", "U_S", "N_P", "P"},
         {{"U_P", 1, "omsætter ", " V til"},
          {"U_S", 1, "til ", " V."},
          {"N_P", 1, "har ", " vindinger."},
          {"P", 1, "i alt ", " W."}}},
    };
    return cases;
}

// Every combination of the lists, in order.
void forEachCombination(const std::vector<Drawn>& draws,
                        const std::function<void(const std::vector<double>&)>& f) {
    // One position per list, counted up like an odometer whose first list turns fastest: 12/690,
    // 24/690, 12/920 and so on for the transformer.
    std::vector<std::size_t> at(draws.size(), 0);
    for (;;) {
        std::vector<double> combo;
        for (std::size_t i = 0; i < draws.size(); ++i)
            combo.push_back(draws[i].list[at[i]]);
        f(combo);
        std::size_t i = 0;
        // Steps the current list on. If that runs past its end, the list goes back to its first
        // element and the carry moves to the next list; otherwise the loop stops with i at the
        // list that moved.
        while (i < draws.size() && ++at[i] == draws[i].list.size())
            at[i++] = 0;
        // The carry left the last list, so each combination has been visited once.
        if (i == draws.size())
            return;
    }
}

// Covers the table completely, where random draws might leave out a combination. Besides being
// finite and positive, the answers must satisfy the physics check for the type.
TEST_F(TekstGenerators, EveryCombinationOfTheListsGivesFinitePositiveLawfulAnswers) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.id);
        // One draw is enough for all combinations: the expressions refer to values by name, and
        // the numbers come from the values map passed to evaluateSteps.
        const fl::TekstGen g = tekstEntry(c.id).make();
        std::size_t count = 0;
        forEachCombination(c.draws, [&](const std::vector<double>& combo) {
            ++count;
            const Values v = evaluateSteps(g.steps, c.values(combo));
            for (const auto& s : g.steps)
                EXPECT_TRUE(std::isfinite(v.at(s.key)) && v.at(s.key) > 0) << s.key;
            tekstutil::checkPhysics(c.id, v);
        });
        // Catches a table whose lists and count have drifted apart.
        EXPECT_EQ(count, c.combinations);
    }
}

TEST_F(TekstGenerators, StepsCarryTheirFiveTextsAsDesigned) {
    struct Row {
        const char* id;
        const char* key;
        const char* expression;
        const char* unit;
        const char* question;
        // May be null, and then the hint is not compared. A hint that varies with the draw, such
        // as the cable's with its length, cannot be given as one fixed text and has a test of its
        // own.
        const char* hint;
    };
    static const Row rows[] = {
#include "tekst_steps_data.inc"
    };
    // Groups the rows by type and keeps their order within it, so the rows of a type must stand in
    // the order of its steps. The pointers stay valid because the rows are static.
    std::map<std::string, std::vector<const Row*>> byType;
    for (const Row& r : rows)
        byType[r.id].push_back(&r);
    ASSERT_EQ(byType.size(), 8u);
    for (const auto& [id, want] : byType) {
        const fl::TekstGen g = tekstEntry(id).make();
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(g.steps.size(), want.size()) << id;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const fl::TekstStep& s = g.steps[i];
            SCOPED_TRACE(id + "/" + s.key);
            EXPECT_EQ(s.key, want[i]->key);
            EXPECT_EQ(s.expression, want[i]->expression);
            EXPECT_EQ(s.unit, want[i]->unit);
            EXPECT_EQ(s.question, want[i]->question);
            if (want[i]->hint) {
                EXPECT_EQ(s.hint, want[i]->hint);
            }
            // Only the motor's synchronous speed carries an explanation.
            EXPECT_EQ(bool(s.explain), id == "motor" && s.key == "n_s");
            // A generator leaves the label and the working empty. They are filled in when
            // makeTekstTask turns the draw into a task.
            EXPECT_EQ(s.label, "");
            EXPECT_EQ(s.workedHtml, "");
        }
    }
}

TEST_F(TekstGenerators, TwoThousandDrawsPerType) {
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.id);
        // One set per list. It collects the elements as listed, not the drawn values, so rounding
        // noise cannot make one element count twice.
        std::vector<std::set<double>> seen(c.draws.size());
        for (int n = 0; n < 2000; ++n) {
            const fl::TekstGen g = tekstEntry(c.id).make();
            // The givens, in order, stand in the values under their symbols.
            std::vector<std::string> symbols;
            for (const auto& giv : g.givens) {
                symbols.push_back(giv.symbol);
                ASSERT_TRUE(g.values.count(giv.symbol)) << giv.symbol;
                EXPECT_EQ(g.values.at(giv.symbol), giv.value) << giv.symbol;
                EXPECT_TRUE(std::isfinite(giv.value) && giv.value > 0) << giv.symbol;
            }
            // Compares names and order at once; a given too many, missing or moved fails here.
            ASSERT_EQ(symbols, std::vector<std::string>(c.givens.begin(), c.givens.end()));
            for (const auto& [k, v] : g.values)
                EXPECT_TRUE(std::isfinite(v) && v > 0) << k;

            for (std::size_t i = 0; i < c.draws.size(); ++i) {
                const Drawn& d = c.draws[i];
                if (std::string(c.id) == "spole") {
                    // The coil itself is hidden: find it from the two readings.
                    const std::pair<double, double> readings{g.values.at("I"), g.values.at("P")};
                    // Counts every pair from the lists whose rounded readings equal the drawn
                    // ones. Exact comparison works because both sides have gone through the same
                    // rounding.
                    for (double l : c.draws[0].list)
                        for (double r : c.draws[1].list)
                            if (coilReadings(l, r) == readings)
                                seen[i].insert(i == 0 ? l : r);
                    // L and R are not among the coil's values, so the lookup by key below would
                    // throw.
                    continue;
                }
                // Back to the units of the list, 4.7e-6 F to 4.7. The division need not give
                // exactly 4.7, so the comparison below uses near().
                const double x = g.values.at(d.key) / d.factor;
                bool listed = false;
                for (double e : d.list)
                    if (near(e, x)) {
                        seen[i].insert(e);
                        listed = true;
                    }
                EXPECT_TRUE(listed) << d.key << " = " << x;
            }
            for (const StoryForm& f : c.story) {
                // For a 5500 W motor this looks for "står: 5,5 kW · ", which tests the number, its
                // unit and its place together.
                const std::string text =
                    f.factor == 0 ? std::string(f.before)
                                  : f.before + fmt5(g.values.at(f.symbol) * f.factor) + f.after;
                EXPECT_NE(g.story.find(text), std::string::npos) << text << "\n" << g.story;
            }
            // The story must hold no markup, and a single opening bracket is enough to reveal it.
            EXPECT_EQ(g.story.find('<'), std::string::npos) << "plain text";

            std::set<std::string> keys;
            for (const auto& s : g.steps) {
                EXPECT_TRUE(keys.insert(s.key).second) << "twice: " << s.key;
                // Answers are looked up by key beside the givens, so a step key equal to a symbol
                // would hide the given from later steps.
                EXPECT_EQ(g.values.count(s.key), 0u) << "overwrites a value: " << s.key;
            }
            EXPECT_EQ(g.steps.size(), c.steps);
            // Eight is the most the task maker accepts; it turns down a draw with nine steps.
            EXPECT_LE(g.steps.size(), 8u);
        }
        // Each listed element must have been drawn at least once. The longest list has 17
        // elements, which leaves about 118 draws for each if they are evenly spread.
        for (std::size_t i = 0; i < c.draws.size(); ++i)
            EXPECT_EQ(seen[i].size(), c.draws[i].list.size()) << c.draws[i].key;
    }
}

// Compares only the values named in want, so a caller can fix one and leave the others free. A
// name the draw does not have counts as no match.
bool has(const fl::TekstGen& g, const Values& want) {
    for (const auto& [k, v] : want)
        if (!g.values.count(k) || !near(g.values.at(k), v))
            return false;
    return true;
}

// A draw of the type with the given values.
fl::TekstGen drawn(const std::string& id, const Values& want) {
    fl::TekstGen g;
    // A search that finds nothing is recorded as a failure but does not return early: the ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_TRUE(tekstutil::drawUntil(
        tekstEntry(id).make, [&](const auto& x) { return has(x, want); }, g))
        << id;
    return g;
}

// The whole text is compared, so fixed words and constants count too. The values listed are just
// those needed to pin the story down; the coil is picked by its readings, since L and R are not in
// the draw. The expected texts use the decimal comma.
TEST_F(TekstGenerators, StoriesWordForWord) {
    struct Case {
        const char* id;
        Values values;
        const char* story;
    };
    const Case cases[] = {
        {"kedel",
         {{"P", 2000}, {"t_min", 15}, {"k_el", 2.5}},
         "En elkedel er mærket 2000 W, 230 V. Den er tændt i alt 15 minutter om dagen hele året "
         "(365 dage), og elprisen er 2,5 kr/kWh."},
        {"kabel",
         {{"l", 30}, {"q", 2.5}, {"I", 16}},
         "Der trækkes et 30 m langt kabel fra tavlen ud til en carport. Lederne er af kobber (ρ "
         "= 0,0175 Ω·mm²/m) med tværsnittet 2,5 mm². Tavlen giver 230 V (enfaset), og "
         "belastningen i carporten trækker 16 A."},
        {"spole",
         {{"I", 1.77}, {"P", 103}},
         "En spole tilsluttes 230 V, 50 Hz. Et amperemeter viser 1,77 A, og et wattmeter viser "
         "103 W."},
        {"komp",
         {{"P", 750}, {"cosphi1", 0.7}, {"cosphi2", 0.9}},
         "En enfaset motor optager 750 W ved 230 V, 50 Hz. Effektfaktoren er cos φ = 0,7. Den "
         "skal forbedres til cos φ = 0,9 med en kondensator parallelt med motoren."},
        {"varme3",
         {{"R", 27}},
         "Et trefaset varmelegeme består af tre ens modstande på 27 Ω. De er forbundet i stjerne "
         "til nettet med netspændingen 400 V (symmetrisk belastning)."},
        {"motor",
         {{"P_2", 5500}, {"cosphi", 0.84}, {"eta", 0.87}, {"nr", 1460}},
         "På mærkepladen af en trefaset asynkronmotor står: 5,5 kW · 400 V · cos φ 0,84 · η 0,87 "
         "· 1460 o/min · 50 Hz. Motoren kører ved fuld belastning."},
        {"rc",
         {{"R", 220}, {"C", 4.7e-6}},
         "En modstand på 220 Ω og en kondensator på 4,7 µF er forbundet i serie og tilsluttet "
         "230 V, 50 Hz."},
        {"trafo",
         {{"U_S", 12}, {"N_P", 1380}, {"P", 150}},
         "En transformer (regn den som ideel) omsætter 230 V til 12 V. Primærviklingen har 1380 "
         "vindinger. På sekundærsiden er der tilsluttet lamper på i alt 150 W."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn(c.id, c.values).story, c.story) << c.id;
}

// One story, one decimal sign: the copper's resistivity too.
TEST_F(TekstGenerators, DecimalPointSettingReachesTheWholeStory) {
    // Set before drawing, because the numbers are written into the story and the hints as text
    // while the draw is made.
    fl::settings().decimalComma = false;
    EXPECT_NE(drawn("kedel", {{"k_el", 2.5}}).story.find("elprisen er 2.5 kr/kWh."),
              std::string::npos);
    const fl::TekstGen cable = drawn("kabel", {{"q", 1.5}, {"l", 25}});
    EXPECT_NE(cable.story.find("(ρ = 0.0175 Ω·mm²/m) med tværsnittet 1.5 mm²."), std::string::npos)
        << cable.story;
    // The hint is built from the draw as well, here from the 25 m asked for above.
    EXPECT_EQ(cable.steps[0].hint,
              "R = ρ · l / q. Strømmen løber både frem og tilbage, så lederlængden er 2 · 25 m.");
}

TEST_F(TekstGenerators, CableHintNamesTheDrawnLength) {
    // The hint leaves the doubling to the reader: 30 m gives "2 · 30 m", not 60 m.
    for (double l : {20.0, 30.0, 60.0})
        EXPECT_EQ(drawn("kabel", {{"l", l}}).steps[0].hint,
                  "R = ρ · l / q. Strømmen løber både frem og tilbage, så lederlængden er 2 · " +
                      fmt5(l) + " m.");
}

TEST_F(TekstGenerators, PolePairText) {
    // Without f the text uses 50. The next call passes f and must come out in the same form.
    EXPECT_EQ(fl::polePairText({{"nr", 960}, {"p", 3}}),
              "Antal polpar: 60 · f / n = 60 · 50 / 960 = 3,125, rundet ned: p = <b>3</b>.");
    EXPECT_EQ(fl::polePairText({{"nr", 1460}, {"p", 2}, {"f", 50}}),
              "Antal polpar: 60 · f / n = 60 · 50 / 1460 = 2,0548, rundet ned: p = <b>2</b>.");
    // The speed and the pole pairs have no such fallback. A missing one throws, which the task
    // maker handles as a failed attempt.
    EXPECT_THROW(fl::polePairText({{"p", 3}}), std::out_of_range);
    EXPECT_THROW(fl::polePairText({{"nr", 960}}), std::out_of_range);
}

// The worked numbers, each computed by hand another way.
TEST_F(TekstGenerators, WorkedNumbersByHand) {
    const double pi = std::numbers::pi;
    {
        // 2 kW for a quarter of an hour a day: 0.5 kWh a day.
        const Values v =
            evaluateSteps(drawn("kedel", {{"P", 2000}, {"t_min", 15}, {"k_el", 2.5}}).steps,
                          {{"P", 2000}, {"U", 230}, {"t_min", 15}, {"k_el", 2.5}});
        // 2000 W / 230 V.
        EXPECT_NEAR(v.at("I"), 8.695652, 1e-6);
        EXPECT_NEAR(v.at("R"), 26.45, 1e-9); // 230² / 2000
        EXPECT_NEAR(v.at("E_kWh"), 0.5 * 365, 1e-9);
        EXPECT_NEAR(v.at("Pris"), 182.5 * 2.5, 1e-9);
    }
    {
        // Out and back: 60 m of 2.5 mm² copper.
        const Values v =
            evaluateSteps(drawn("kabel", {{"l", 30}, {"q", 2.5}, {"I", 16}}).steps,
                          {{"l", 30}, {"q", 2.5}, {"I", 16}, {"rho", 0.0175}, {"U", 230}});
        // 0.0175 · 60 / 2.5; at 16 A this drops 6.72 V.
        EXPECT_NEAR(v.at("RL"), 0.42, 1e-12);
        EXPECT_NEAR(v.at("dU"), 6.72, 1e-12);
        // The drop as a percentage of 230 V: 100 · 6.72 / 230 is the same as 6.72 / 2.3, about
        // 2.92.
        EXPECT_NEAR(v.at("dUp"), 6.72 / 2.3, 1e-12);
        EXPECT_NEAR(v.at("UB"), 223.28, 1e-12);
        EXPECT_NEAR(v.at("P_tab"), 16 * 16 * 0.42, 1e-9);
    }
    {
        // A coil of 0,4 H and 33 Ω read as 1,77 A and 103 W: the coil comes back from the two
        // readings, its cos φ a coil's, not a heater's.
        const std::complex<double> z0(33, 0.4 * 2 * pi * 50);
        EXPECT_NEAR(std::abs(z0), 129.92, 0.005);
        EXPECT_EQ(fl::round3(230 / std::abs(z0)), 1.77);
        // std::norm is the squared magnitude, so this is I² · R without going through the current
        // itself.
        EXPECT_EQ(fl::round3(std::norm(230.0 / z0) * 33), 103);
        const Values v = evaluateSteps(drawn("spole", {{"I", 1.77}, {"P", 103}}).steps,
                                       {{"U", 230}, {"f", 50}, {"I", 1.77}, {"P", 103}});
        // From here on the answers follow the rounded readings, not the coil: 230 / 1.77 is
        // 129.944 Ω where the coil has 129.92 Ω, and 103 / 1.77² is 32.877 Ω instead of 33 Ω.
        EXPECT_NEAR(v.at("Z"), 129.944, 5e-4);
        EXPECT_NEAR(v.at("RL"), 32.877, 5e-4);
        EXPECT_NEAR(v.at("cosphi"), 0.25301, 5e-6);
        EXPECT_NEAR(v.at("XL"), 125.716, 5e-4);
        // The reactance divided by 2π · 50. Rounding the readings has moved the inductance only
        // from 0.4 H to 0.40017 H.
        EXPECT_NEAR(v.at("L"), 0.40017, 5e-6);
    }
    {
        // tan φ from the power triangle: sin φ / cos φ.
        const double tan1 = std::sqrt(1 - 0.49) / 0.7;
        const double tan2 = std::sqrt(1 - 0.81) / 0.9;
        // 750 · (1.0202 − 0.4843), about 401.9 var for the capacitor to supply.
        const double qc = 750 * (tan1 - tan2);
        const Values v =
            evaluateSteps(drawn("komp", {{"P", 750}, {"cosphi1", 0.7}, {"cosphi2", 0.9}}).steps,
                          {{"P", 750}, {"U", 230}, {"f", 50}, {"cosphi1", 0.7}, {"cosphi2", 0.9}});
        EXPECT_NEAR(v.at("QC"), qc, 1e-9);
        // The capacitance is about 2.4e-5 F, so the tolerance must be far smaller than in the
        // other checks to mean anything.
        EXPECT_NEAR(v.at("C"), qc / (2 * pi * 50 * 230 * 230), 1e-15);
        EXPECT_EQ(fmt5(v.at("C") * 1e6), "24,184");
        // 161 is 230 · 0.7 and 207 is 230 · 0.9: the better power factor lowers the current from
        // about 4.66 A to 3.62 A.
        EXPECT_NEAR(v.at("I1"), 750 / 161.0, 1e-12);
        EXPECT_NEAR(v.at("I2"), 750 / 207.0, 1e-12);
    }
    {
        const Values v =
            evaluateSteps(drawn("varme3", {{"R", 20}}).steps, {{"R", 20}, {"U_N", 400}});
        // In star each resistor gets the line voltage divided by √3, and 400 / √3 is 230.94 V.
        EXPECT_NEAR(v.at("U_F"), 230.94, 0.005);
        // Three resistors at 400 / √3 V each: the 3 and the squared √3 cancel, which leaves 400² /
        // 20.
        EXPECT_NEAR(v.at("P"), 8000, 1e-9);        // 400² / 20
        EXPECT_NEAR(v.at("P_Delta"), 24000, 1e-9); // each of three gets 400 V
    }
    {
        struct Motor {
            double nr, p, ns, slip;
        };
        // Slip is in percent of the synchronous speed: at 960 it is 40 of 1000, so 4; at 1420 it
        // is 80 of 1500, so 80 / 15. The four speeds cover one, two and three pole pairs.
        for (const Motor m : {Motor{960, 3, 1000, 4}, Motor{1460, 2, 1500, 40.0 / 15},
                              Motor{2850, 1, 3000, 5}, Motor{1420, 2, 1500, 80.0 / 15}}) {
            SCOPED_TRACE(m.nr);
            // Only the speed is fixed. The other motor data are whatever was drawn, so the steps
            // are evaluated with the draw's own values.
            const fl::TekstGen g = drawn("motor", {{"nr", m.nr}});
            EXPECT_EQ(g.values.at("p"), m.p);
            const Values v = evaluateSteps(g.steps, g.values);
            EXPECT_NEAR(v.at("n_s"), m.ns, 1e-9);
            EXPECT_NEAR(v.at("s"), m.slip, 1e-9);
            // Torque is the shaft power divided by the angular speed, with revolutions per minute
            // converted by 2π / 60.
            EXPECT_NEAR(v.at("M"), g.values.at("P_2") / (2 * pi * m.nr / 60), 1e-9);
        }
        EXPECT_EQ(fmt5(40.0 / 15), "2,6667");
    }
    {
        // XC from the complex impedance of the capacitor.
        const double c = 10e-6;
        // 1 / (jωC), whose magnitude is about 318.31 Ω for 10 µF. Adding 100 Ω as a real part
        // gives a total of about 333.65 Ω.
        const std::complex<double> zc = 1.0 / (std::complex<double>(0, 2 * pi * 50) * c);
        const std::complex<double> z = 100.0 + zc;
        const Values v = evaluateSteps(drawn("rc", {{"R", 100}, {"C", c}}).steps,
                                       {{"R", 100}, {"C", c}, {"U", 230}, {"f", 50}});
        EXPECT_NEAR(v.at("XC"), std::abs(zc), 1e-9);
        EXPECT_NEAR(v.at("Z"), std::abs(z), 1e-9);
        EXPECT_NEAR(v.at("I"), 230 / std::abs(z), 1e-12);
        EXPECT_NEAR(v.at("UC"), std::abs(230.0 / z * zc), 1e-9);
    }
    {
        const Values v =
            evaluateSteps(drawn("trafo", {{"U_S", 12}, {"N_P", 1380}, {"P", 60}}).steps,
                          {{"U_P", 230}, {"U_S", 12}, {"N_P", 1380}, {"P", 60}});
        // 230 / 12; the ratio itself need not be whole, only the number of secondary turns.
        EXPECT_NEAR(v.at("n"), 19.1667, 5e-5);
        EXPECT_NEAR(v.at("N_S"), 72, 1e-9); // 12 V at 230 / 1380 = 1/6 V a turn
        EXPECT_NEAR(v.at("I_S"), 5, 1e-12);
        EXPECT_NEAR(v.at("I_P"), 60 / 230.0, 1e-12);
    }
}

// Whole numbers of secondary turns for every draw (exact arithmetic gives 36 … 144).
TEST_F(TekstGenerators, TransformerSecondaryTurnsAreWhole) {
    // Each primary count is a multiple of 230 (3, 4, 5 and 6 times), so the secondary has 3 to 6
    // turns per volt: 690 turns and 12 V give 36. The power is left out because it does not affect
    // the turns.
    forEachCombination({{"U_S", {12, 24}}, {"N_P", {690, 920, 1150, 1380}}},
                       [](const std::vector<double>& d) {
                           const double ns = d[1] * d[0] / 230;
                           EXPECT_NEAR(ns, std::round(ns), 1e-9);
                       });
}

} // namespace
