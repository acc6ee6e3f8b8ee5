#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figure_clash.h"
#include "figures/label_placement.h"
#include "figures/share_bar.h"
#include "figures/svg_style.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using figtest::count;

std::string rect(int series, const char* x, const char* width) {
    return "<rect" + fl::svgStyleAttrs("seg" + std::to_string(series)) + " x=\"" + x +
           "\" y=\"14\" width=\"" + width + "\" height=\"30\" rx=\"3\"/>";
}

TEST(ShareBar, SegmentsAndAlternatingLabels) {
    figtest::PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    const std::string html = fl::shareBar({{"R_1", 1}, {"R_2", 1}, {"R_3", 2}}, "Ω", "Fordeling");
    EXPECT_EQ(html, "<p class=\"fig\"><img src=\"f:0\" width=\"480\" height=\"92\"></p>"
                    "<p class=\"figcap\">Fordeling</p>");
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 480 92\""), std::string::npos);
    EXPECT_NE(doc.find(rect(1, "20", "108")), std::string::npos) << doc;
    EXPECT_NE(doc.find(rect(2, "130", "108")), std::string::npos);
    EXPECT_NE(doc.find(rect(3, "240", "218")), std::string::npos);
    struct Label {
        const char* key;
        double value, x, y;
    };
    for (const Label& l : {Label{"R_1", 1, 75, 58}, {"R_2", 1, 185, 75}, {"R_3", 2, 350, 58}}) {
        SCOPED_TRACE(l.key);
        const auto t =
            figtest::textWith(doc, fl::svgSymbol(l.key) + " = " + fl::fmtValUnit(l.value, "Ω"));
        EXPECT_EQ(t.x, l.x);
        EXPECT_NEAR(t.y, l.y, 0.1);
        EXPECT_EQ(t.anchor, "middle");
        EXPECT_EQ(t.fill, fl::palette().muted);
    }
}

TEST(ShareBar, MagnitudesColoursAndNarrowParts) {
    fl::resetSheetImages();
    // A negative part counts by its size and keeps its sign in the label; five parts start the
    // colours again; a tiny part is still 1 px wide.
    fl::shareBar({{"a", -1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1e-9}}, "W", "");
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find(rect(1, "20", "108")), std::string::npos);
    EXPECT_NE(doc.find(rect(1, "460", "1")), std::string::npos);
    EXPECT_EQ(count(doc, "<rect"), 5);
    EXPECT_TRUE(figtest::hasText(doc, "a = " + fl::fmtValUnit(-1, "W")));
}

TEST(ShareBar, LabelsOfNarrowEndPartsStayOnTheCanvas) {
    fl::resetSheetImages();
    fl::shareBar({{"P_1", 1}, {"P_2", 200}, {"P_3", 1}}, "W", "");
    const std::string doc = figtest::lastFigure();
    const std::string first = fl::svgSymbol("P_1") + " = " + fl::fmtValUnit(1, "W");
    const std::string last = fl::svgSymbol("P_3") + " = " + fl::fmtValUnit(1, "W");
    // Moved inwards by the estimate of half their width, from 21.1 and 458.9 px.
    const double half = (7.4 * fl::visibleLength(first) + 4) / 2;
    EXPECT_NEAR(figtest::textWith(doc, first).x, half, 0.06);
    EXPECT_NEAR(figtest::textWith(doc, last).x, 480 - half, 0.06);
    // The wide middle part keeps its label in its middle.
    EXPECT_NEAR(figtest::textWith(doc, fl::svgSymbol("P_2") + " = " + fl::fmtValUnit(200, "W")).x,
                20 + 440.0 / 202 + 200 * 440.0 / 202 / 2, 0.06);
}

// Many narrow parts, as a circuit of thirty resistors gives: every label stands clear of the
// others and on the canvas; few parts keep their two rows under one bar, more get a bar each,
// level with its label and as long as its part against the largest, so that the figure stays
// as wide as the sheet and reads upright on paper.
TEST(ShareBar, ManyPartsLabelsNeverOverlap) {
    figtest::PaletteScope light{fl::Palette{}};
    struct Case {
        int parts;
        bool rows; // a bar each
    };
    for (const Case& c : {Case{2, false}, Case{3, false}, Case{12, true}, Case{30, true}}) {
        SCOPED_TRACE(c.parts);
        std::vector<fl::SharePart> parts;
        for (int i = 1; i <= c.parts; ++i)
            parts.push_back({"R_" + std::to_string(i), 10.0 + i});
        fl::resetSheetImages();
        ASSERT_NE(fl::shareBar(parts, "W", ""), "");
        const std::string doc = figtest::lastFigure();
        EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
        const std::string root = doc.substr(0, doc.find('>'));
        const double width = figtest::number(figtest::attrOf(root, "width"));
        const double height = figtest::number(figtest::attrOf(root, "height"));
        EXPECT_LE(width, 540);
        const std::vector<std::string> bars = figtest::elements(doc, "rect");
        ASSERT_EQ(int(bars.size()), c.parts);
        if (!c.rows) {
            EXPECT_EQ(height, 92);
            continue;
        }
        const double longest = figtest::number(figtest::attrOf(bars.back(), "width"));
        for (int i = 1; i <= c.parts; ++i) {
            const std::string& bar = bars[std::size_t(i - 1)];
            const auto t = figtest::textWith(doc, fl::svgSymbol("R_" + std::to_string(i)) + " = " +
                                                      fl::fmtValUnit(10.0 + i, "W"));
            const double top = figtest::number(figtest::attrOf(bar, "y"));
            EXPECT_NEAR(t.y, top + figtest::number(figtest::attrOf(bar, "height")) / 2, 0.1);
            EXPECT_EQ(t.anchor, "end");
            EXPECT_LT(t.x, figtest::number(figtest::attrOf(bar, "x")));
            EXPECT_NEAR(figtest::number(figtest::attrOf(bar, "width")) / longest,
                        (10.0 + i) / (10.0 + c.parts), 0.01);
        }
    }
}

TEST(ShareBar, DarkPalette) {
    figtest::PaletteScope dark{fl::Palette::makeDark()};
    fl::resetSheetImages();
    fl::shareBar({{"a", 1}, {"b", 2}}, "W", "");
    const std::string doc = figtest::lastFigure();
    EXPECT_EQ(figtest::textWith(doc, "a = " + fl::fmtValUnit(1, "W")).fill,
              fl::Palette::makeDark().muted);
    EXPECT_NE(doc.find(rect(2, "166.7", "291.3")), std::string::npos) << doc;
}

TEST(ShareBar, NothingToShare) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<fl::SharePart>> cases{
        {}, {{"a", 5}}, {{"a", 0}, {"b", 0}}, {{"a", 1}, {"b", nan}}, {{"a", 1}, {"b", inf}},
    };
    for (const auto& parts : cases) {
        fl::resetSheetImages();
        EXPECT_EQ(fl::shareBar(parts, "W", "x"), "") << parts.size();
        EXPECT_TRUE(fl::sheetImages().figures.empty());
    }
}

} // namespace
