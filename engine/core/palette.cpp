#include "core/palette.h"

namespace fl {

Palette Palette::makeDark() {
    Palette p;
    p.bg = "#121417";
    p.panel = "#1b1e23";
    p.text = "#e6e8eb";
    p.muted = "#9aa3ad";
    p.line = "#2d323a";
    p.accent = "#7ea5ff";
    p.soft = "#1f2a45";
    p.ok = "#4cc26b";
    p.bad = "#ff6b6b";
    p.input = "#14171b";
    p.chip = "#252a31";
    p.c1 = "#3cc6be";
    p.c2 = "#ff8a4c";
    p.c3 = "#a48bff";
    p.c4 = "#5fd47a";
    p.dark = true;
    return p;
}

Palette& palette() {
    static Palette current;
    return current;
}

} // namespace fl
