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
// as it is comes back as itself, and a supply voltage, mains frequency or synchronous speed
// asked as the main quantity is its value.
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
                it != drawn.end() && setByTeacher(*var, it->second)) {
                ++setAsked[f->id + "/" + asked];
                EXPECT_TRUE(sameShown(ex.answer, it->second))
                    << "set " << it->second << ", key " << ex.answer;
            }
            if (asked == "n_s") {
                EXPECT_TRUE(std::any_of(syncSpeeds.begin(), syncSpeeds.end(), [&](double n) {
                    return sameShown(ex.answer, n);
                })) << ex.answer;
            }
            // A supply within 0,5 % of a usual voltage is that voltage.
            if (var->unit == "V" && (asked == "U" || asked == "U_N" || asked == "U_0" ||
                                     asked == "U1" || asked == "E" || asked == "Ueff")) {
                for (double u : supplies)
                    if (std::abs(ex.answer - u) <= 0.005 * u) {
                        EXPECT_TRUE(sameShown(ex.answer, u)) << ex.answer;
                    }
            }
            // Rated motors: the output asked is one of the rated series.
            if (asked == "P_2") {
                const std::vector<double>& rated = fl::motorRatings();
                const bool isRated =
                    std::any_of(rated.begin(), rated.end(),
                                [&](double p) { return sameShown(ex.answer, p); }) ||
                    std::set<double>{250, 370, 550}.contains(fl::roundSignificant(ex.answer, 5));
                EXPECT_TRUE(isRated) << ex.answer;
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
    };
    const Case cases[] = {
        // 8,0164 from the rounded current: 8 cells give 0,18863 A.
        {{{"I", 0.189}, {"E", 2}, {"RI", 0.353}, {"Ry", 82}},
         8,
         "8,0164 er <b>8</b>: " + fl::varSpan("I") + " er givet med tre cifre (0,189 A)"},
        // 8 cells give 0,1855 A, not 0,189 A: 9 are needed.
        {{{"I", 0.189}, {"E", 2}, {"RI", 0.353}, {"Ry", 84}}, 9, "rundes op til <b>9</b>"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> texts;
        for (const auto& [k, v] : c.given)
            texts[k] = fl::fmtPrecise(v);
        const fl::WorkedSolution w = fl::explainFormula(*cells, c.given, texts, "n");
        EXPECT_EQ(w.value, c.want);
        EXPECT_NE(w.html.find(c.says), std::string::npos) << w.html;
        // By hand: n cells in series, n · E over n · R_I + R_y.
        const double n = c.want;
        const double back = n * 2 / (n * 0.353 + c.given.at("Ry"));
        const double fewer = (n - 1) * 2 / ((n - 1) * 0.353 + c.given.at("Ry"));
        EXPECT_TRUE(fl::round3(back) == 0.189 || (back > 0.189 && fewer < 0.189)) << back;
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
            } else if (entry.id == "motor") {
                EXPECT_TRUE(sameShown(v.at("n_s"), 3000) || sameShown(v.at("n_s"), 1500) ||
                            sameShown(v.at("n_s"), 1000));
                const std::vector<double>& rated = fl::motorRatings();
                EXPECT_NE(std::find(rated.begin(), rated.end(), v.at("P_2")), rated.end());
            }
        }
    }
}

} // namespace
