#pragma once

#include <string>

namespace fl {

struct OrdlisteEntry;

// The entry's figure block: "" without a figure key, a "glfig" block around a diagram, else a
// "glfig small" block around the 160 × 60 symbol. Registers the pictures in the sheet list.
std::string ordlisteFigure(const OrdlisteEntry& entry);

// The HTML of one of the nine diagram keys, "" for any other key.
std::string ordlisteDiagram(const std::string& key);

// A 160 × 60 SVG document of a component symbol key; no elements for any other key.
std::string ordlisteSymbol(const std::string& key);

} // namespace fl
