#pragma once

// What the learning pages share: the topic choice of the exercise and worksheet pages, and
// the bridge from a task's given values to the calculator beside it.

#include <string>
#include <vector>

#include "learn/tekst_given.h"
#include "widgets/calc/calc_answer.h"

class QComboBox;

namespace app {

// Fills box with "Alt blandet", "Mine svage emner" and the open topic sets, each set followed by
// its open single topics, indented; selects currentKey, or "Alt blandet" when no item holds it.
void fillTopicChoice(QComboBox* box, const std::string& currentKey);
// Appends the open topic keys that start with prefix, each as three blanks and its short label.
void addTopicItems(QComboBox* box, const std::string& prefix);

// The calculator's chips for a task's given values.
std::vector<CalcGiven> calcGivens(const std::vector<fl::TekstGiven>& givens);

} // namespace app
