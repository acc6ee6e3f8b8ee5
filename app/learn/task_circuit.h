#pragma once

// The circuit a teacher attaches to a task: shown as a task sheet without touching the
// circuit pages' own drawing, and compared with that drawing before it is replaced.

#include <string>

#include "core/json.h"

namespace app {

// Sheet HTML of the task's circuit. The working circuit is borrowed for the build and put
// back afterwards, also when the build throws; nothing is stored.
std::string taskCircuitSheet(const fl::JsonValue& circuitJson);

// Whether the drawing stored under storeKey ("kreds" or "kreds_ac") holds a component and
// differs from the task's circuit, so that opening the task would lose the student's work.
bool drawingWouldBeLost(const std::string& storeKey, const fl::JsonValue& taskCircuit);

} // namespace app
