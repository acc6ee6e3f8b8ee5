// Generated tasks stay with values a student meets in an installation, drawn many times.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/units.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "core/expr.h"
#include "core/number_reading.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "learn/circuit_exercise.h"
#include "learn/circuit_kinds.h"
#include "learn/exercise_fixture.h"
#include "learn/formula_exercise.h"
#include "learn/tekst_making.h"
#include "learn/tekst_task.h"
#include "learn/topics.h"
#include "solve/circuit_solve.h"

namespace {

constexpr double kLowVoltage = 1000;
const std::set<double> kNetVoltages = {230, 400, 690};

using ExerciseBoundsTest = ExerciseTest;

// Every formula category drawn 200 times: low voltage only, net voltages from the usual set,
// a transformer that changes the voltage, and the answer exact against the main form.
TEST_F(ExerciseBoundsTest, FormulaExercises) {
    AreasLockScope open({});
    fl::rng().seed(11);
    std::set<std::string> formulasSeen;
    forEachFormulaTopic(
        [&](const std::string& key, const std::string& group, const std::string& category) {
            for (int draw = 0; draw < 200; ++draw) {
                const fl::Exercise ex = fl::makeFormulaExercise(group, category);
                ASSERT_TRUE(ex.valid) << key;
                const fl::FormulaEntry* f = fl::findFormula(ex.formulaId);
                ASSERT_NE(f, nullptr);
                formulasSeen.insert(f->id);
                SCOPED_TRACE(f->id);
                std::map<std::string, double> values;
                for (const fl::TekstGiven& g : ex.givens) {
                    values[g.symbol] = g.value;
                    if (g.unit == "V") {
                        EXPECT_GT(g.value, 0);
                        EXPECT_LE(g.value, kLowVoltage) << g.symbol;
                    }
                    if (g.symbol == "U_N") {
                        EXPECT_TRUE(kNetVoltages.contains(g.value)) << g.value;
                    }
                }
                std::string unknown;
                for (const fl::FormulaVar& v : f->vars)
                    if (!values.contains(v.symbol))
                        unknown = v.symbol;
                ASSERT_FALSE(unknown.empty());
                const double answer = ex.answer;
                values[unknown] = answer;
                if (ex.unit == "V") {
                    EXPECT_LE(answer, kLowVoltage * (1 + 1e-9));
                }
                // Found back from a rounded result, a net voltage lands close to its value.
                if (unknown == "U_N") {
                    const bool near =
                        std::any_of(kNetVoltages.begin(), kNetVoltages.end(),
                                    [&](double u) { return std::abs(answer - u) < 5e-3 * u; });
                    EXPECT_TRUE(near) << answer;
                }
                if (values.contains("U1") && values.contains("U2")) {
                    EXPECT_GT(std::abs(values["U1"] - values["U2"]), 1e-6 * values["U1"]);
                }
                if (f->id == "trR") {
                    EXPECT_GT(std::abs(values["u"] - 1), 1e-6);
                }
                // Exact: the principal form holds for the givens and the answer together; a count
                // is a whole number, rounded from what the form gives.
                const fl::FormulaVar* asked = fl::findFormulaVar(*f, unknown);
                const bool count = asked && asked->count != fl::WholeNumber::no;
                const auto& [mainVar, mainExpr] = f->solved.front();
                if (count) {
                    // One count fewer and one more bracket the given value.
                    EXPECT_EQ(answer, std::round(answer)) << unknown;
                    const auto with = [&](double n) {
                        std::map<std::string, double> scope = values;
                        scope[unknown] = n;
                        return fl::evaluate(fl::parse(mainExpr), scope);
                    };
                    const double a = with(answer - 1), b = with(answer + 1);
                    EXPECT_GE(values.at(mainVar), std::min(a, b)) << unknown;
                    EXPECT_LE(values.at(mainVar), std::max(a, b)) << unknown;
                } else if (f->aux.empty() && !f->altSolved.contains(unknown)) {
                    const double lhs = values.at(mainVar);
                    const double rhs = fl::evaluate(fl::parse(mainExpr), values);
                    EXPECT_NEAR(lhs, rhs, 1e-6 * std::abs(lhs) + 1e-12) << mainVar;
                }
            }
        });
    std::string missing;
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
        if (!formulasSeen.contains(entry.id))
            missing += " " + entry.id;
    EXPECT_EQ(formulasSeen.size(), fl::formulaCatalogue().size()) << "never made:" << missing;
}

// Every circuit kind drawn 20 times: no part of the circuit sees more than the supply.
TEST_F(ExerciseBoundsTest, CircuitExercises) {
    AreasLockScope open({});
    fl::rng().seed(12);
    fl::Circuit drawn;
    fl::setCircuitExerciseProbe([&](fl::Circuit& c) { drawn = fl::cloneCircuit(c); });
    for (const char* kind : {"dc", "ac"}) {
        for (const fl::CircuitExerciseKind& row : fl::circuitExerciseKinds(kind)) {
            SCOPED_TRACE(row.title);
            for (int draw = 0; draw < 20; ++draw) {
                const fl::Exercise ex = fl::makeCircuitExercise(kind, row.title);
                ASSERT_TRUE(ex.valid);
                const double supply = ex.givens.at(0).value;
                EXPECT_EQ(ex.givens.at(0).symbol, "U");
                EXPECT_GT(supply, 0);
                EXPECT_LE(supply, kLowVoltage);
                if (ex.unit == "V") {
                    EXPECT_LE(ex.answer, supply * (1 + 1e-9));
                }
                // The whole solved circuit, not only the asked value.
                const fl::Circuit kept = fl::cloneCircuit(fl::currentCircuit());
                fl::setCurrentCircuit(drawn);
                fl::currentCircuit().src["f"] = "50";
                fl::renumberCircuit();
                const fl::CircuitSolution solution = fl::solveCurrentCircuit();
                fl::setCurrentCircuit(kept);
                for (const auto& [k, v] : solution.values)
                    if (fl::unitForSymbol(k) == "V" && std::isfinite(v)) {
                        EXPECT_LE(v, supply * (1 + 1e-9)) << k;
                    }
            }
        }
    }
}

// Every text task drawn 300 times: its given voltages are low voltage, and no answer in volts
// is larger than the largest voltage given.
TEST_F(ExerciseBoundsTest, TextTasks) {
    fl::rng().seed(13);
    for (const fl::TekstEntry& entry : fl::tekstRegistry()) {
        SCOPED_TRACE(entry.id);
        for (int draw = 0; draw < 300; ++draw) {
            const fl::TekstTask task = fl::makeTekstTask(entry.id);
            ASSERT_TRUE(task.ok);
            double largest = 0;
            for (const fl::TekstGiven& g : task.givens)
                if (g.unit == "V") {
                    EXPECT_GT(g.value, 0);
                    EXPECT_LE(g.value, kLowVoltage);
                    largest = std::max(largest, g.value);
                }
            for (const fl::TekstStep& step : task.steps)
                if (step.unit == "V") {
                    EXPECT_LE(step.value, largest * (1 + 1e-9)) << step.key;
                }
        }
    }
}

// What a value of a formula's setting may be: a battery cell is 1,2–2,1 V with milliohms to an
// ohm inside, a capacitor bank on the mains is 230 or 400 V and some µF.
struct SettingRange {
    const char* formula; // "" for every formula
    const char* symbol;  // "" for every variable of the unit
    const char* unit;    // "" when the symbol alone decides
    double low;
    double high;
};

// The first row that fits decides; a formula's own rows come before the rows of a unit.
const SettingRange kSettingRanges[] = {
    {"batt", "E", "", 1.2, 24},
    {"batt", "RI", "", 0.001, 1},
    {"batt", "Ry", "", 1, 470},
    {"battE", "E", "", 1.2, 24},
    {"battE", "Uy", "", 1, 24},
    {"battE", "UI", "", 0.01, 4},
    {"ik", "E", "", 1.2, 24},
    {"ik", "RI", "", 0.001, 1},
    {"ik", "Ik", "", 1, 5000},
    {"cells", "E", "", 1.2, 2.1},
    {"cells", "RI", "", 0.001, 1},
    {"cells", "Ry", "", 1, 100},
    {"cells", "n", "", 2, 12},
    {"kompC", "U", "", 230, 400},
    {"kompC", "QC", "", 50, 10000},
    {"kompQ", "cosphi1", "", 0.5, 0.89},
    {"kompQ", "cosphi2", "", 0.9, 1},
    {"formod", "RV", "", 1000, 1e6},
    {"formod", "UV", "", 0.5, 100},
    {"shunt", "UA", "", 0.01, 1},
    {"shunt", "IA", "", 5e-4, 5},
    {"shunt", "I", "", 1, 200},
    {"shunt", "Rsh", "", 1e-4, 1},
    {"vd1", "dU", "", 0.01, 40},
    {"vd1", "RL", "", 0.01, 2},
    {"vd2", "dU", "", 0.5, 25},
    {"vd2", "U", "", 230, 400},
    {"vd3", "dUp", "", 0.3, 6},
    {"vd3", "U", "", 230, 400},
    {"trU", "U1", "", 220, 410},
    {"trU", "U2", "", 6, 48},
    {"trI", "U1", "", 230, 400},
    {"trI", "U2", "", 6, 48},
    {"trR", "U1", "", 230, 400},
    {"trR", "U2", "", 6, 48},
    {"trR", "u", "", 4, 70},
    {"trU", "N1", "", 50, 12000},
    {"trU", "N2", "", 10, 200},
    {"tfFY", "P_fejl", "", 100, 12000},
    {"tfFD1", "P_fejl", "", 100, 12000},
    {"tfFD2", "P_fejl", "", 100, 12000},
    {"ohm", "I", "", 0.001, 25},
    {"powerR", "P", "", 20, 3000},
    {"powerU", "P", "", 20, 3000},
    {"power", "I", "", 0.05, 25},
    {"ULX", "UL", "", 1, 232},
    {"UCX", "UC", "", 1, 232},
    {"URL", "U", "", 225, 235},
    {"URC", "U", "", 225, 235},
    {"URLC", "U", "", 225, 235},
    {"QX", "Q", "", 10, 10000},
    {"S", "S", "", 50, 4000},
    // Whatever the formula.
    {"", "", "V", 0.01, 1000},
    {"", "", "F", 1e-6, 1e-3},
    {"", "", "H", 0.01, 2},
    {"", "", "A", 1e-4, 2000},
    {"", "", "Ω", 1e-4, 1e7},
    {"", "", "W", 1, 50000},
    {"", "", "VA", 1, 50000},
    {"", "", "VAr", 1, 50000},
    {"", "", "Hz", 1, 5000},
};

const SettingRange* settingRange(const std::string& formula, const fl::FormulaVar& var) {
    for (const SettingRange& r : kSettingRanges) {
        const bool formulaFits = *r.formula == '\0' || formula == r.formula;
        const bool symbolFits = *r.symbol == '\0' || var.symbol == r.symbol;
        const bool unitFits = *r.unit == '\0' || var.unit == r.unit;
        if (formulaFits && symbolFits && unitFits)
            return &r;
    }
    return nullptr;
}

// Every formula drawn 150 times as an exercise draws it, the main form worked from the rest:
// each value, given or found, lies in the range of the formula's setting.
TEST_F(ExerciseBoundsTest, FormulaValuesBelongToTheirSetting) {
    fl::rng().seed(14);
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
        SCOPED_TRACE(entry.id);
        const std::string& mainVar = entry.solved.front().first;
        const auto mainForm = fl::parse(entry.solved.front().second);
        std::vector<std::pair<std::string, fl::NodePtr>> aux;
        for (const fl::FormulaAux& a : entry.aux)
            aux.emplace_back(a.symbol, fl::parse(a.expr));
        for (int draw = 0; draw < 150; ++draw) {
            std::map<std::string, double> values = fl::drawFormulaValues(entry);
            std::map<std::string, double> scope = values;
            for (const auto& [symbol, form] : aux)
                scope[symbol] = fl::evaluate(form, scope);
            const double main = fl::evaluate(mainForm, scope);
            // A draw the maker throws away never reaches a student.
            if (!std::isfinite(main) || main <= 0 ||
                ((mainVar == "cosphi" || mainVar == "eta") && main >= 1))
                continue;
            values[mainVar] = fl::round3(main);
            for (const fl::FormulaVar& var : entry.vars) {
                const SettingRange* range = settingRange(entry.id, var);
                if (!range)
                    continue;
                const double v = values.at(var.symbol);
                EXPECT_GE(v, range->low) << var.symbol;
                EXPECT_LE(v, range->high) << var.symbol;
            }
        }
    }
}

} // namespace
