#pragma once

// Long runs of like steps on a worksheet (the same law worked for each of many components, as a
// pasted parallel circuit of hundreds of resistors gives) folded into one step: the first worked
// in full, then every further one as a single row of the same working with its own value. A
// sheet of hundreds of near-identical steps is hard to read and slow to lay out.

#include "core/sheet_blocks.h"

#include <cstddef>
#include <vector>

namespace fl {

// The fewest like steps in a row that are folded; shorter runs stay step by step.
inline constexpr std::size_t kFoldRunLength = 10;

// Steps are alike when they have the same source and, with every number blanked, the same
// title and the same working up to their last equation table, and that table gives their one
// result. The steps keep their order; a step that is alike with none around it stays as it is.
std::vector<SheetStep> foldLikeSteps(const std::vector<SheetStep>& steps);

} // namespace fl
