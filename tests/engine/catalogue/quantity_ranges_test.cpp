/*
 * Checks the permitted range of each catalogue variable from both sides: impossible values must be
 * refused with a reason, and possible ones must never be. Refusals are tried on hand-picked cases.
 * For the other side, values are drawn from the ranges, the principal quantity is computed from
 * them, and the formula is solved for each of its forms. The fixture sets the number format the
 * expected texts rely on and clears the shared sheet images around each test.
 */
#include "catalogue/quantity_ranges.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_reading.h"
#include "core/settings_guard.h"
#include "core/sheet_images.h"

namespace {

using Values = std::map<std::string, double>;

// Serves both as a value to be judged and as the sign from principal that there is no real answer.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// A misspelt id ends the test with a message that names it, instead of a null dereference.
const fl::FormulaEntry& entryOrThrow(const char* id) {
    const fl::FormulaEntry* e = fl::findFormula(id);
    if (!e)
        throw std::runtime_error(std::string("no formula ") + id);
    return *e;
}

// All three must hold: no number, the message as the very first thing in the HTML, and no FACIT
// anywhere after it. A message followed by an answer is therefore not a refusal.
bool refused(const fl::WorkedSolution& w) {
    return std::isnan(w.value) && w.html.starts_with("<div class=\"msg bad\">") &&
           w.html.find("FACIT") == std::string::npos;
}

class RangeTest : public testing::Test {
protected:
    void SetUp() override {
        // The expected messages contain numbers such as "1,8042", so the decimal comma and the
        // rounding must be set before any text is made.
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
        fl::resetSheetImages();
    }
    void TearDown() override { fl::resetSheetImages(); }

private:
    // Built before SetUp and destroyed after TearDown, so its lifetime spans the settings changed
    // in between.
    SettingsGuard guard_;
};

// A value inside the range: spread over several decades when the range is open upwards.
double sample(const fl::QuantityRange& r) {
    const bool lowFinite = std::isfinite(r.low), highFinite = std::isfinite(r.high);
    if (lowFinite && highFinite) {
        // Stays a thousandth of the width away from both ends, so an open bound is never hit: a
        // range from 0 to 180 is drawn from 0.18 to 179.82.
        const double margin = 1e-3 * (r.high - r.low);
        return fl::uniform(r.low + margin, r.high - margin);
    }
    // The distance above the lower bound is uniform in its logarithm, so small and large values
    // are equally likely per decade: with a lower bound of 0 the draws run from 0.05 to 500.
    if (lowFinite)
        return r.low + std::exp(fl::uniform(std::log(0.05), std::log(500.0)));
    // Reached whenever there is no lower bound. An upper bound alone is not looked at here;
    // allInRange drops a draw that lies beyond it.
    return fl::uniform(-100, 100);
}

// The principal quantity computed from the others, with the helper quantities; NaN when the
// values have no real answer.
double principal(const fl::FormulaEntry& e, const Values& values) {
    try {
        // Works on a copy, so the helper quantities stay out of the caller's set, which allInRange
        // looks up symbol by symbol.
        Values withAux = values;
        // Each helper is added before the next is evaluated, so a later one may build on an
        // earlier one.
        for (const fl::FormulaAux& a : e.aux)
            withAux[a.symbol] = fl::evaluate(fl::parse(a.expr), withAux);
        return fl::evaluate(fl::parse(e.solved.front().second), withAux);
    } catch (const std::exception&) {
        // The NaN fails the range check, so the random search simply tries another set.
        return kNan;
    }
}

// A symbol without any range counts as out of range, so a gap in the range table cannot pass
// unnoticed.
bool allInRange(const fl::FormulaEntry& e, const Values& values) {
    for (const auto& [symbol, value] : values) {
        const fl::QuantityRange* r = fl::findQuantityRange(e.id, symbol);
        if (!r || !fl::inRange(*r, value))
            return false;
    }
    return true;
}

// Solves the entry for each of its solved forms from an in-range set: never a refusal.
void expectNoFalseAlarm(const fl::FormulaEntry& e, const Values& all) {
    // Takes the target out of a complete, consistent set and lets explainFormula find it again.
    // Only finiteness and the absence of a message are checked here, not whether the old value
    // comes back.
    for (const auto& [target, form] : e.solved) {
        SCOPED_TRACE(e.id + " → " + target);
        Values given = all;
        given.erase(target);
        fl::resetSheetImages();
        fl::WorkedSolution w;
        // ASSERT leaves only this helper when it fails; the calling test goes on with its next
        // set.
        ASSERT_NO_THROW(w = fl::explainFormula(e, given, {}, target));
        EXPECT_TRUE(std::isfinite(w.value));
        EXPECT_EQ(w.html.find("msg bad"), std::string::npos) << w.html.substr(0, 300);
    }
}

} // namespace

TEST(QuantityRanges, EveryCatalogueVariableHasOne) {
    int variables = 0;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        for (const fl::FormulaVar& v : e.vars) {
            SCOPED_TRACE(e.id + " " + v.symbol);
            EXPECT_NE(fl::findQuantityRange(e.id, v.symbol), nullptr);
            ++variables;
        }
    }
    // The total is pinned, so adding or removing a variable in the catalogue means updating this
    // number as well.
    EXPECT_EQ(variables, 360);
    EXPECT_EQ(fl::findQuantityRange("ohm", "P"), nullptr);
    EXPECT_EQ(fl::findQuantityRange("nope", "U"), nullptr);
}

TEST(QuantityRanges, Bounds) {
    const fl::QuantityRange& resistance = *fl::findQuantityRange("ohm", "R");
    const fl::QuantityRange& voltage = *fl::findQuantityRange("ohm", "U");
    const fl::QuantityRange& cosphi = *fl::findQuantityRange("tfP", "cosphi");
    const fl::QuantityRange& triangle = *fl::findQuantityRange("triS", "C");
    const fl::QuantityRange& component = *fl::findQuantityRange("vecX", "x");
    // The table tells open bounds from closed ones: a resistance of 0 is out but 1e-9 is in, a
    // voltage of 0 is in, and cos φ may be exactly 0 or 1. A component has no bounds, yet NaN and
    // infinity are still refused.
    const struct {
        const fl::QuantityRange& range;
        double value;
        bool in;
    } cases[] = {
        {resistance, 0, false},    {resistance, 1e-9, true},
        {resistance, -100, false}, {voltage, 0, true},
        {voltage, -1, false},      {cosphi, 1, true},
        {cosphi, 0, true},         {cosphi, 1.0001, false},
        {triangle, 180, false},    {triangle, 179.9, true},
        {component, -1e6, true},   {resistance, kNan, false},
        {component, kNan, false},  {component, std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(fl::inRange(c.range, c.value), c.in);
    }
    // Rounding noise past a closed bound is no fault; past an open one it is.
    EXPECT_EQ(fl::answerOutOfRange(entryOrThrow("tfP"), "cosphi", 1 + 1e-12), "");
    EXPECT_NE(fl::answerOutOfRange(entryOrThrow("ohm"), "R", 0), "");
    // NaN gets no range message although inRange refuses it: it means there is no answer, not an
    // answer that is too large or too small.
    EXPECT_EQ(fl::answerOutOfRange(entryOrThrow("ohm"), "R", kNan), "");
}

// Impossible values and answers give a message that names the quantity and says why, and no
// answer, figure or steps.
TEST_F(RangeTest, ImpossibleValuesAreRefused) {
    // Some cases fail on a given value, such as R = −100. Others have acceptable givens and fail
    // on the answer: 20000 / (√3 · 400 · 16) gives a cos φ of 1.8042, and 1200 out of 1000 gives
    // an efficiency of 1.2. A third kind breaks a relation between two givens, as when the wanted
    // cos φ of 0.8 is below the present 0.95.
    const struct {
        const char* id;
        Values given;
        const char* target;
        const char* want;
    } cases[] = {
        {"tfP",
         {{"P", 20000}, {"U_N", 400}, {"I_N", 16}},
         "cosphi",
         "Med de givne tal bliver <span class=\"v\"><span class=\"fn\">cos</span> φ</span> = "
         "1,8042, men <span "
         "class=\"v\"><span class=\"fn\">cos</span> φ</span> (effektfaktor) kan aldrig være større "
         "end 1. Tallene passer "
         "altså ikke sammen – tjek dem igen."},
        {"ohm",
         {{"U", 230}, {"R", -100}},
         "I",
         "Du har skrevet <span class=\"v\">R</span> = −100 Ω, men <span class=\"v\">R</span> "
         "(modstand) skal være større end 0. Ret værdien, og prøv igen."},
        {"segment",
         {{"r", -5}, {"V", 60}},
         "A",
         "Du har skrevet <span class=\"v\">r</span> = −5, men <span class=\"v\">r</span> "
         "(radius) skal være større end 0. Ret værdien, og prøv igen."},
        {"par2",
         {{"Rt", 100}, {"R2", 50}},
         "R1",
         "<span class=\"v\">R<sub>1</sub></span> (modstand 1) skal være større end 0."},
        {"polyV",
         {{"V", 30}},
         "n",
         "(hver vinkel) kan ikke være mindre end 60°, for en polygon har mindst tre kanter."},
        {"enAar",
         {{"P_kW", 2}, {"h", 25}, {"d_dage", 30}},
         "E_kWh",
         "<span class=\"v\">h</span> (brugstid pr. dag) kan aldrig være større end 24 h/dag, "
         "for et døgn har 24 timer."},
        {"kompQ",
         {{"P", 10000}, {"cosphi1", 0.95}, {"cosphi2", 0.8}},
         "QC",
         "for kompenseringen skal gøre cos φ større, ikke mindre."},
        {"motTab",
         {{"P_1", 4000}, {"P_2", 5000}},
         "P_tab",
         "for en motor kan ikke afgive mere effekt, end den optager."},
        {"tfP",
         {{"P", 5000}, {"U_N", 400}, {"cosphi", 1.2}},
         "I_N",
         "<span class=\"v\"><span class=\"fn\">cos</span> φ</span> (effektfaktor) kan aldrig være "
         "større end 1."},
        {"enEta", {{"P_ud", 1200}, {"P_ind", 1000}}, "eta", "(virkningsgrad) kan aldrig være"},
        {"battE", {{"E", 12}, {"Uy", -1}}, "UI", "(klemmespænding) kan ikke være negativ."},
        {"kompQ",
         {{"P", 10000}, {"cosphi1", 0.8}, {"cosphi2", 1.2}},
         "QC",
         "(ønsket cos φ efter kompensering) kan aldrig være større end 1."},
        {"battE", {{"E", 12}, {"UI", -1}}, "Uy", "(spændingsfald inde i batteriet) kan ikke"},
        {"cells",
         {{"n", 4}, {"E", -1.5}, {"RI", 0.1}, {"Ry", 5}},
         "I",
         "<span class=\"v\">E</span> (EMK pr. celle) kan ikke være negativ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " → " + c.target);
        // Clears what earlier cases left behind, so the checks for empty images below speak of
        // this case alone.
        fl::resetSheetImages();
        const fl::WorkedSolution w = fl::explainFormula(entryOrThrow(c.id), c.given, {}, c.target);
        EXPECT_TRUE(refused(w)) << w.html.substr(0, 300);
        // The expected text need only occur somewhere in the message, so a case can quote just the
        // part that gives the reason.
        EXPECT_NE(w.html.find(c.want), std::string::npos) << w.html;
        EXPECT_TRUE(fl::sheetImages().figures.empty());
        EXPECT_TRUE(fl::sheetImages().formulas.empty());
    }
}

TEST_F(RangeTest, GivenValueFaultNamesTheField) {
    const auto fault =
        fl::givenOutOfRange(entryOrThrow("ohm"), {{"U", 230}, {"R", -100}, {"I", kNan}});
    // The optional is dereferenced on the next line, so an empty one has to stop the test.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->symbol, "R");
    EXPECT_FALSE(fl::givenOutOfRange(entryOrThrow("ohm"), {{"U", 230}, {"R", 100}}).has_value());
}

// Every formula solved for each of its forms from random in-range values, its generator's
// exercises and its default texts: no false alarm.
TEST_F(RangeTest, InRangeValuesAreNeverRefused) {
    // A fixed seed makes a failing draw come back on the next run.
    fl::rng().seed(45);
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        const std::string& main = e.solved.front().first;
        int found = 0;
        // The drawn values are each in range, but the principal quantity that follows from them
        // may not be, or may not exist. Such sets are thrown away until three good ones are found,
        // with at most 2000 tries per formula.
        for (int attempt = 0; attempt < 2000 && found < 3; ++attempt) {
            Values all;
            for (const fl::FormulaVar& v : e.vars)
                if (v.symbol != main)
                    all[v.symbol] = sample(*fl::findQuantityRange(e.id, v.symbol));
            all[main] = principal(e, all);
            if (!allInRange(e, all))
                continue;
            ++found;
            expectNoFalseAlarm(e, all);
        }
        // Without this check a formula whose draws all fail would pass with nothing tested.
        EXPECT_EQ(found, 3) << "no in-range values found";

        // An entry without a generator skips the loop. Unlike the random search above there is no
        // retry: each generated exercise must be in range at once.
        for (int draw = 0; e.generator && draw < 10; ++draw) {
            Values all = e.generator();
            all[main] = principal(e, all);
            EXPECT_TRUE(allInRange(e, all));
            expectNoFalseAlarm(e, all);
        }
        for (const auto& [symbol, text] : e.defaults) {
            SCOPED_TRACE(symbol);
            // The default is read with parseNumber under the fixture's settings. Its symbol must
            // have a range, since the pointer is dereferenced unchecked.
            EXPECT_TRUE(fl::inRange(*fl::findQuantityRange(e.id, symbol), fl::parseNumber(text)));
        }
    }
}
