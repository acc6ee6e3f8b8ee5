// Thousands of generated tasks read as a teacher reads them: every key worked again from the
// values as the task shows them, counts and values set as they are coming back as themselves,
// and numbers an electrician meets.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_generators.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_html_test_util.h"
#include "core/text_util.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/exercise_fixture.h"
#include "learn/formula_exercise.h"
#include "learn/tekst_making.h"
#include "learn/tekst_task.h"
#include "learn/topics.h"

namespace {

using Values = std::map<std::string, double>;

class GeneratorCheck : public ExerciseTest {
protected:
    void TearDown() override {
        fl::setFormulaExerciseProbe({});
        ExerciseTest::TearDown();
    }
};

// The same to the five digits a key is shown with.
bool sameShown(double a, double b) {
    return fl::roundSignificant(a, 5) == fl::roundSignificant(b, 5);
}

// Written as the same number under both roundings a user can choose: five significant digits
// and two decimals ("som formelsamlingen").
bool shownAlike(double a, double b) {
    SettingsGuard keep;
    for (const char* rounding : {"p5", "d2"}) {
        fl::settings().rounding = rounding;
        if (fl::fmtNum(a, 5) != fl::fmtNum(b, 5))
            return false;
    }
    return true;
}

// The same text under both roundings.
bool writtenAlike(double x) {
    SettingsGuard keep;
    fl::settings().rounding = "p5";
    const std::string p5 = fl::fmtNum(x, 5);
    fl::settings().rounding = "d2";
    return fl::fmtNum(x, 5) == p5;
}

// The numbered step of a worked solution titled `title`, its formula images as linear text.
std::string stepBody(const std::string& html, const std::string& title) {
    const std::size_t at = html.find("</span> " + title + "</p>");
    if (at == std::string::npos)
        return "";
    const std::size_t end = html.find("<div class=\"step\">", at);
    return testutil::images(html.substr(at, end == std::string::npos ? end : end - at));
}

// An E12 value of 0,1 Ω to 8,2 MΩ.
bool e12(double r) {
    for (double decade = 0.1; decade < 1e7; decade *= 10)
        for (double base : {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82})
            if (std::abs(r - base * decade) <= 1e-9 * r)
                return true;
    return false;
}

// Values a teacher sets as they are, by the quantity and the drawn value: counts, frequencies,
// speeds, whole degrees and metres, supply and battery voltages, E12 resistors and capacitors.
bool setByTeacher(const fl::FormulaVar& var, double value) {
    static const std::set<double> voltages = {1.2, 1.5, 2,  2.1, 4.5, 6,   9,
                                              12,  24,  48, 110, 230, 400, 690};
    if (var.count != fl::WholeNumber::no || var.unit == "Hz" || var.unit == "o/min")
        return true;
    if ((var.unit == "°" || var.unit == "m") && value == std::round(value))
        return true;
    if (var.unit == "V")
        return voltages.contains(value);
    if (var.unit == "F")
        return e12(value * 1e6);
    return var.unit == "Ω" && e12(value);
}

// The key worked again from the shown values with the solved form; a count is the whole
// number that gives the main quantity back to the digits it is shown with, when one does.
double keyFromShown(const fl::FormulaEntry& f, const Values& shown, const std::string& unknown) {
    Values scope = shown;
    for (const fl::FormulaAux& aux : f.aux)
        scope[aux.symbol] = fl::evaluate(fl::parse(aux.expr), scope);
    std::string expression;
    for (const auto& [symbol, form] : f.solved)
        if (symbol == unknown)
            expression = form;
    const double raw = fl::evaluate(fl::parse(expression), scope);
    const fl::FormulaVar* var = fl::findFormulaVar(f, unknown);
    if (!var || var->count == fl::WholeNumber::no)
        return raw;
    const auto& [mainVar, mainForm] = f.solved.front();
    int digits = 1;
    while (fl::roundSignificant(shown.at(mainVar), digits) != shown.at(mainVar))
        ++digits;
    std::vector<double> fits;
    for (double n = std::max(1.0, std::floor(raw) - 1); n <= std::ceil(raw) + 1; ++n) {
        scope[unknown] = n;
        const double back = fl::evaluate(fl::parse(mainForm), scope);
        if (fl::roundSignificant(back, digits) == shown.at(mainVar))
            fits.push_back(n);
    }
    if (fits.size() == 1)
        return fits.front();
    return var->count == fl::WholeNumber::up ? std::ceil(raw - 1e-9) : std::round(raw);
}

// Every formula topic drawn 120 times: the key is the one the shown values give, a value set
// as it is comes back as itself under either rounding, a supply voltage, mains frequency or
// synchronous speed asked as the main quantity is its value, a count's check puts the whole
// count back, and the given values are ones an installer meets.
TEST_F(GeneratorCheck, FormulaKeysFollowFromTheShownValues) {
    AreasLockScope open({});
    fl::rng().seed(104);
    Values drawn;
    std::string asked;
    fl::setFormulaExerciseProbe([&](const Values& values, const std::string& unknown) {
        drawn = values;
        asked = unknown;
    });
    static const std::set<double> supplies = {1.2, 1.5, 4.5, 6, 9, 12, 24, 48, 230, 400, 690};
    static const std::set<double> syncSpeeds = {3000, 1500, 1000, 750};
    std::map<std::string, int> setAsked;
    forEachFormulaTopic([&](const std::string& key, const std::string& group,
                            const std::string& category) {
        for (int draw = 0; draw < 120; ++draw) {
            drawn.clear();
            const fl::Exercise ex = fl::makeFormulaExercise(group, category);
            ASSERT_TRUE(ex.valid) << key;
            const fl::FormulaEntry* f = fl::findFormula(ex.formulaId);
            ASSERT_NE(f, nullptr);
            SCOPED_TRACE(f->id + " asks " + asked);
            Values shown;
            for (const fl::TekstGiven& g : ex.givens)
                shown[g.symbol] = g.value;
            const fl::FormulaVar* var = fl::findFormulaVar(*f, asked);
            ASSERT_NE(var, nullptr);
            if (f->altSolved.empty()) {
                const double again = keyFromShown(*f, shown, asked);
                EXPECT_NEAR(ex.answer, again, 1e-9 * std::abs(again));
            }
            if (const auto it = drawn.find(asked);
                it != drawn.end() && (setByTeacher(*var, it->second) || asked == "P_2")) {
                ++setAsked[f->id + "/" + asked];
                EXPECT_TRUE(shownAlike(ex.answer, it->second))
                    << "set " << it->second << ", key " << ex.answer;
            }
            if (asked == "n_s") {
                EXPECT_TRUE(std::any_of(syncSpeeds.begin(), syncSpeeds.end(), [&](double n) {
                    return shownAlike(ex.answer, n);
                })) << ex.answer;
            }
            // A supply within 0,5 % of a usual voltage is that voltage.
            if (var->unit == "V" && (asked == "U" || asked == "U_N" || asked == "U_0" ||
                                     asked == "U1" || asked == "E" || asked == "Ueff")) {
                for (double u : supplies)
                    if (std::abs(ex.answer - u) <= 0.005 * u) {
                        EXPECT_TRUE(shownAlike(ex.answer, u)) << ex.answer;
                    }
            }
            // Rated motors: the output asked is one of the rated series.
            if (asked == "P_2") {
                const std::vector<double>& rated = fl::motorRatings();
                const bool isRated =
                    std::any_of(rated.begin(), rated.end(),
                                [&](double p) { return shownAlike(ex.answer, p); }) ||
                    std::set<double>{250, 370, 550}.contains(fl::roundSignificant(ex.answer, 5));
                EXPECT_TRUE(isRated) << ex.answer;
            }
            // A count's check works the main quantity again from the whole count: n = 7 cells
            // give 0,46738 A, which is the 0,467 A given.
            const auto& [mainVar, mainForm] = f->solved.front();
            if (var->count != fl::WholeNumber::no && asked != mainVar) {
                const std::string check = stepBody(ex.solutionHtml, "Kontrol");
                ASSERT_FALSE(check.empty());
                Values whole = shown;
                whole[asked] = ex.answer;
                const double back = fl::evaluate(fl::parse(mainForm), whole);
                const fl::FormulaVar* principal = fl::findFormulaVar(*f, mainVar);
                EXPECT_NE(check.find(fl::fmtValUnit(back, principal->unit)), std::string::npos)
                    << check;
                EXPECT_NE(check.find("✓ passer"), std::string::npos) << check;
                Values scope = shown;
                std::string form;
                for (const auto& [symbol, expression] : f->solved)
                    if (symbol == asked)
                        form = expression;
                const double raw = fl::evaluate(fl::parse(form), scope);
                if (std::abs(raw - ex.answer) > 1e-6) {
                    EXPECT_EQ(check.find(fl::fmtNum(raw, 5)), std::string::npos) << check;
                }
            }
            // What an installer meets: components marked with three digits at most, the
            // Danish 3 × 400 V net, a battery's own short-circuit current, and motors whose
            // efficiency and power factor fit their size.
            for (const auto& [symbol, value] : shown) {
                // Written alike under both roundings, so no working line is worked from a
                // given that the page shows cut short (5,823 A as 5,82 A).
                EXPECT_TRUE(writtenAlike(value)) << symbol << " " << value;
                const fl::FormulaVar* given = fl::findFormulaVar(*f, symbol);
                // A reactance is worked from the frequency, not marked.
                if (given->unit == "F" || given->unit == "H" ||
                    (given->unit == "Ω" && symbol[0] != 'X')) {
                    EXPECT_LE(std::abs(fl::round3(value) - value), 1e-9 * value)
                        << symbol << " " << value;
                }
            }
            if (shown.contains("U_N")) {
                EXPECT_EQ(shown.at("U_N"), 400);
            }
            if ((f->id == "batt" || f->id == "ik") && shown.contains("E") && shown.contains("RI")) {
                // 9 V blocks and flat batteries give about ten amperes, cells tens, a car
                // battery a thousand or two.
                static const std::map<double, double> mostShort = {
                    {1.2, 60}, {1.5, 15}, {4.5, 12}, {6, 20}, {9, 12}, {12, 2400}, {24, 2400}};
                ASSERT_TRUE(mostShort.contains(shown.at("E"))) << shown.at("E");
                EXPECT_LE(shown.at("E") / shown.at("RI"), mostShort.at(shown.at("E")) * 1.001)
                    << shown.at("E") << " V, " << shown.at("RI") << " Ω";
            }
            if (f->id == "motI3" || f->id == "motEta") {
                Values plate = shown;
                plate[asked] = ex.answer;
                const double p2 = plate.at("P_2");
                const double eta =
                    f->id == "motEta" ? plate.at("P_2") / plate.at("P_1") : plate.at("eta");
                if (p2 >= 7500) {
                    EXPECT_GE(eta, 0.86 - 0.006) << p2;
                }
                if (p2 <= 1100) {
                    EXPECT_LE(eta, 0.85 + 0.006) << p2;
                }
                if (f->id == "motI3" && p2 >= 7500) {
                    EXPECT_GE(plate.at("cosphi"), 0.81 - 0.006) << p2;
                }
            }
            // No net of 60 Hz sneaks in beside a Danish motor.
            if (shown.contains("f") && shown.contains("p")) {
                EXPECT_EQ(shown.at("f"), 50);
            }
        }
    });
    // The cases the issue met are asked and checked.
    for (const char* asked : {"cells/n", "par2/R2", "XL/f", "power/U", "motNs/f"})
        EXPECT_GT(setAsked[asked], 0) << asked;
}

// A count asked from data made for a whole number is that number, and the working says why:
// 8 cells of 2 V and 0,353 Ω on 82 Ω give 0,18863 A, which is the 0,189 A given.
TEST_F(GeneratorCheck, CountFromRoundedDataIsTheCountItWasMadeFrom) {
    const fl::FormulaEntry* cells = fl::findFormula("cells");
    ASSERT_NE(cells, nullptr);
    struct Case {
        Values given;
        double want;
        std::string says;
        std::string checks; // the check's result with the whole count put in
        const char* rounding = "p5";
    };
    const std::string ok = "<span class=\"ok\">✓ passer – ";
    const Case cases[] = {
        // 8,0164 from the rounded current: 8 cells give 16 / 84,824 = 0,18863 A.
        {{{"I", 0.189}, {"E", 2}, {"RI", 0.353}, {"Ry", 82}},
         8,
         "8,0164 er <b>8</b>: " + fl::varSpan("I") + " er givet med tre cifre (0,189 A)",
         "0,18863 A ≈ 0,189 A " + ok + fl::varSpan("I") + " er givet med tre cifre</span>"},
        // 8 cells give 16 / 86,824 = 0,18428 A, not 0,189 A: 9 give 18 / 87,177 = 0,20648 A.
        {{{"I", 0.189}, {"E", 2}, {"RI", 0.353}, {"Ry", 84}},
         9,
         "rundes op til <b>9</b>",
         "0,20648 A " + ok + "med 8 bliver det 0,18428 A, for lidt</span>"},
        // 10,512 / 1,313412 = 8,00358, which two decimals would write as 8: it keeps its digits.
        {{{"I", 0.876}, {"E", 1.5}, {"RI", 0.213}, {"Ry", 12}},
         8,
         "8,00358 er <b>8</b>: " + fl::varSpan("I") + " er givet med tre cifre (0,876 A)",
         "0,876 A " + ok + fl::varSpan("I") + " er givet med tre cifre</span>",
         "d2"},
    };
    for (const Case& c : cases) {
        SettingsGuard keep;
        fl::settings().rounding = c.rounding;
        std::map<std::string, std::string> texts;
        for (const auto& [k, v] : c.given)
            texts[k] = fl::fmtPrecise(v);
        const fl::WorkedSolution w = fl::explainFormula(*cells, c.given, texts, "n");
        EXPECT_EQ(w.value, c.want);
        EXPECT_NE(w.html.find(c.says), std::string::npos) << w.html;
        const std::string check = stepBody(w.html, "Kontrol");
        EXPECT_NE(check.find("Sæt det hele antal ind"), std::string::npos) << check;
        EXPECT_NE(check.find(c.checks), std::string::npos) << check;
        // By hand: n cells in series, n · E over n · R_I + R_y.
        const double n = c.want;
        const double e = c.given.at("E"), ri = c.given.at("RI"), ry = c.given.at("Ry");
        const double i = c.given.at("I");
        const double back = n * e / (n * ri + ry);
        const double fewer = (n - 1) * e / ((n - 1) * ri + ry);
        EXPECT_TRUE(fl::round3(back) == i || (back > i && fewer < i)) << back;
    }
}

// Circuit tasks drawn 60 times a kind: a battery circuit at a battery's voltage, and the
// unknown resistor an E12 value found from the shown current without a near difference.
TEST_F(GeneratorCheck, CircuitTasksAreOnesAnElectricianMeets) {
    AreasLockScope open({});
    fl::rng().seed(105);
    static const std::set<double> batteries = {4.5, 9, 12, 24, 48};
    for (const fl::CircuitExerciseKind& row : fl::circuitExerciseKinds("dc")) {
        SCOPED_TRACE(row.title);
        for (int draw = 0; draw < 60; ++draw) {
            const fl::Exercise ex = fl::makeCircuitExercise("dc", row.title);
            ASSERT_TRUE(ex.valid);
            const double u = ex.givens.at(0).value;
            EXPECT_TRUE(batteries.contains(u)) << u;
            if (row.title != "Find den ukendte modstand")
                continue;
            const double i = ex.givens.at(1).value;
            ASSERT_EQ(ex.givens.at(1).symbol, "I");
            EXPECT_TRUE(e12(fl::roundSignificant(ex.answer, 5))) << ex.answer;
            // R₁ is what the total leaves: U / I − R₂, and at most three times R₂.
            const double r1 = u / i - ex.answer;
            EXPECT_LE(r1, 3 * ex.answer * (1 + 1e-6)) << r1;
            EXPECT_TRUE(e12(fl::roundSignificant(r1, 5))) << r1;
        }
    }
}

// Text tasks drawn 150 times a type: coils are coils, the cable's story holds with its own
// answer, motors run on 50 Hz, and ten tasks in a row are ten different ones.
TEST_F(GeneratorCheck, TextTasksAreOnesAnElectricianMeets) {
    fl::rng().seed(106);
    for (const fl::TekstEntry& entry : fl::tekstRegistry()) {
        SCOPED_TRACE(entry.id);
        std::deque<std::string> lastTen;
        for (int draw = 0; draw < 150; ++draw) {
            const fl::TekstTask task = fl::makeTekstTask(entry.id);
            ASSERT_TRUE(task.ok);
            EXPECT_EQ(std::count(lastTen.begin(), lastTen.end(), task.story), 0) << task.story;
            lastTen.push_back(task.story);
            if (lastTen.size() == 10)
                lastTen.pop_front();
            Values v;
            for (const fl::TekstGiven& g : task.givens)
                v[g.symbol] = g.value;
            for (const fl::TekstStep& s : task.steps)
                v[s.key] = s.value;
            if (entry.id == "spole") {
                // A coil: its resistance a fraction of its reactance, P = U · I · cos φ.
                EXPECT_LE(v.at("cosphi"), 0.35);
                EXPECT_LE(v.at("RL"), 0.4 * v.at("XL"));
                EXPECT_NEAR(230 * v.at("I") * v.at("cosphi"), v.at("P"), 1e-9 * v.at("P"));
                EXPECT_GE(v.at("L"), 0.19);
                EXPECT_LE(v.at("L"), 0.81);
            } else if (entry.id == "kabel") {
                // The board gives 230 V; the carport gets what the cable leaves, within 5 %.
                EXPECT_NE(task.story.find("Tavlen giver 230 V"), std::string::npos);
                EXPECT_EQ(task.story.find("A ved 230 V"), std::string::npos);
                EXPECT_LE(v.at("dUp"), 5 + 1e-9);
                EXPECT_NEAR(v.at("UB"), 230 * (1 - v.at("dUp") / 100), 1e-9);
                // 1,5 mm² carries 13 A in a house; 16 A takes 2,5 mm².
                EXPECT_LE(v.at("I"), v.at("q") < 2.5 ? 13 : 16) << v.at("q");
            } else if (entry.id == "motor") {
                EXPECT_TRUE(sameShown(v.at("n_s"), 3000) || sameShown(v.at("n_s"), 1500) ||
                            sameShown(v.at("n_s"), 1000));
                const std::vector<double>& rated = fl::motorRatings();
                EXPECT_NE(std::find(rated.begin(), rated.end(), v.at("P_2")), rated.end());
                // A motor of 5,5 kW and more runs at η 0,86 or better.
                if (v.at("P_2") >= 5500) {
                    EXPECT_GE(v.at("eta"), 0.86) << v.at("P_2");
                    EXPECT_GE(v.at("cosphi"), 0.81) << v.at("P_2");
                } else {
                    EXPECT_LE(v.at("eta"), 0.88) << v.at("P_2");
                }
            } else if (entry.id == "kedel") {
                EXPECT_NE(task.steps.front().hint.find("cos φ = 1"), std::string::npos);
            }
        }
    }
}

} // namespace
