/*
 * Checks the theme colours in their light and dark columns, the shared current palette, and the
 * swapping of colours inside SVG text. One table pairs a palette field with its two expected
 * values, and both the column test and the recolouring from dark to light loop over it.
 * fl::palette() hands out a reference to one shared object, so the test that writes to it puts the
 * light default back at the end.
 */
#include "core/palette.h"

#include <gtest/gtest.h>

namespace {

using fl::Palette;

struct Colour {
    // A pointer to member, so one loop can read the same field from the light and the dark palette
    // with `light.*c.field`.
    std::string Palette::*field;
    const char* name;
    const char* light;
    const char* dark;
};

const Colour colours[] = {
    {&Palette::bg, "bg", "#f3f5f8", "#121417"},
    {&Palette::panel, "panel", "#ffffff", "#1b1e23"},
    {&Palette::text, "text", "#1b1f24", "#e6e8eb"},
    {&Palette::muted, "muted", "#5d6672", "#9aa3ad"},
    {&Palette::line, "line", "#d3d9e1", "#2d323a"},
    {&Palette::accent, "accent", "#2457d6", "#7ea5ff"},
    {&Palette::soft, "soft", "#e7edfc", "#1f2a45"},
    {&Palette::ok, "ok", "#17772f", "#4cc26b"},
    {&Palette::bad, "bad", "#c62828", "#ff6b6b"},
    {&Palette::input, "input", "#ffffff", "#14171b"},
    {&Palette::chip, "chip", "#eef1f5", "#252a31"},
    {&Palette::c1, "c1", "#0b7a75", "#3cc6be"},
    {&Palette::c2, "c2", "#d9480f", "#ff8a4c"},
    {&Palette::c3, "c3", "#7048e8", "#a48bff"},
    {&Palette::c4, "c4", "#2b8a3e", "#5fd47a"},
};

// Accepts '#' and six lowercase hex digits: "#1b1f24" passes, while "#1B1F24" and "#111" do not.
bool isColour(const std::string& s) {
    // The length is tested first, so s[0] and the loop's s[1] to s[6] exist, and an empty string
    // stops here.
    if (s.size() != 7 || s[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

TEST(Palette, LightAndDarkColumns) {
    const Palette light;
    const Palette dark = Palette::makeDark();
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(light.*c.field, c.light);
        EXPECT_EQ(dark.*c.field, c.dark);
        EXPECT_TRUE(isColour(light.*c.field));
        EXPECT_TRUE(isColour(dark.*c.field));
    }
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    // Light uses #ffffff for both fields, so white alone cannot tell which one was meant.
    // Recolouring to dark must settle on one, and the white case below expects the panel's
    // #1b1e23, not the input's #14171b.
    EXPECT_EQ(light.panel, light.input);
    EXPECT_NE(dark.panel, dark.input);
}

TEST(Palette, CurrentPaletteStartsLightAndSurvivesAPrintRoundTrip) {
    Palette& current = fl::palette();
    EXPECT_EQ(&current, &fl::palette());
    // Holds only while no earlier test in the same process has left the shared palette changed.
    EXPECT_EQ(current, Palette());

    current = Palette::makeDark();
    EXPECT_TRUE(fl::palette().dark);
    EXPECT_EQ(fl::palette().text, "#e6e8eb");

    // The PDF export prints light and then puts the theme back exactly.
    const Palette saved = fl::palette();
    fl::palette() = Palette();
    EXPECT_EQ(fl::palette().text, "#1b1f24");
    fl::palette() = saved;
    EXPECT_EQ(fl::palette(), Palette::makeDark());

    Palette copy = fl::palette();
    copy.accent = "#000000";
    EXPECT_EQ(fl::palette().accent, "#7ea5ff"); // copies are independent
    // Back to light, because the object outlives this test.
    fl::palette() = Palette();
}

TEST(Palette, RecolouringSwapsFieldColoursOnly) {
    const Palette light;
    const Palette dark = Palette::makeDark();
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    // A match needs '#' and exactly six hex digits: in "#1b1f24aa" the digits run on, so its first
    // six are not taken for the text colour.
    const Case cases[] = {
        {"stroke and fill", "<line stroke=\"#1b1f24\" fill=\"#2457d6\"/>",
         "<line stroke=\"#e6e8eb\" fill=\"#7ea5ff\"/>"},
        {"white is the panel", "<rect fill=\"#ffffff\"/>", "<rect fill=\"#1b1e23\"/>"},
        {"series colours", "#0b7a75 #d9480f #7048e8 #2b8a3e", "#3cc6be #ff8a4c #a48bff #5fd47a"},
        {"colour of a real thing stays", "<rect fill=\"#7b3f00\"/>", "<rect fill=\"#7b3f00\"/>"},
        {"longer hex run stays", "#1b1f24aa", "#1b1f24aa"},
        {"short form stays", "#111", "#111"},
        {"lone hash at the end", "a#", "a#"},
        {"in a style list", "fill:#1b1f24;stroke:#5d6672", "fill:#e6e8eb;stroke:#9aa3ad"},
        {"nothing to swap", "<svg/>", "<svg/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fl::recolourSvg(c.in, light, dark), c.want);
    }
    // Every field back and forth; dark has no two fields alike, so the way back is exact.
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fl::recolourSvg(dark.*c.field, dark, light), light.*c.field);
    }
    EXPECT_EQ(fl::recolourSvg("#1b1f24", light, light), "#1b1f24");
}

} // namespace
