#pragma once

// The worksheet "Regneark": the complete written solution of the working circuit with its
// pictures, given values, steps, result tables, checks and figures.

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"
#include "explain/circuit_steps.h"
#include "explain/formula_steps.h"

#include <set>
#include <string>
#include <vector>

namespace fl {

// Adds the totals the tables and figures read (AC only): a series row's R_tot and X_tot from
// its components, a top parallel group's R_tot and X_tot from Z and φ, and the powers of every
// part (completeNodePowers).
void completeWorksheetValues(ValuesMap& values, const ExplainInfo& info);

// The sheet's HTML; registers the two circuit pictures and the figures with the sheet images.
// Completes values first (see completeWorksheetValues). Does not throw for ordinary input.
std::string circuitWorksheet(ValuesMap& values, const std::set<std::string>& givenKeys,
                             const std::vector<std::string>& givenLines,
                             const std::vector<SheetStep>& solvedSteps,
                             const std::vector<std::string>& missing,
                             const std::vector<StepMismatch>& mismatches, bool stopped,
                             const ExplainInfo& info, const std::vector<std::string>& notices,
                             const std::vector<StepMismatch>& roundingDiffs);

// A picture w × h shown width wide: its shown height, or -1 when the sizes give none (an empty
// or broken picture must not divide by zero).
long long worksheetPictureHeight(long long width, double w, double h);

// What the user should do so that the missing keys can be found: after a stopped solve, fix
// the typed numbers; otherwise type what is not given yet (a source voltage or current only
// when neither is given).
std::string missingInputHint(const std::vector<std::string>& keys,
                             const std::set<std::string>& givenKeys, bool stopped);

} // namespace fl
