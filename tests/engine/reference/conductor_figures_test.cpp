#include "reference/conductor_figures.h"

#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/palette.h"
#include "core/text_util.h"
#include "reference/inst_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using figtest::attrOf;
using figtest::count;
using figtest::number;

// Text y is read back from the drawn baseline, which is rounded to 0.1.
std::vector<std::string> elements(const std::string& svg, const std::string& name) {
    std::vector<std::string> out;
    const std::string open = "<" + name + " ";
    for (auto at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1))
        out.push_back(svg.substr(at, svg.find('>', at) - at + 1));
    return out;
}

TEST(ConductorFigure, BarsInTableOrder) {
    figtest::PaletteScope light{fl::Palette{}};
    const std::string svg = fl::conductorColourFigure();
    figtest::expectGoodSvg(svg);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 262\" "
                        "width=\"680\" height=\"262\">",
                        0),
              0u);
    const char* codes[] = {"L1", "L2", "L3", "N", "PE", "PEN"};
    for (int i = 0; i < 6; ++i) {
        const auto t = figtest::textWith(svg, codes[i]);
        EXPECT_NEAR(t.y, 26 + 40 * i, 0.06) << codes[i];
        EXPECT_EQ(t.anchor, "end");
    }
    // Bars 220 wide: solid ones carry their key's colour.
    std::vector<std::string> fills;
    for (const auto& r : elements(svg, "rect"))
        if (attrOf(r, "width") == "220")
            fills.push_back(attrOf(r, "fill"));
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
    EXPECT_EQ(count(bar, "<rect"), 1 + 13 + 1);
    EXPECT_EQ(bar.rfind("<rect x=\"62\" y=\"17\" width=\"220\" height=\"18\" rx=\"9\" fill=\"" +
                            fl::colourHex.at("grøn") + "\"/>",
                        0),
              0u);
    EXPECT_NE(bar.find("<rect x=\"262\" y=\"18\" width=\"8\" height=\"16\""), std::string::npos);
    EXPECT_EQ(bar.find("<rect x=\"278\""), std::string::npos);
}

TEST(CableSection, GeometryByOwnTrigonometry) {
    struct Case {
        std::vector<std::string> keys;
        double sheath, ring, labelDy;
    };
    const Case cases[] = {
        {{"brun", "sort", "grå", "blå", "gy"}, 46, 25, 62},
        {{"brun", "blå", "gy"}, 38, 17, 54},
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        fl::cableSection(parts, 600, 62, c.keys, "kabel");
        const std::string svg = fl::join(parts, "");
        const auto circles = elements(svg, "circle");
        ASSERT_EQ(circles.size(), c.keys.size() + 1);
        EXPECT_EQ(number(attrOf(circles[0], "r")), c.sheath);
        std::vector<std::pair<double, double>> centres;
        for (size_t k = 1; k < circles.size(); ++k) {
            const double x = number(attrOf(circles[k], "cx")), y = number(attrOf(circles[k], "cy"));
            EXPECT_NEAR(std::hypot(x - 600, y - 62), c.ring, 0.1);
            const double angle = std::atan2(y - 62, x - 600) * 180 / M_PI;
            const double want =
                std::remainder(double(k - 1) * 360 / double(c.keys.size()) - 90, 360);
            EXPECT_NEAR(std::remainder(angle - want, 360), 0, 0.3);
            EXPECT_LT(c.ring + 13, c.sheath);
            centres.emplace_back(x, y);
        }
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
    EXPECT_EQ(count(dark, "stroke=\"" + fl::Palette{}.text + "\""), 0);
    EXPECT_GT(count(dark, "stroke=\"" + d.text + "\""), 0);
    EXPECT_EQ(count(dark, "fill=\"" + d.chip + "\""), 2);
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
        const auto par = figtest::textWith(d.svg, "parallelt");
        EXPECT_NEAR(par.x, 364, 1e-6);
        EXPECT_NEAR(par.y, 135, 0.06);
        EXPECT_EQ(par.anchor, "start");
    }
}

} // namespace
