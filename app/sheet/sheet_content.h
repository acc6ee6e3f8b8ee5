#pragma once

// A sheet as a producer makes it: its HTML and the figures and formulas it registered, which the
// HTML names as "f:N" and "m:N".

#include <functional>
#include <string>

#include "core/sheet_images.h"

namespace app {

// A sheet ready to show: its HTML and the figures and formulas registered while it was made.
struct SheetContent {
    std::string html;
    fl::SheetImages images;
};

// Runs the producer with an emptied image registry and keeps what it registered. Exceptions
// from the producer reach the caller. Never call it inside another producer.
SheetContent buildSheet(const std::function<std::string()>& producer);
// Inside a producer: registers a kept sheet's images again and returns its HTML renumbered.
std::string rebaseSheet(const std::string& html, const fl::SheetImages& images);
// As buildSheet, but a producer that throws makes an error box with its message instead: a view
// makes its sheet again from settings and theme slots, which no exception may unwind.
SheetContent buildSheetOrError(const std::function<std::string()>& producer);

} // namespace app
