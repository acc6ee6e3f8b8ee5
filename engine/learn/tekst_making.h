#pragma once

#include <functional>
#include <string>
#include <vector>

#include "learn/exercise.h"
#include "learn/tekst_task.h"

namespace fl {

// A worked text task of the chosen type (empty or "alle" for any, else a registry id), under
// the teacher's policy; ok false when 30 attempts all failed. Never throws. Leaves the current
// sheet image list as it was: the task carries its own images.
TekstTask makeTekstTask(const std::string& choice);

// The same over another entry list in place of the registry.
TekstTask makeTekstTask(const std::string& choice, const std::vector<TekstEntry>& entries);

// One part of a task as the exercise a wrong-answer hint reads.
Exercise tekstStepExercise(const TekstTask& task, const TekstStep& step);

// Tests only: while it holds a function, makeTekstTask(choice) hands out what it returns.
std::function<TekstTask(const std::string&)>& tekstTaskSource();

} // namespace fl
