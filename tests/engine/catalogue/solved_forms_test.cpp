/*
 * Checks the arithmetic of the catalogue's stored forms by a round trip: draw values, compute the
 * helper quantities and the principal quantity, then remove one symbol at a time and see that its
 * form gives the value back. The expression from isolateExplained must pass the same test, as it
 * may differ from the stored one. A round trip cannot see forms that are wrong in the same way, so
 * worked numbers check some of them independently. The alternative forms for a capacitive circuit
 * need draws of their own.
 */
#include "catalogue/formula_catalogue.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "catalogue/isolate.h"
#include "core/expr.h"
#include "core/number_reading.h"
#include "core/sheet_images.h"
#include "core/typeset.h"

namespace {

using Values = std::map<std::string, double>;

double eval(const std::string& expr, const Values& values) {
    return fl::evaluate(fl::parse(expr), values);
}

// Plausible positive values for every variable of an entry: angles from 5 to 85 degrees,
// power factors and efficiencies from 0.3 to 0.99, everything else from 0.5 to 50; then the
// few relations a formula needs to have a real answer.
Values drawValues(const fl::FormulaEntry& e, std::mt19937& gen) {
    // Captures gen by reference so that each draw advances the caller's engine; a copy would give
    // the same numbers again and again.
    auto draw = [&gen](double a, double b) { return std::uniform_real_distribution(a, b)(gen); };
    Values v;
    for (const fl::FormulaVar& var : e.vars) {
        if (var.unit == "°") {
            // Below 90 degrees an angle can be recovered from its sine. At 120 an arcsine would
            // answer 60, and the round trip would fail although the form is right.
            v[var.symbol] = draw(5, 85);
        } else if (var.symbol.starts_with("cosphi") || var.symbol == "eta") {
            v[var.symbol] = draw(0.3, 0.99);
        } else {
            v[var.symbol] = draw(0.5, 50);
        }
    }
    if (e.id == "sinV") {
        v["mod"] = v["hyp"] * draw(0.05, 0.95); // a leg is shorter than the hypotenuse
    } else if (e.id == "cosV") {
        v["hos"] = v["hyp"] * draw(0.05, 0.95);
    } else if (e.id == "heron") {
        // A triangle needs its third side strictly between the difference and the sum of the other
        // two: for sides 3 and 5, c is drawn from 2.1 to 7.9. As a and b are at least 0.5, the
        // interval is never empty.
        v["c"] = draw(std::abs(v["a"] - v["b"]) + 0.1, v["a"] + v["b"] - 0.1);
    } else if (e.id.starts_with("poly")) {
        // Replaces the real number drawn above: a polygon has a whole number of sides, at least
        // three.
        v["n"] = std::uniform_int_distribution(3, 12)(gen);
    } else if (e.id == "kompQ" && v["cosphi1"] > v["cosphi2"]) {
        std::swap(v["cosphi1"], v["cosphi2"]); // compensation raises cos φ
    } else if (e.id == "pRLC" && v["I_L"] < v["I_C"]) {
        std::swap(v["I_L"], v["I_C"]); // the stored forms assume an inductive circuit
    }
    return v;
}

bool near(double got, double want) {
    return std::abs(got - want) <= 1e-7 * std::max(1.0, std::abs(want));
}

} // namespace

// Every solved form must give back the value the principal form was computed from.
TEST(CatalogueSolvedForms, EveryFormInvertsThePrincipalForm) {
    // A local engine with a fixed seed, independent of fl::rng(), so these draws do not change
    // when other tests draw numbers.
    std::mt19937 gen(20261212);
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        for (int trial = 0; trial < 50; ++trial) {
            Values v = drawValues(e, gen);
            // The helpers come before the principal quantity, since its form may refer to them.
            for (const fl::FormulaAux& a : e.aux) {
                v[a.symbol] = eval(a.expr, v);
            }
            const auto& [principal, principalExpr] = e.solved.front();
            v[principal] = eval(principalExpr, v);
            // Stops on values without a real answer, so a bad draw is reported here and not blamed
            // on one of the solved forms.
            ASSERT_TRUE(std::isfinite(v[principal])) << principalExpr;
            for (const auto& [symbol, expr] : e.solved) {
                Values given = v;
                // Only the target is removed, so a form cannot lean on the value it is meant to
                // find. The helper quantities stay in the set.
                given.erase(symbol);
                const double got = eval(expr, given);
                ASSERT_TRUE(near(got, v[symbol]))
                    << symbol << " = " << expr << " gives " << got << ", want " << v[symbol];
                // The form the worked solution shows may be derived from the main form instead.
                const fl::IsolatedForm iso = fl::isolateExplained(e, symbol);
                fl::resetSheetImages(); // the rearrangement rows register their images
                ASSERT_TRUE(iso.expr) << symbol;
                const double isolated = fl::evaluate(iso.expr, given);
                ASSERT_TRUE(near(isolated, v[symbol]))
                    << symbol << " = " << fl::nodeHtml(iso.expr, true) << " gives " << isolated
                    << ", want " << v[symbol];
            }
        }
    }
}

// With I_C above I_L the circuit is capacitive and the alternative forms apply.
TEST(CatalogueSolvedForms, AlternativeFormsForACapacitiveCircuit) {
    const fl::FormulaEntry& e = *fl::findFormula("pRLC");
    std::mt19937 gen(7);
    for (int trial = 0; trial < 50; ++trial) {
        Values v{{"I_R", std::uniform_real_distribution(0.5, 20.0)(gen)},
                 {"I_L", std::uniform_real_distribution(0.5, 20.0)(gen)}};
        // I_C is at least 0.5 above I_L, which keeps the draws clear of the point where both
        // currents are equal.
        v["I_C"] = v["I_L"] + std::uniform_real_distribution(0.5, 20.0)(gen);
        // The total current comes from the same principal form as in the inductive case; only the
        // way back needs the other root.
        v["I"] = eval(e.solved.front().second, v);
        for (const auto& [symbol, expr] : e.altSolved) {
            SCOPED_TRACE(symbol);
            Values given = v;
            given.erase(symbol);
            EXPECT_TRUE(near(eval(expr, given), v[symbol])) << expr;
        }
    }
}

TEST(CatalogueSolvedForms, WorkedNumbers) {
    struct Case {
        const char* id;
        const char* target;
        Values given;
        double want;
        double tolerance;
    };
    // Where the expected value is rounded, the tolerance follows its last digit, as for 10.392
    // with 5e-4; exact results get 1e-9 or less. Two traced by hand: an area of 3 with sides 3 and
    // 4 gives sin C = 3 / (½ · 3 · 4) = 0.5, so 30 degrees, and 2000π W at 60 turns a minute, or
    // 2π rad/s, gives 1000 Nm.
    const Case cases[] = {
        {"phi", "phi", {{"cosphi", 0.5}}, 60, 1e-9},
        {"phi", "cosphi", {{"phi", 60}}, 0.5, 1e-12},
        {"XL", "XL", {{"f", 50}, {"L", 0.009}}, 2 * std::numbers::pi * 50 * 0.009, 1e-12},
        {"XL", "XL", {{"f", 50}, {"L", 0.009}}, 2.827, 5e-4},
        // Not inductive: the stored form gives a negative current.
        {"pRLC", "I_C", {{"I", 5}, {"I_R", 3}, {"I_L", 2}}, -2, 1e-12},
        {"kompQ", "QC", {{"P", 10000}, {"cosphi1", 0.8}, {"cosphi2", 0.95}}, 4213, 0.5},
        {"polyA", "A", {{"n", 6}, {"x", 2}}, 10.392, 5e-4},
        {"segment", "A", {{"r", 1}, {"V", 90}}, 0.2854, 5e-5},
        {"triS", "C", {{"A", 3}, {"a", 3}, {"b", 4}}, 30, 1e-9},
        {"vecY", "y", {{"v", 10}, {"V", 30}}, 5, 1e-12},
        {"tfS", "S", {{"U_N", 400}, {"I_N", 10}}, 4000 * std::sqrt(3.0), 1e-9},
        {"tfFD1", "P_fejl", {{"U_N", 400}, {"R", 100}}, 2400, 1e-9},
        {"tfFD1", "R", {{"U_N", 400}, {"P_fejl", 2400}}, 100, 1e-9},
        {"ohm", "R", {{"U", 230}, {"I", 2}}, 115, 1e-12},
        {"motM", "M", {{"P_2", 2000 * std::numbers::pi}, {"nr", 60}}, 1000, 1e-9},
        {"acForm", "Ueff", {{"Umid", 100}}, 111.07, 5e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " for " << c.target);
        const fl::FormulaEntry& e = *fl::findFormula(c.id);
        std::string expr;
        // The solved forms are an ordered list of pairs, with the principal one first, so the
        // target has to be searched for.
        for (const auto& [symbol, form] : e.solved) {
            if (symbol == c.target) {
                expr = form;
            }
        }
        // An empty text means that the entry has no form for the target; the test stops before
        // trying to parse it.
        ASSERT_FALSE(expr.empty());
        EXPECT_NEAR(eval(expr, c.given), c.want, c.tolerance);
    }

    // The alternative root of "pRLC" for I_C.
    const fl::FormulaEntry& pRLC = *fl::findFormula("pRLC");
    // With I = 5 and I_R = 3 the reactive part is √(25 − 9) = 4. I_C then lies 4 from I_L = 2 on
    // either side: the stored form gives 2 − 4 = −2 and this one 2 + 4 = 6.
    EXPECT_NEAR(eval(pRLC.altSolved.at("I_C"), {{"I", 5}, {"I_R", 3}, {"I_L", 2}}), 6, 1e-12);

    // Heron's formula computes half the perimeter first.
    const fl::FormulaEntry& heron = *fl::findFormula("heron");
    Values v{{"a", 3}, {"b", 4}, {"c", 5}};
    // Half of 3 + 4 + 5 is exactly 6, hence the exact comparison below. The area is √(6 · 3 · 2 ·
    // 1) = 6, so both results happen to be the same number.
    v["s"] = eval(heron.aux.front().expr, v);
    EXPECT_EQ(v["s"], 6);
    EXPECT_NEAR(eval(heron.solved.front().second, v), 6, 1e-12);
}

// The other tests here evaluate alternative forms for "pRLC" only; this one at least parses them
// for every entry, along with the helper expressions.
TEST(CatalogueSolvedForms, EveryExpressionParses) {
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        for (const auto& [symbol, expr] : e.solved) {
            EXPECT_NO_THROW(fl::parse(expr)) << expr;
        }
        for (const auto& [symbol, expr] : e.altSolved) {
            EXPECT_NO_THROW(fl::parse(expr)) << expr;
        }
        for (const fl::FormulaAux& a : e.aux) {
            EXPECT_NO_THROW(fl::parse(a.expr)) << a.expr;
        }
    }
}

TEST(CatalogueSolvedForms, DefaultTextsReadAsNumbers) {
    EXPECT_EQ(fl::parseNumber(fl::findFormula("wire")->defaults.at("rho")), 0.0175);
    EXPECT_DOUBLE_EQ(fl::parseNumber(fl::findFormula("instRe")->defaults.at("I_dn")), 0.03);
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        for (const auto& [symbol, text] : e.defaults) {
            SCOPED_TRACE(e.id + " " + symbol + " " + text);
            // A default must be a positive number; a text read as zero or NaN fails here too.
            EXPECT_GT(fl::parseNumber(text), 0);
        }
    }
}
