#pragma once

#include <string>

#include "circuit/circuit_model.h"

namespace app {

// The preview card of a saved circuit: its picture, name, kind, count of components and meters
// and the given source values. The working circuit is left exactly as it was.
std::string savedPreviewHtml(const fl::Circuit& circuit, const std::string& name);

} // namespace app
