#pragma once

// What the learning pages share: the topic choice of the exercise and worksheet pages, and
// the bridge from a task's given values to the calculator beside it.

#include <string>
#include <vector>

#include <QComboBox>

#include "learn/tekst_given.h"
#include "widgets/calc/calc_answer.h"
#include "widgets/choice_box.h"

namespace app {

// The topic drop-down: its open list indents each single topic under its set, while the closed
// box shows the chosen name alone, and elided should the box be too narrow for it.
class TopicBox : public ChoiceBox {
public:
    explicit TopicBox(QWidget* parent);

protected:
    QString closedText() const override;
};

// Fills box with "Alt blandet", "Mine svage emner" and the open topic sets, each set followed by
// its open single topics, indented; selects currentKey, or "Alt blandet" when no item holds it.
// The box is as wide as its longest name.
void fillTopicChoice(QComboBox* box, const std::string& currentKey);
// Appends the open topic keys that start with prefix, each as three blanks and its short label.
void addTopicItems(QComboBox* box, const std::string& prefix);

// The calculator's chips for a task's given values.
std::vector<CalcGiven> calcGivens(const std::vector<fl::TekstGiven>& givens);

} // namespace app
