/*
 * Reads the drawn SVG of the conductor, cable and meter figures back and checks positions, colours
 * and counts. The figures are drawn under a chosen palette through PaletteScope, then searched for
 * elements and labels with the figtest helpers. For the meter figure, a check of its own follows
 * each wire and looks for labels in its way, and the last test proves that this check can fail.
 * Many expected numbers are coordinates in the drawing, so moving a part means changing them here
 * as well.
 */
#include "reference/conductor_figures.h"

#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/palette.h"
#include "core/text_util.h"
#include "reference/inst_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using figtest::attrOf;
using figtest::count;
using figtest::elements;
using figtest::number;

// Text y is read back from the drawn baseline, which is rounded to 0.1.
// A rough box of a drawn label: each character at most 0.6 of the font size wide.
struct Box {
    double left, top, right, bottom;
};

// The box is an estimate from the character count, since no font is measured. It takes y as the
// middle of the text's height.
Box boxOf(const figtest::SvgTextElement& t, double fontSize) {
    std::size_t chars = 0;
    // UTF-8 continuation bytes start with the bits 10 and are skipped, so a letter such as ø,
    // stored in two bytes, counts once.
    for (unsigned char c : t.content)
        chars += (c & 0xC0) != 0x80;
    const double width = 0.6 * fontSize * double(chars);
    // x marks the middle, the end or the start of the text depending on its anchor, so the left
    // edge is worked out from that.
    const double left = t.anchor == "middle" ? t.x - width / 2
                        : t.anchor == "end"  ? t.x - width
                                             : t.x;
    return {left, t.y - fontSize / 2, left + width, t.y + fontSize / 2};
}

// The labels in the given colour that a wire (a polyline of the figure) runs through, walked in
// steps of half a pixel.
std::vector<std::string> labelsClearOfWires(const std::string& svg, const std::string& colour) {
    std::vector<std::pair<double, double>> wirePoints;
    for (const std::string& line : elements(svg, "polyline")) {
        std::vector<std::pair<double, double>> corners;
        std::string points = attrOf(line, "points");
        // Reads pairs of the form x,y split by single spaces. In "280,60 280,135" the first pair
        // ends at position 6 and the next starts at 7.
        for (std::size_t at = 0; at < points.size();) {
            const std::size_t comma = points.find(',', at);
            // The last pair has no space after it, so npos is cut down to the length. The next
            // start then lies past the end and stops the loop.
            const std::size_t end = std::min(points.find(' ', comma), points.size());
            corners.emplace_back(number(points.substr(at, comma - at)),
                                 number(points.substr(comma + 1, end - comma - 1)));
            at = end + 1;
        }
        for (std::size_t k = 1; k < corners.size(); ++k) {
            const auto [x0, y0] = corners[k - 1];
            const auto [x1, y1] = corners[k];
            // A side of 75 pixels gets 151 steps, just under half a pixel each. The added one also
            // prevents division by zero when two corners coincide.
            const int steps = int(2 * std::hypot(x1 - x0, y1 - y0)) + 1;
            for (int i = 0; i <= steps; ++i)
                wirePoints.emplace_back(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
    }
    // An empty list means that no label of the colour is hit, in spite of the function's name.
    std::vector<std::string> crossed;
    for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::string attrs = svg.substr(at, svg.find('>', at) - at);
        // Labels in another colour and texts drawn with a stroke are left out.
        if (attrOf(attrs, "fill") != colour || !attrOf(attrs, "stroke").empty())
            continue;
        const double size = number(attrOf(attrs, "font-size"));
        // The text from this label onwards is parsed, and the break at the end of the body keeps
        // just the first element, which is the label itself.
        for (const auto& t : figtest::textsOf(svg.substr(at))) {
            const Box b = boxOf(t, size);
            for (const auto& [x, y] : wirePoints)
                if (x > b.left && x < b.right && y > b.top && y < b.bottom) {
                    // The break after this stops at the first point inside the box, so a label is
                    // listed once however long the wire runs through it.
                    crossed.push_back(t.content);
                    break;
                }
            break;
        }
    }
    return crossed;
}

void expectLabelsClearOfWires(const std::string& svg, const std::string& colour) {
    // Comparing with an empty vector makes a failure print the labels that were hit.
    EXPECT_EQ(labelsClearOfWires(svg, colour), std::vector<std::string>{});
}

TEST(ConductorFigure, BarsInTableOrder) {
    figtest::PaletteScope light{fl::Palette{}};
    const std::string svg = fl::conductorColourFigure();
    figtest::expectGoodSvg(svg);
    // rfind with start position 0 can match at the very beginning alone, so this tests the prefix.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 262\" "
                        "width=\"680\" height=\"262\">",
                        0),
              0u);
    const char* codes[] = {"L1", "L2", "L3", "N", "PE", "PEN"};
    for (int i = 0; i < 6; ++i) {
        const auto t = figtest::textWith(svg, codes[i]);
        // The rows are 40 apart, so L1 sits at 26 and PEN at 226.
        EXPECT_NEAR(t.y, 26 + 40 * i, 0.06) << codes[i];
        EXPECT_EQ(t.anchor, "end");
    }
    // Bars 220 wide: solid ones carry their key's colour.
    std::vector<std::string> fills;
    for (const auto& r : elements(svg, "rect"))
        if (attrOf(r, "width") == "220")
            fills.push_back(attrOf(r, "fill"));
    // Six bars give eight entries, because PE and PEN each add a second rectangle of the same
    // width without a fill.
    const std::vector<std::string> want = {fl::colourHex.at("brun"), fl::colourHex.at("sort"),
                                           fl::colourHex.at("grå"),  fl::colourHex.at("blå"),
                                           fl::colourHex.at("grøn"), "none",
                                           fl::colourHex.at("grøn"), "none"};
    EXPECT_EQ(fills, want);
    // PE and PEN: 13 stripes each at 70 … 262; PEN end marks at 62 and 252.
    int stripes = 0;
    for (const auto& r : elements(svg, "rect"))
        if (attrOf(r, "width") == "8" && attrOf(r, "height") == "16") {
            const double x = number(attrOf(r, "x"));
            // Stripes start at 70 and repeat every 16, so 70 to 262 holds 192 / 16 + 1 = 13 in
            // each bar and 26 in all.
            EXPECT_EQ(std::fmod(x - 70, 16), 0);
            EXPECT_GE(x, 70);
            EXPECT_LE(x, 262);
            ++stripes;
        }
    EXPECT_EQ(stripes, 26);
    std::vector<double> marks;
    for (const auto& r : elements(svg, "rect"))
        if (attrOf(r, "width") == "30")
            marks.push_back(number(attrOf(r, "x")));
    EXPECT_EQ(marks, (std::vector<double>{62, 252}));
    EXPECT_TRUE(figtest::hasText(svg, "Nul og jord i én leder"));
}

TEST(ConductorFigure, StripedConductor) {
    const std::string bar = fl::stripedConductor(62, 17, 220, 18, 9);
    // One rectangle for the base, thirteen stripes and one more on top.
    EXPECT_EQ(count(bar, "<rect"), 1 + 13 + 1);
    EXPECT_EQ(bar.rfind("<rect x=\"62\" y=\"17\" width=\"220\" height=\"18\" rx=\"9\" fill=\"" +
                            fl::colourHex.at("grøn") + "\"/>",
                        0),
              0u);
    // The bar spans 62 to 282. A stripe at 262 ends at 270 and fits, while one at 278 would reach
    // 286 and is not drawn.
    EXPECT_NE(bar.find("<rect x=\"262\" y=\"18\" width=\"8\" height=\"16\""), std::string::npos);
    EXPECT_EQ(bar.find("<rect x=\"278\""), std::string::npos);
}

TEST(CableSection, GeometryByOwnTrigonometry) {
    struct Case {
        std::vector<std::string> keys;
        double sheath, ring, labelDy;
    };
    // The five-conductor cable needs a wider ring and sheath than the three-conductor one. In
    // both, the label lies 16 beyond the sheath's radius.
    const Case cases[] = {
        {{"brun", "sort", "grå", "blå", "gy"}, 46, 25, 62},
        {{"brun", "blå", "gy"}, 38, 17, 54},
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        fl::cableSection(parts, 600, 62, c.keys, "kabel");
        const std::string svg = fl::join(parts, "");
        const auto circles = elements(svg, "circle");
        // The sheath is the first circle and the conductors follow in key order. The assertion
        // guards the indexing below.
        ASSERT_EQ(circles.size(), c.keys.size() + 1);
        EXPECT_EQ(number(attrOf(circles[0], "r")), c.sheath);
        std::vector<std::pair<double, double>> centres;
        for (size_t k = 1; k < circles.size(); ++k) {
            const double x = number(attrOf(circles[k], "cx")), y = number(attrOf(circles[k], "cy"));
            EXPECT_NEAR(std::hypot(x - 600, y - 62), c.ring, 0.1);
            const double angle = std::atan2(y - 62, x - 600) * 180 / M_PI;
            // The first conductor sits at the top, as y grows downwards in SVG and -90 degrees
            // points up. Five conductors follow at 72 degree steps: -90, -18, 54, 126 and -162.
            const double want =
                std::remainder(double(k - 1) * 360 / double(c.keys.size()) - 90, 360);
            // Folding the difference into half a turn either way keeps angles near 180 and -180
            // from counting as far apart.
            EXPECT_NEAR(std::remainder(angle - want, 360), 0, 0.3);
            // With 13 as the conductor's radius, it must stay inside the sheath: 25 + 13 = 38 is
            // less than 46.
            EXPECT_LT(c.ring + 13, c.sheath);
            centres.emplace_back(x, y);
        }
        // Centres more than two radii apart, 26, mean that no two conductors overlap.
        for (size_t a = 0; a < centres.size(); ++a)
            for (size_t b = a + 1; b < centres.size(); ++b)
                EXPECT_GT(std::hypot(centres[a].first - centres[b].first,
                                     centres[a].second - centres[b].second),
                          26);
        // The green-yellow conductor: a green circle crossed by a yellow band.
        EXPECT_EQ(attrOf(circles.back(), "fill"), fl::colourHex.at("grøn"));
        EXPECT_EQ(count(svg, "width=\"6\" height=\"22\" fill=\"" + fl::colourHex.at("gul")), 1);
        EXPECT_NEAR(figtest::textWith(svg, "kabel").y, 62 + c.labelDy, 0.06);
    }
}

TEST(ConductorFigure, DarkPaletteKeepsConductorColours) {
    std::string light, dark;
    const fl::Palette d = fl::Palette::makeDark();
    {
        figtest::PaletteScope s{fl::Palette{}};
        light = fl::conductorColourFigure();
    }
    {
        figtest::PaletteScope s{d};
        dark = fl::conductorColourFigure();
        figtest::expectGoodSvg(dark);
    }
    // Lines in the text colour must follow the palette, so the light colour may not remain in the
    // dark figure.
    EXPECT_EQ(count(dark, "stroke=\"" + fl::Palette{}.text + "\""), 0);
    EXPECT_GT(count(dark, "stroke=\"" + d.text + "\""), 0);
    EXPECT_EQ(count(dark, "fill=\"" + d.chip + "\""), 2);
    // Conductor colours carry meaning and do not follow the palette, so each appears equally often
    // in both drawings.
    for (const auto& [key, hex] : fl::colourHex)
        EXPECT_EQ(count(light, hex), count(dark, hex)) << key;
}

TEST(MeterFigure, BlockAndLabels) {
    for (const auto& p : {fl::Palette{}, fl::Palette::makeDark()}) {
        figtest::PaletteScope scope{p};
        const auto d = figtest::drawFigure([] { return fl::meterPlacementFigure(); });
        EXPECT_NE(d.html.find("width=\"540\" height=\"183\""), std::string::npos) << d.html;
        EXPECT_EQ(d.html.find("figcap"), std::string::npos);
        const auto serie = figtest::textWith(d.svg, "i serie");
        EXPECT_NEAR(serie.x, 490, 1e-6);
        EXPECT_NEAR(serie.y, 32, 0.06);
        // Above the voltmeter, inside the branch it sits on.
        const auto par = figtest::textWith(d.svg, "parallelt");
        EXPECT_NEAR(par.x, 340, 1e-6);
        EXPECT_NEAR(par.y, 107, 0.06);
        EXPECT_EQ(par.anchor, "middle");
        // Passes the palette's own muted colour, since the check looks at labels of exactly that
        // colour and would find none with the other palette's.
        expectLabelsClearOfWires(d.svg, p.muted);
    }
}

TEST(MeterFigure, LabelCheckSeesALabelOnAWire) {
    // The check itself: a label written across the branch wire is caught.
    const std::string svg = "<svg><polyline points=\"280,60 280,135 400,135 400,60\"/>"
                            "<text x=\"364\" y=\"139.7\" text-anchor=\"start\" "
                            "font-size=\"13.5\" fill=\"#5d6672\">parallelt</text></svg>";
    EXPECT_FALSE(labelsClearOfWires(svg, "#5d6672").empty());
}

} // namespace
