/*
 * Supplies the dark theme's colours, measures contrast between two colours, rewrites a drawn SVG
 * from one palette to another and holds a current palette for each thread. Recolouring uses a
 * table of member pointers, so the same field is read in the source palette and written from the
 * target one.
 */
#include "core/palette.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

namespace fl {

// Starts from the light defaults, so a colour field not assigned here would keep its light value.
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

namespace {

// Panel before input: the light theme gives both white, and figures fill with the panel.
constexpr std::array<std::string Palette::*, 15> kFields = {
    &Palette::panel,  &Palette::bg,   &Palette::text, &Palette::muted, &Palette::line,
    &Palette::accent, &Palette::soft, &Palette::ok,   &Palette::bad,   &Palette::input,
    &Palette::chip,   &Palette::c1,   &Palette::c2,   &Palette::c3,    &Palette::c4};

// The cast matters because isxdigit is undefined for a negative char, which a UTF-8 byte in SVG
// text can be.
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Relative luminance of "#rrggbb" as WCAG 2 defines it.
std::optional<double> luminance(const std::string& colour) {
    // This check also guarantees that stoi below gets two hex digits and cannot throw.
    if (colour.size() != 7 || colour[0] != '#' ||
        !std::all_of(colour.begin() + 1, colour.end(), isHex))
        return std::nullopt;
    const auto channel = [&](std::size_t at) {
        const double c = std::stoi(colour.substr(at, 2), nullptr, 16) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

} // namespace

double contrastRatio(const std::string& a, const std::string& b) {
    const std::optional<double> la = luminance(a);
    const std::optional<double> lb = luminance(b);
    if (!la || !lb)
        return 1.0;
    // Taking the larger over the smaller makes argument order irrelevant; white on black is 1.05 /
    // 0.05 = 21.
    return (std::max(*la, *lb) + 0.05) / (std::min(*la, *lb) + 0.05);
}

std::string recolourSvg(const std::string& svg, const Palette& from, const Palette& to) {
    if (from == to)
        return svg;
    std::string out;
    out.reserve(svg.size());
    std::size_t pos = 0;
    while (pos < svg.size()) {
        const std::size_t hash = svg.find('#', pos);
        if (hash == std::string::npos)
            break;
        out.append(svg, pos, hash - pos);
        pos = hash;
        std::size_t end = hash + 1;
        // Takes the whole run of hex digits, so "#1b1f24ff" has nine characters and is copied
        // unchanged instead of having its first seven swapped.
        while (end < svg.size() && isHex(svg[end]))
            ++end;
        const std::string_view colour(svg.data() + hash, end - hash);
        const std::string* swapped = nullptr;
        // The comparison is exact, so "#FFFFFF" does not match a field holding "#ffffff".
        if (colour.size() == 7)
            for (std::string Palette::*field : kFields)
                if (from.*field == colour) {
                    swapped = &(to.*field);
                    break;
                }
        out += swapped ? std::string_view(*swapped) : colour;
        // Continues after the source colour and never rescans the output, so a swapped colour
        // cannot be swapped again.
        pos = end;
    }
    out.append(svg, pos, std::string::npos);
    return out;
}

Palette& palette() {
    // Assigning through the returned reference changes the calling thread's palette alone.
    thread_local Palette current;
    return current;
}

} // namespace fl
