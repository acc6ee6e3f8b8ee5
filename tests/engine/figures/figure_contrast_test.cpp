/*
 * Checks that the colours figures are drawn with reach a contrast ratio of 3:1 against both the
 * page and the panel colour. The parameterised tests run once per theme: the fixture swaps the
 * global palette, the style helpers are asked for attributes under it, and the colours read back
 * from the markup go to one shared check. Style classes are tested one at a time, then a complete
 * triangle is drawn and scanned. The ratio function itself is pinned separately on known pairs.
 */
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figures/svg_style.h"
#include "figures/triangles.h"
#include "svg_query.h"

namespace {

// Lines and labels must stand out from the page (and the cards on it) by 3:1 at least.
void expectReadable(const std::string& colour, const fl::Palette& p, const std::string& what) {
    // Seven characters is the "#rrggbb" form. A failed ASSERT leaves only this helper, so the
    // caller goes on to its next class.
    ASSERT_EQ(colour.size(), 7u) << what;
    for (const std::string& ground : {p.bg, p.panel}) {
        const double ratio = fl::contrastRatio(colour, ground);
        EXPECT_GE(ratio, 3.0) << what << ": " << colour << " on " << ground << " ("
                              << (p.dark ? "dark" : "light") << ")";
    }
}

class FigureContrast : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { fl::palette() = GetParam() ? fl::Palette::makeDark() : fl::Palette(); }
    // The palette is global, so the default is put back before other tests in the same process
    // draw with it.
    void TearDown() override { fl::palette() = fl::Palette(); }
};

TEST(FigureContrastRatio, KnownPairs) {
    EXPECT_NEAR(fl::contrastRatio("#000000", "#ffffff"), 21.0, 1e-9);
    EXPECT_NEAR(fl::contrastRatio("#ffffff", "#000000"), 21.0, 1e-9);
    EXPECT_NEAR(fl::contrastRatio("#ffffff", "#ffffff"), 1.0, 1e-9);
    EXPECT_NEAR(fl::contrastRatio("#777777", "#ffffff"), 4.48, 0.01);
    // Text that is not six hex digits after "#" gives 1.0, the lowest possible ratio, so a
    // malformed colour fails a 3:1 check.
    EXPECT_EQ(fl::contrastRatio("#fff", "#000000"), 1.0);
    EXPECT_EQ(fl::contrastRatio("#gggggg", "#000000"), 1.0);
}

// Every class that draws a line or a stroke that carries meaning; the background grid
// ("grid") is meant to recede and fills of shapes lie under their own outline.
TEST_P(FigureContrast, LineClasses) {
    const char* const classes[] = {"ln",    "hlL",   "thin",   "dash",   "axis",   "ang",
                                   "wire",  "comp",  "plate",  "hlc",    "ar c1",  "ar c2",
                                   "ar c3", "ar c4", "ar res", "ar cur", "ar ref", "w1",
                                   "w2",    "coil",  "gbox",   "gsel"};
    for (const char* cls : classes) {
        // The "<x" prefix turns the bare attribute list into the start of a tag for attrOf to
        // read.
        const std::string stroke = figtest::attrOf("<x" + fl::svgStyleAttrs(cls), "stroke");
        expectReadable(stroke, fl::palette(), cls);
    }
    for (const char* cls : {"node", "ah c1", "ah c2", "ah c3", "ah c4", "ah res", "ah cur",
                            "ah ref", "seg1", "seg2", "seg3", "seg4"}) {
        const std::string fill = figtest::attrOf("<x" + fl::svgStyleAttrs(cls), "fill");
        expectReadable(fill, fl::palette(), cls);
    }
}

TEST_P(FigureContrast, LabelClasses) {
    const char* const classes[] = {"",    "hl",  "mut", "angt", "vname", "sym",  "t1",   "t2",
                                   "vl1", "vl2", "vl3", "vl4",  "res",   "tick", "glab", "glab hl"};
    for (const char* cls : classes)
        for (const figtest::SvgTextElement& t :
             figtest::textsOf(fl::svgText(10, 10, "U", "middle", cls)))
            expectReadable(t.fill, fl::palette(), std::string("text ") + cls);
}

// A solution triangle as drawn: every stroke and every label, the hypotenuse among them.
TEST_P(FigureContrast, SolutionTriangle) {
    // The figure store is shared, so it is emptied first; the count of one below then proves that
    // figures[0] is this triangle.
    fl::resetSheetImages();
    ASSERT_FALSE(fl::triangleFigure({"P = 3 kW", 3, ""}, {"Q = 4 kVAr", 4, ""},
                                    {"S = 5 kVA", 5, "hl"}, "Effekttrekant", "")
                     .empty());
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    const std::string svg = fl::sheetImages().figures[0];
    const fl::Palette& p = fl::palette();
    // Matches lower-case six-digit colours only; a stroke written in another form is neither
    // checked nor counted.
    const std::regex stroke("stroke=\"(#[0-9a-f]{6})\"");
    int strokes = 0;
    for (std::sregex_iterator it(svg.begin(), svg.end(), stroke), end; it != end; ++it) {
        const std::string colour = (*it)[1];
        // The halo under a label is the card's own colour by design.
        if (colour == p.panel || colour == p.line)
            continue;
        expectReadable(colour, p, "stroke");
        ++strokes;
    }
    // Without a minimum count the loop would also pass when the pattern matched nothing.
    EXPECT_GE(strokes, 3); // three sides at least
    const auto texts = figtest::textsOf(svg);
    EXPECT_GE(texts.size(), 3u);
    for (const figtest::SvgTextElement& t : texts)
        expectReadable(t.fill, p, "label " + t.content);
}

INSTANTIATE_TEST_SUITE_P(Themes, FigureContrast, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The returned name becomes the test's suffix, so a failure tells
                             // which theme it came from.
                             return info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
