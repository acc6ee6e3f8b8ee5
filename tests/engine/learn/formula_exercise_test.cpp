/*
 * Tests the maker of formula exercises from its text helpers up to finished exercises. The early
 * tests feed fixed strings and entries to the title functions and check the rules by which a
 * variable gets its value. The sweep then draws exercises from each open formula topic under both
 * decimal signs, compares the texts and labels with the catalogue entry, and hands each exercise
 * to crossCheck, which puts the answer back into the entry's main form. The last tests cover page
 * references, answers in µF, requests that nothing matches, locked areas and ratios. Tests that
 * draw values share one global random generator, seeded again before each of them.
 */
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_test.h"
#include "core/text_util.h"
#include "learn/exercise.h"
#include "learn/exercise_fixture.h"
#include "learn/formula_exercise.h"
#include "learn/topics.h"

namespace {

class FormulaExerciseTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // The fixed seed gives a test the same draws on each run, so a failing draw can be
        // repeated and the loops that wait for a certain formula don't pass or fail by luck.
        // Adding a draw ahead of others in a test shifts everything after it.
        fl::rng().seed(424242);
    }
};

TEST(ExerciseRecord, DefaultIsTheEmptyExercise) {
    const fl::Exercise ex;
    EXPECT_FALSE(ex.valid);
    // The neutral scale is 1, the same value the sweep expects for units other than µF.
    EXPECT_EQ(ex.scale, 1.0);
    EXPECT_EQ(ex.answer, 0.0);
    EXPECT_TRUE(ex.kind.empty() && ex.title.empty() && ex.crumb.empty() &&
                ex.questionHtml.empty() && ex.formulaHtml.empty() && ex.unit.empty() &&
                ex.solutionHtml.empty() && ex.topicKey.empty() && ex.formulaId.empty());
    EXPECT_TRUE(ex.givens.empty());
    EXPECT_FALSE(ex.counted);
}

TEST(StripFormulaBrackets, WholeCharactersDecide) {
    // A bracket is dropped only if it closes and holds a formula sign: "(EMK)" has none and stays,
    // while "(a²)", "(2·r)" and "(x^2)" go. In "Åben (x = (y)" the outer bracket never closes and
    // the inner one has no sign, so the text is unchanged. The space before a dropped bracket goes
    // too, which leaves "Areal og omkreds" with single spaces.
    const std::pair<const char*, const char*> cases[] = {
        {"Energi (E = P · t)", "Energi"},
        {"Effektloven (P = U·I)", "Effektloven"},
        {"Strøm fra batteri (EMK)", "Strøm fra batteri (EMK)"},
        // "−" begins with the same two bytes as "√"
        {"Kompensering: Q_C = P·(tan φ₁ − tan φ₂)", "Kompensering: Q_C = P·(tan φ₁ − tan φ₂)"},
        // A bracket goes whole, with the brackets inside it; one without a sign stays.
        {"Slip (s = (n_s − n) / n_s · 100 %)", "Slip"},
        {"Fejl (a (b) c) og (d = (e))", "Fejl (a (b) c) og"},
        {"Ydre (indre (x = y) rest)", "Ydre"},
        {"Åben (x = (y)", "Åben (x = (y)"},
        {"Areal (a²) og omkreds (2·r)", "Areal og omkreds"},
        {"Rod (√x)", "Rod"},
        {"Potens (x^2)  ", "Potens"},
        {"Ingen parentes", "Ingen parentes"},
        {"Åben (ingen slutning", "Åben (ingen slutning"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fl::stripFormulaBrackets(in), out) << in;
}

TEST(ExerciseTitle, FormulaTitlesFallBackToCategoryOrGroup) {
    fl::FormulaEntry e;
    e.group = "Trefaset";
    e.title = "Effekt (P = U·I)";
    EXPECT_EQ(fl::exerciseTitle(e), "Effekt");
    // Without a bracket there is nothing to strip, and a title that still has an equals sign would
    // show the formula itself, so the category takes over, and the group when the category is
    // empty.
    e.title = "P = U · I";
    e.category = "Fejl";
    EXPECT_EQ(fl::exerciseTitle(e), "Fejl");
    e.category.clear();
    EXPECT_EQ(fl::exerciseTitle(e), "Trefaset");
    e.title = "Strøm I_k";
    EXPECT_EQ(fl::exerciseTitle(e), "Strøm I<sub>k</sub>");
    // An empty category is filed under "Andet". The key has the shape "sub:group|category", which
    // the sweep takes apart again.
    EXPECT_EQ(fl::formulaCategory(e), "sub:Trefaset|Andet");
}

// A task's title never gives its answer away nor names another quantity than the one asked.
TEST(ExerciseTitle, TaskTitlesSayOnlyTheTopic) {
    struct Case {
        const char* id;
        const char* asked;
        const char* title;
    };
    // The title depends on the asked symbol as well as the formula: vecX may name the x component
    // when x is asked, but falls back to the broader "Vektorer" when v is.
    const Case cases[] = {
        {"tfHalf", "P_fejl", "En fase mindre"},
        {"tfHalf", "P", "En fase mindre"},
        {"vecX", "x", "Vektorens x-komposant"},
        {"vecX", "v", "Vektorer"},
        {"ik", "RI", "Batteri"},
        {"ik", "Ik", "Kortslutningsstrøm"},
        {"motI3", "cosphi", "Trefaset motor"},
        {"ohm", "R", "Ohms lov"},
    };
    for (const Case& c : cases) {
        const fl::FormulaEntry* e = fl::findFormula(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(fl::exerciseTitle(*e, c.asked), c.title) << c.id << " " << c.asked;
    }
}

TEST_F(FormulaExerciseTest, VariableRulesInOrder) {
    fl::FormulaEntry e;
    e.defaults["U"] = "0,0175";
    e.defaults["bad"] = "abc";
    EXPECT_DOUBLE_EQ(fl::drawVariableValue("U", "V", e), 0.0175); // default first
    // A default that can't be read as a number gives NaN. It doesn't fall through to the later
    // rules, which would hide the bad entry behind a plausible random value.
    EXPECT_TRUE(std::isnan(fl::drawVariableValue("bad", "V", e)));
    const std::set<double> speeds = {3000, 1500, 1000, 750};
    for (int i = 0; i < 200; ++i) {
        const double c = fl::drawVariableValue("cosphi2", "", e);
        EXPECT_TRUE(c >= 0.5 && c <= 0.95) << c;
        const double eta = fl::drawVariableValue("eta", "V", e); // rule 3 whatever the unit
        EXPECT_TRUE(eta >= 0.6 && eta <= 0.97) << eta;
        // The set lookup compares doubles exactly, so a speed must be one of these whole numbers
        // with no rounding error.
        EXPECT_TRUE(speeds.contains(fl::drawVariableValue("n_s", "o/min", e)));
        // rule 5, not rule 18 (3 … 8)
        const double n = fl::drawVariableValue("n", "o/min", e);
        EXPECT_GT(n, 600);
        EXPECT_EQ(std::fmod(n, 5.0), 0.0);
        // The same symbol without a unit is a plain count, so the unit has to take part in
        // choosing the rule.
        const double turns = fl::drawVariableValue("n", "", e);
        EXPECT_TRUE(turns >= 3 && turns <= 8 && turns == std::floor(turns)) << turns;
        EXPECT_EQ(fl::drawVariableValue("f", "Hz", e), 50);
        const double cap = fl::drawVariableValue("C", "F", e);
        EXPECT_TRUE(cap >= 4.7e-6 && cap <= 100e-6) << cap;
        // A symbol and unit that no special rule knows still get a usable positive value, from 2
        // to 40.
        const double other = fl::drawVariableValue("x", "???", e);
        EXPECT_TRUE(other >= 2 && other <= 40) << other;
        const double p = fl::drawVariableValue("p", "", e);
        EXPECT_TRUE(p >= 1 && p <= 4 && p == std::floor(p));
    }
}

// The listed and the asked values put back into the formula reproduce the main value.
void crossCheck(const fl::Exercise& ex) {
    // A failed ASSERT here leaves only this function; the calling sweep carries on with its next
    // checks.
    const fl::FormulaEntry* entry = fl::findFormula(ex.formulaId);
    ASSERT_NE(entry, nullptr) << ex.formulaId;
    std::map<std::string, double> values;
    for (const auto& g : ex.givens)
        values[g.symbol] = g.value;
    std::string unknown;
    std::vector<std::string> order;
    for (const auto& v : entry->vars) {
        // The exercise doesn't name its unknown among the givens, so it is found as the one
        // variable of the formula that has no given value.
        if (!values.contains(v.symbol)) {
            EXPECT_TRUE(unknown.empty()) << "two unknowns in " << ex.formulaId;
            unknown = v.symbol;
        } else {
            order.push_back(v.symbol);
        }
    }
    ASSERT_FALSE(unknown.empty());
    // Equal sizes make the indexing below valid. They also catch a given that is listed twice or
    // isn't a variable of the formula, since either would leave order shorter than givens.
    ASSERT_EQ(order.size(), ex.givens.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(ex.givens[i].symbol, order[i]) << "givens out of question order";
    for (const auto& g : ex.givens)
        EXPECT_TRUE(fl::contains(ex.questionHtml, fl::varSpan(g.symbol)));
    EXPECT_TRUE(fl::contains(ex.questionHtml, "Find <b>" + fl::varSpan(unknown) + "</b> – "));
    EXPECT_TRUE(fl::contains(ex.questionHtml, ".</p>"));

    const auto& [mainVar, mainExpr] = entry->solved.front();
    std::map<std::string, double> scope = values;
    // The answer goes in before the main value is read, so the lookup also works when the main
    // variable is the one asked for.
    scope[unknown] = ex.answer;
    const double mainValue = scope.at(mainVar);
    // The main variable is taken out so that its form can't use the very value it is meant to
    // reproduce.
    scope.erase(mainVar);
    // Helper values are worked out in list order, each added to the scope, so a later one can
    // build on an earlier one.
    for (const auto& aux : entry->aux)
        scope[aux.symbol] = fl::evaluate(fl::parse(aux.expr), scope);
    const double v = fl::evaluate(fl::parse(mainExpr), scope);
    // A count is answered as a whole number: the form then holds as nearly as half a count and
    // the givens' three digits allow.
    const fl::FormulaVar* asked = fl::findFormulaVar(*entry, unknown);
    if (asked && asked->count != fl::WholeNumber::no) {
        // One count fewer and one more bracket the given value.
        EXPECT_EQ(ex.answer, std::round(ex.answer)) << ex.formulaId << " asked " << unknown;
        const auto with = [&](double n) {
            scope[unknown] = n;
            return fl::evaluate(fl::parse(mainExpr), scope);
        };
        // Eight cells of 2 V and 0,353 Ω on 82 Ω give 0,18863 A, which misses a given 0,189 A by
        // more than the strict tolerance below. Seven give 0,16574 A and nine 0,21132 A, so the
        // given value lies between. Taking min and max lets the form rise or fall with the count.
        const double a = with(ex.answer - 1), b = with(ex.answer + 1);
        EXPECT_GE(mainValue, std::min(a, b)) << ex.formulaId << " asked " << unknown;
        EXPECT_LE(mainValue, std::max(a, b)) << ex.formulaId << " asked " << unknown;
        return;
    }
    // The tolerance is relative, so it suits tiny capacitances and large powers alike: 400 may be
    // off by 0,0004. An answer already cut to its displayed digits would generally fail.
    EXPECT_NEAR(v, mainValue, 1e-6 * std::fabs(mainValue)) << ex.formulaId << " asked " << unknown;
}

TEST_F(FormulaExerciseTest, SweepEveryOpenCategory) {
    for (bool comma : {true, false}) {
        fl::settings().decimalComma = comma;
        for (const std::string& key : fl::topicKeys()) {
            if (!fl::startsWith(key, "sub:"))
                continue;
            const std::size_t bar = key.find('|');
            // In "sub:Trefaset|Fejl" the bar is at 12, so 12 − 4 = 8 characters from position 4
            // give "Trefaset".
            const std::string group = key.substr(4, bar - 4);
            const std::string category = key.substr(bar + 1);
            for (int i = 0; i < 12; ++i) {
                const fl::Exercise ex = fl::makeFormulaExercise(group, category);
                ASSERT_TRUE(ex.valid) << key;
                SCOPED_TRACE(ex.formulaId);
                EXPECT_EQ(ex.kind, "formel");
                EXPECT_EQ(ex.topicKey, key);
                EXPECT_TRUE(std::isfinite(ex.answer) && ex.answer > 0);
                // Comparing the two conditions with each other checks both directions: µF never
                // comes without its scale, nor the scale without µF.
                EXPECT_EQ(ex.scale == 1e-6, ex.unit == "µF");
                EXPECT_TRUE(ex.scale == 1e-6 || ex.scale == 1.0);
                EXPECT_FALSE(ex.counted);
                const fl::FormulaEntry* entry = fl::findFormula(ex.formulaId);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->group, group);
                // The page reference has three cases: the standard formula mark, a page that
                // begins with a digit, and other text, which is passed on unchanged even when
                // empty. The cast is needed because isdigit is undefined for negative char values,
                // which UTF-8 bytes can be.
                if (entry->bookPage == "– standardformel")
                    EXPECT_EQ(ex.crumb, "Standardformel");
                else if (!entry->bookPage.empty() &&
                         std::isdigit(static_cast<unsigned char>(entry->bookPage[0]))) {
                    // The page text is typeset: an index never shows as a raw underscore.
                    EXPECT_TRUE(fl::startsWith(ex.crumb, "Formelsamling s. "));
                    EXPECT_EQ(ex.crumb, fl::pageRef(entry->bookPage, "Formelsamling"));
                    EXPECT_EQ(ex.crumb.find('_'), std::string::npos);
                } else
                    EXPECT_EQ(ex.crumb, entry->bookPage);
                EXPECT_EQ(ex.title, fl::exerciseTitle(*entry, ex.basis.key));
                EXPECT_FALSE(fl::contains(ex.title, "="));
                EXPECT_TRUE(fl::startsWith(ex.formulaHtml, "<div class=\"eq\">"));
                EXPECT_FALSE(ex.solutionHtml.empty());
                crossCheck(ex);
                // One decimal sign, the chosen one: fixed numbers in names too.
                const char other = comma ? '.' : ',';
                EXPECT_FALSE(holdsDecimal(ex.questionHtml, other)) << ex.questionHtml;
                EXPECT_FALSE(holdsDecimal(ex.solutionHtml, other)) << ex.solutionHtml;
            }
        }
    }
}

TEST_F(FormulaExerciseTest, KnownCrumbsAndCapacitance) {
    const std::pair<const char*, const char*> crumbs[] = {
        {"ohm", "Formelsamling s. 3"}, {"enE", "Standardformel"}, {"tfPDY", "YΔ-arket"}};
    for (const auto& [id, crumb] : crumbs) {
        const fl::FormulaEntry* e = fl::findFormula(id);
        ASSERT_NE(e, nullptr) << id;
        bool seen = false;
        // The draw picks among the formulas of a category, so the wanted one may take several
        // tries. The check on seen keeps the test from passing when it never turns up.
        for (int i = 0; i < 400 && !seen; ++i) {
            const fl::Exercise ex = fl::makeFormulaExercise(e->group, e->category);
            if (ex.formulaId == id) {
                EXPECT_EQ(ex.crumb, crumb);
                seen = true;
            }
        }
        EXPECT_TRUE(seen) << id;
    }
    // a capacitance asked for is answered in µF
    int farads = 0;
    for (int i = 0; i < 600 && farads < 3; ++i) {
        const fl::Exercise ex = fl::makeFormulaExercise("El-lære", "");
        if (ex.unit == "µF") {
            ++farads;
            EXPECT_EQ(ex.scale, 1e-6);
            // The answer stays in the base unit and only scale and unit tell how it is shown: 47
            // µF is held as 0,000047, and a stored 47 would fail here.
            EXPECT_LT(ex.answer, 1.0); // in farads
        }
    }
    // Without this the test would pass even if no capacitance was ever asked for.
    EXPECT_GT(farads, 0);
}

TEST_F(FormulaExerciseTest, NothingQualifies) {
    EXPECT_FALSE(fl::makeFormulaExercise("Trefaset", "Andet").valid);
    EXPECT_FALSE(fl::makeFormulaExercise("Fysik", "").valid);
    // The lock lasts as long as this object, so it also covers the final request, where naming the
    // locked group must give an invalid exercise. The open request in the loop must still succeed,
    // with formulas from other groups.
    AreasLockScope closed({"ac_trefase"});
    for (int i = 0; i < 30; ++i) {
        const fl::Exercise ex = fl::makeFormulaExercise("", "");
        ASSERT_TRUE(ex.valid);
        EXPECT_NE(fl::findFormula(ex.formulaId)->group, "Trefaset");
    }
    EXPECT_FALSE(fl::makeFormulaExercise("Trefaset", "").valid);
}

TEST_F(FormulaExerciseTest, RatiosStayBelowOne) {
    for (int i = 0; i < 300; ++i) {
        const fl::Exercise ex = fl::makeFormulaExercise("", "");
        ASSERT_TRUE(ex.valid);
        // A ratio can be listed as a given after being calculated from other drawn values, so the
        // limits on a direct draw don't settle this by themselves. When the ratio is itself the
        // unknown it isn't among the givens and isn't checked here.
        for (const auto& g : ex.givens)
            if (g.symbol == "cosphi" || g.symbol == "eta") {
                EXPECT_LT(g.value, 1.0) << ex.formulaId;
            }
    }
}

} // namespace
