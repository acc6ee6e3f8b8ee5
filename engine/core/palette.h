#pragma once

#include <string>

namespace fl {

// The theme's colours as "#rrggbb"; default-constructed it is the light theme.
struct Palette {
    std::string bg = "#f3f5f8";
    std::string panel = "#ffffff";
    std::string text = "#1b1f24";
    std::string muted = "#5d6672";
    std::string line = "#d3d9e1";
    std::string accent = "#2457d6";
    std::string soft = "#e7edfc";
    std::string ok = "#17772f";
    std::string bad = "#c62828";
    std::string input = "#ffffff";
    std::string chip = "#eef1f5";
    std::string c1 = "#0b7a75"; // series colours: teal, orange, purple, green
    std::string c2 = "#d9480f";
    std::string c3 = "#7048e8";
    std::string c4 = "#2b8a3e";
    bool dark = false;

    // The dark theme.
    static Palette makeDark();

    bool operator==(const Palette&) const = default;
};

// The WCAG 2 contrast ratio of two "#rrggbb" colours, from 1 (alike) to 21 (black on white);
// 1 when either is not of that form.
double contrastRatio(const std::string& a, const std::string& b);

// The SVG with every colour of a field of `from` ("#rrggbb") swapped for that field's colour in
// `to`, so a figure drawn in one theme reads in the other. Colours of no field (the colours of
// real things, such as a conductor's) stay.
std::string recolourSvg(const std::string& svg, const Palette& from, const Palette& to);

// The current palette of the calling thread, light until the theme code assigns another: the
// window's thread follows the theme, and a thread that lays a sheet out for print keeps light.
Palette& palette();

} // namespace fl
