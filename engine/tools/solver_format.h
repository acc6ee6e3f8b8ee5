#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/form_reading.h"

// Small text pieces that several calculator solvers and their figures share.

namespace fl {

// The keys as symbol spans in the given order, joined by ", " ("" for none).
std::string keyListHtml(const std::vector<std::string>& keys);

// Bad box for the bad fields of kv: "Jeg kan ikke læse " + those that cannot be read, and
// tooLargeText of those whose number is too large, as the fields' own lines say it.
std::string unreadableMessage(const KnownValues& kv);

// A resistance with a k, M or G prefix chosen by its size: "4,7 kΩ", "220 Ω", "? Ω" for NaN.
std::string ohmText(double ohms);

// A two-column table of (label, value) rows; both are HTML and inserted as they are.
std::string resultTable(const std::vector<std::pair<std::string, std::string>>& rows);

// A field label as it reads inside a sentence: a closing " (…)" cut off and an ASCII first
// letter lower-cased ("Startstrøm (direkte start)" gives "startstrøm"); "Ø…" stays as it is.
std::string plainDescription(std::string text);

} // namespace fl
