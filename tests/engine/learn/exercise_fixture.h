#pragma once

// Shared set-up of the exercise tests: the circuit tests' clean state, no sheet images left from
// an earlier test and no probe watching the circuits an exercise draws; and the look for a
// decimal sign that should not be there.

#include <functional>
#include <string>

#include "circuit/circuit_fixture.h"
#include "core/sheet_images.h"
#include "learn/circuit_exercise.h"
#include "learn/topics.h"

class ExerciseTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        fl::resetSheetImages();
    }
    void TearDown() override {
        fl::setCircuitExerciseProbe({});
        fl::resetSheetImages();
        CircuitTest::TearDown();
    }
};

// Whether the text writes a number with `sign` between two digits ("0.9" for '.').
inline bool holdsDecimal(const std::string& text, char sign) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == sign && digit(text[i - 1]) && digit(text[i + 1]))
            return true;
    return false;
}

// Calls each(key, group, category) for every formula topic ("sub:group|category").
inline void forEachFormulaTopic(
    const std::function<void(const std::string&, const std::string&, const std::string&)>& each) {
    for (const std::string& key : fl::topicKeys()) {
        if (key.rfind("sub:", 0) != 0)
            continue;
        const std::string rest = key.substr(4);
        each(key, rest.substr(0, rest.find('|')), rest.substr(rest.find('|') + 1));
    }
}
