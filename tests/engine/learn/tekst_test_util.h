#pragma once

// Shared set-up of the text-task tests: a clean sheet (decimal comma, five significant digits,
// empty image list), a seeded random engine, and the answers of a task by key.

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/expr.h"
#include "core/sheet_test.h"
#include "learn/tekst_task.h"

namespace tekstutil {

using Values = std::map<std::string, double>;

class TekstTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        fl::rng().seed(20240611);
    }
};

// The givens and every step's answer of a made task, by key.
inline Values answers(const fl::TekstTask& task) {
    Values v;
    for (const auto& g : task.givens)
        v[g.symbol] = g.value;
    for (const auto& s : task.steps)
        v[s.key] = s.value;
    return v;
}

// The steps evaluated in order with fl::evaluate over the values, each answer stored under its
// key for the next; the values plus the answers.
inline Values evaluateSteps(const std::vector<fl::TekstStep>& steps, Values values) {
    for (const auto& s : steps)
        values[s.key] = fl::evaluate(fl::parse(s.expression), values);
    return values;
}

// Calls gen until want holds for its record (at most tries times); true when found.
inline bool drawUntil(const std::function<fl::TekstGen()>& gen,
                      const std::function<bool(const fl::TekstGen&)>& want, fl::TekstGen& out,
                      int tries = 20000) {
    for (int i = 0; i < tries; ++i) {
        out = gen();
        if (want(out))
            return true;
    }
    return false;
}

// a and b equal to a relative 1e-9.
inline bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

} // namespace tekstutil
