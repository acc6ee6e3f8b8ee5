#pragma once

#include <functional>
#include <string>

#include "learn/exercise.h"

namespace fl {

// One exercise for a topic-set key ("alle", "svag", "el", "ma", "tf", "dc", "ac") or a single
// topic key; the empty exercise when nothing open can be made.
Exercise makeExercise(const std::string& setKey);

// The set or topic key the next exercise of setKey is made from: "svag" and "alle" drawn, a
// closed or unknown set drawn as "alle"; empty when no set is open.
std::string drawSetKey(const std::string& setKey);

// One exercise for a "sub:" or "circ:" topic key; the empty exercise for any other.
Exercise makeExerciseForTopic(const std::string& topicKey);

// One task twice, or turned round: the same formula with the same numbers given and found
// (whichever of them is asked), or the same circuit, whatever is asked of it. Either gives the
// other's answer away, so a worksheet or an exam holds at most one of them.
bool sameTask(const Exercise& a, const Exercise& b);

// Tests only: while it holds a function, makeExercise hands out what it returns for the key.
std::function<Exercise(const std::string&)>& exerciseSource();

} // namespace fl
