#pragma once

// Shared set-up of the exercise tests: the circuit tests' clean state, no sheet images left from
// an earlier test and no probe watching the circuits an exercise draws.

#include "circuit/circuit_fixture.h"
#include "core/sheet_images.h"
#include "learn/circuit_exercise.h"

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
