#pragma once

// The catalogue's formulas by id, for tests that work one through.

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"

// The formula with this id; a failure, and an empty formula to go on with, when there is none.
inline const fl::FormulaEntry& entry(const char* id) {
    const fl::FormulaEntry* e = fl::findFormula(id);
    if (!e) {
        ADD_FAILURE() << "no formula " << id;
        static const fl::FormulaEntry empty;
        return empty;
    }
    return *e;
}
