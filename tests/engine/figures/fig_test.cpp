/*
 * Pins down the exact text the figure code writes: rounded numbers, style attributes for class
 * lists, text elements with their halo, the mapping from world to pixel coordinates, and the
 * markup that embeds a finished figure. Expected strings are literal or rebuilt by expectedText.
 * Colours come from the palette in force when an element is written, so tests that compare them
 * hold a PaletteScope. Finished figures collect in the shared list behind sheetImages, so tests
 * that use indexes into it call resetSheetImages first.
 */
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figures/fig.h"
#include "figures/svg_style.h"
#include "non_finite.h"
#include "svg_check.h"

namespace {

using figtest::PaletteScope;
using testutil::kInf;
using testutil::kNaN;

// The cases fix several rules: ties go away from zero (2.25 gives 2.3, -2.25 gives -2.3), a
// trailing .0 is dropped (-7.96 is written -8), and whatever rounds to zero loses its sign. Values
// that are not finite are written as 0.
TEST(FiguresSvgNum, RoundsToOneDecimalWithoutNegativeZero) {
    struct Case {
        double in;
        const char* want;
    } cases[] = {
        {12, "12"},   {3, "3"},      {2.25, "2.3"},       {-2.25, "-2.3"},
        {-0.04, "0"}, {0.05, "0.1"}, {1234.56, "1234.6"}, {-0.0, "0"},
        {0.04, "0"},  {-7.96, "-8"}, {1e7, "10000000"},   {-12.5, "-12.5"},
        {kNaN, "0"},  {kInf, "0"},   {-kInf, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::svgNum(c.in), c.want) << "input " << c.in;
}

TEST(FiguresSvgNum, PointWhateverTheLocale) {
    // The test program runs once under a Danish locale, where printf would write a comma.
    EXPECT_EQ(fl::svgNum(1.5), "1.5");
    // -1234.25 is exact in binary, so this is a true tie; rounding half to even would give
    // -1234.2.
    EXPECT_EQ(fl::svgNum(-1234.25), "-1234.3");
    // Too large to scale by ten: written whole, never "inf".
    EXPECT_EQ(fl::svgNum(1e308).size(), 309u);
    EXPECT_EQ(fl::svgNum(-1e20), "-100000000000000000000");
}

// Runs of blanks and blanks at either end yield no empty pieces, so this input gives exactly two.
// Matching is case sensitive, and a prefix such as h does not match hl.
TEST(FiguresClasses, SplitsAtBlanksAndMatchesWholePieces) {
    const auto cls = fl::splitClasses("  hl   mut ");
    ASSERT_EQ(cls.size(), 2u);
    EXPECT_TRUE(fl::hasClass(cls, "hl"));
    EXPECT_TRUE(fl::hasClass(cls, "mut"));
    EXPECT_FALSE(fl::hasClass(cls, "h"));
    EXPECT_FALSE(fl::hasClass(cls, "HL"));
    EXPECT_TRUE(fl::splitClasses("").empty());
}

// The frame holds width, height and the horizontal and vertical margins. That leaves 460 - 2*125 =
// 210 by 300 - 2*34 = 232 pixels for a world box of 4 by 3, and the smaller of 210/4 = 52.5 and
// 232/3 = 77.3 becomes the scale. The drawing is then 157.5 pixels high, so centring gives offsetY
// = (300 - 157.5)/2 = 71.25, and world y = 0 lands at 71.25 + 157.5 = 228.75.
TEST(FiguresFit, ScalesUniformlyAndCentres) {
    const fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {4, 0}, {4, 3}}, {460, 300, 125, 34});
    EXPECT_EQ(fig.width, 460);
    EXPECT_EQ(fig.height, 300);
    EXPECT_DOUBLE_EQ(fig.scale, 52.5);
    EXPECT_DOUBLE_EQ(fig.offsetX, 125);
    EXPECT_DOUBLE_EQ(fig.offsetY, 71.25);
    EXPECT_TRUE(fig.parts.empty());
    const fl::Pt o = fig.map({0, 0});
    const fl::Pt top = fig.map({4, 3});
    EXPECT_DOUBLE_EQ(o.x, 125);
    EXPECT_DOUBLE_EQ(o.y, 228.75);
    EXPECT_DOUBLE_EQ(top.x, 335);
    EXPECT_DOUBLE_EQ(top.y, 71.25);
    // World y upwards: the higher point has the smaller pixel y; the pixel distance is the
    // world distance times the scale in both directions.
    EXPECT_DOUBLE_EQ(std::hypot(top.x - o.x, top.y - o.y), 5 * 52.5);
}

// A point set with no extent in one or both directions offers nothing to divide the frame by
// there; these blocks fix what is used instead.
TEST(FiguresFit, DegeneratePointSets) {
    const fl::FigFrame frame{460, 300, 125, 34};
    {
        SCOPED_TRACE("single point in the middle");
        const fl::Fig fig = fl::Fig::fitPoints({{7, -2}}, frame);
        EXPECT_DOUBLE_EQ(fig.map({7, -2}).x, 230);
        EXPECT_DOUBLE_EQ(fig.map({7, -2}).y, 150);
    }
    {
        SCOPED_TRACE("horizontal line at mid-height, scale from x");
        // Only x has an extent, which gives (460 - 60)/10 = 40. The zero height must not limit the
        // scale, and centring puts the line at 300/2 = 150.
        const fl::Fig fig = fl::Fig::fitPoints({{0, 1}, {10, 1}}, {460, 300, 30, 30});
        EXPECT_DOUBLE_EQ(fig.scale, 40);
        EXPECT_DOUBLE_EQ(fig.map({5, 1}).y, 150);
        EXPECT_DOUBLE_EQ(fig.map({0, 1}).x, 30);
    }
    {
        SCOPED_TRACE("empty list fits the unit square");
        const fl::Fig fig = fl::Fig::fitPoints({}, frame);
        EXPECT_DOUBLE_EQ(fig.scale, 210);
        EXPECT_DOUBLE_EQ(fig.minX, 0);
        EXPECT_DOUBLE_EQ(fig.minY, 0);
    }
    {
        SCOPED_TRACE("points that are not finite are left out of the box");
        // A point is dropped whole when either coordinate is not finite. Were the 5 of the second
        // point still counted, the box would be 5 high and the scale 232/5 = 46.4 instead of 52.5.
        const fl::Fig a =
            fl::Fig::fitPoints({{0, 0}, {kNaN, 5}, {4, 3}, {kInf, 1}, {2, -kInf}}, frame);
        const fl::Fig b = fl::Fig::fitPoints({{0, 0}, {4, 3}}, frame);
        EXPECT_DOUBLE_EQ(a.scale, b.scale);
        EXPECT_DOUBLE_EQ(a.offsetX, b.offsetX);
        EXPECT_DOUBLE_EQ(a.offsetY, b.offsetY);
    }
    {
        SCOPED_TRACE("no finite point at all: unit square, finite mapping");
        const fl::Fig fig = fl::Fig::fitPoints({{kNaN, kNaN}, {kInf, 0}}, frame);
        EXPECT_DOUBLE_EQ(fig.scale, 210);
        EXPECT_TRUE(std::isfinite(fig.map({0.5, 0.5}).x));
        EXPECT_TRUE(std::isfinite(fig.map({0.5, 0.5}).y));
    }
}

// The text element as the classes should resolve it.
struct TextLook {
    const char* classes;
    std::string fill;
    const char* family; // "math" or "ui"
    double size;
    // An empty weight or style means that the attribute must be absent, not written with an empty
    // value.
    const char* weight;
    const char* style;
    bool halo;
};

// Rebuilds the string svgText should return, attributes in the same order. The text is markup and
// goes in unescaped, so a tspan passes through. The baseline lies 0.35 of the font size below the
// given y: 20 + 0.35*15 = 25.25, which svgNum writes as 25.3.
std::string expectedText(double x, double y, const char* anchor, const std::string& text,
                         const TextLook& look, const std::string& panel) {
    const std::string family = std::string(look.family) == "ui"
                                   ? "'Segoe UI',system-ui,sans-serif"
                                   : "'Cambria Math','Times New Roman',serif";
    std::string attrs = " x=\"" + fl::svgNum(x) + "\" y=\"" + fl::svgNum(y + 0.35 * look.size) +
                        "\" text-anchor=\"" + anchor + "\" font-family=\"" + family +
                        "\" font-size=\"" + fl::svgNum(look.size) + "\"";
    if (*look.weight)
        attrs += std::string(" font-weight=\"") + look.weight + "\"";
    if (*look.style)
        attrs += std::string(" font-style=\"") + look.style + "\"";
    std::string out;
    // The halo comes first because SVG paints in document order; placed after the text, its wide
    // panel-coloured stroke would cover the letters.
    if (look.halo)
        out += "<text" + attrs + " fill=\"" + panel + "\" stroke=\"" + panel +
               "\" stroke-width=\"4\" stroke-linejoin=\"round\">" + text + "</text>";
    return out + "<text" + attrs + " fill=\"" + look.fill + "\">" + text + "</text>";
}

// When two classes set the same property one of them wins, and the other's remaining settings
// stay: "hl mut" takes its fill from mut but keeps the bold of hl. Some classes work only in
// company: tbig alone leaves the size at 15, but raises tick from 10.5 to 12.5.
TEST(FiguresSvgText, ClassesResolveInTableOrder) {
    PaletteScope light{fl::Palette{}};
    const fl::Palette p;
    const TextLook cases[] = {
        {"", p.text, "math", 15, "", "", true},
        {"unknown", p.text, "math", 15, "", "", true},
        {"hl", p.accent, "math", 15, "bold", "", true},
        {"mut", p.muted, "math", 13.5, "", "", true},
        {"hl mut", p.muted, "math", 13.5, "bold", "", true},
        {"angt", p.text, "math", 14, "", "", true},
        {"angt hl", p.accent, "math", 14, "bold", "", true},
        {"vname", p.text, "math", 16, "bold", "italic", true},
        {"sym", p.text, "ui", 14, "bold", "", false},
        {"sym tick", p.muted, "ui", 10.5, "bold", "", true},
        {"tick tbig", p.muted, "ui", 12.5, "", "", true},
        {"tbig", p.text, "math", 15, "", "", true},
        {"t1", p.c1, "math", 15, "bold", "", true},
        {"t2", p.c2, "math", 15, "bold", "", true},
        {"vl1", p.c1, "math", 15, "", "", true},
        {"vl2", p.c2, "math", 15, "", "", true},
        {"vl3", p.c3, "math", 15, "", "", true},
        {"vl4", p.c4, "math", 15, "", "", true},
        {"res", p.accent, "math", 13, "", "", true},
        {"glab", p.muted, "ui", 11.5, "", "", false},
        {"glab hl", p.accent, "ui", 11.5, "bold", "", false},
        {"big30 hl", p.accent, "math", 30, "600", "", true},
        {"s17", p.text, "math", 17, "", "", true},
        {"mut s16", p.muted, "math", 16, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("classes \"") + c.classes + "\"");
        const std::string got = fl::svgText(10, 20, "U<tspan>1</tspan>", "middle", c.classes);
        EXPECT_EQ(got, expectedText(10, 20, "middle", "U<tspan>1</tspan>", c, p.panel));
        figtest::expectGoodBody(got);
    }
}

// Spells one case out in full, since expectedText calls svgNum itself and would follow a change
// there without failing.
TEST(FiguresSvgText, PlainTextExactly) {
    PaletteScope light{fl::Palette{}};
    EXPECT_EQ(fl::svgText(10, 20, "U", "start", ""),
              "<text x=\"10\" y=\"25.3\" text-anchor=\"start\" "
              "font-family=\"'Cambria Math','Times New Roman',serif\" font-size=\"15\" "
              "fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"4\" "
              "stroke-linejoin=\"round\">U</text>"
              "<text x=\"10\" y=\"25.3\" text-anchor=\"start\" "
              "font-family=\"'Cambria Math','Times New Roman',serif\" font-size=\"15\" "
              "fill=\"#1b1f24\">U</text>");
}

// An element with a NaN or infinite coordinate is dropped whole rather than placed at 0, which is
// what svgNum would write for that number. Fig and Schematic must not store the resulting empty
// string either.
TEST(FiguresSvgText, NotFinitePositionDrawsNothing) {
    EXPECT_EQ(fl::svgText(kNaN, 20, "U", "start", ""), "");
    EXPECT_EQ(fl::svgText(10, kInf, "U", "start", "hl"), "");
    EXPECT_EQ(fl::svgLine("ln", 0, kNaN, 1, 1), "");
    fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {1, 1}}, {200, 200, 10, 10});
    fig.text(kNaN, 0, "U", "middle", "");
    fl::Schematic s{100, 100, {}};
    s.text(0, -kInf, "U", "middle", "");
    EXPECT_TRUE(fig.parts.empty());
    EXPECT_TRUE(s.parts.empty());
}

// Attributes are expected in a fixed order: fill, stroke, stroke width, then join, cap or dashes.
// The colour class c2 gives nothing alone; such classes colour the stroke beside ar but the fill
// beside ah. A class can also take something away: gsel turns the dashed gbox solid.
TEST(FiguresSvgStyle, ElementClassesToAttributes) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        const char* classes;
        const char* want;
    } cases[] = {
        {"", ""},
        {"foo bar", ""},
        {"Shape", ""},
        {"shape", R"( fill="#e7edfc" stroke="#1b1f24" stroke-width="2" stroke-linejoin="round")"},
        {"  shape  ",
         R"( fill="#e7edfc" stroke="#1b1f24" stroke-width="2" stroke-linejoin="round")"},
        // Both set the same join; it is written once.
        {"shape wire", R"( fill="none" stroke="#1b1f24" stroke-width="2" stroke-linejoin="round")"},
        {"ln", R"( fill="none" stroke="#1b1f24" stroke-width="2")"},
        {"hlL", R"( fill="none" stroke="#2457d6" stroke-width="4.5" stroke-linecap="round")"},
        {"hlArc", R"( fill="none" stroke="#2457d6" stroke-width="4.5" stroke-linecap="round")"},
        {"thin", R"( fill="none" stroke="#5d6672" stroke-width="1.3")"},
        {"dash", R"( fill="none" stroke="#5d6672" stroke-width="1.5" stroke-dasharray="5 4")"},
        {"axis", R"( fill="none" stroke="#5d6672" stroke-width="1")"},
        {"grid", R"( fill="none" stroke="#d3d9e1" stroke-width="1")"},
        {"ang", R"( fill="none" stroke="#2457d6" stroke-width="1.6")"},
        {"node", R"( fill="#1b1f24")"},
        {"wire", R"( fill="none" stroke="#1b1f24" stroke-width="2" stroke-linejoin="round")"},
        {"comp", R"( fill="#ffffff" stroke="#1b1f24" stroke-width="2")"},
        {"comp hlc", R"( fill="#ffffff" stroke="#2457d6" stroke-width="3")"},
        {"gap", R"( fill="#ffffff")"},
        {"plate", R"( stroke="#1b1f24" stroke-width="2.5")"},
        {"plate short", R"( stroke="#1b1f24" stroke-width="5")"},
        {"ar", R"( fill="none" stroke-width="2.5")"},
        {"ah", R"( stroke="none")"},
        {"ar c1", R"( fill="none" stroke="#0b7a75" stroke-width="2.5")"},
        {"ah c3", R"( fill="#7048e8" stroke="none")"},
        {"c2", ""},
        {"ar res", R"( fill="none" stroke="#2457d6" stroke-width="3.5")"},
        {"ah res", R"( fill="#2457d6" stroke="none")"},
        {"ar cur", R"( fill="none" stroke="#2457d6" stroke-width="2")"},
        {"ah cur", R"( fill="#2457d6" stroke="none")"},
        {"ar ref", R"( fill="none" stroke="#1b1f24" stroke-width="2")"},
        {"ah ref", R"( fill="#1b1f24" stroke="none")"},
        {"w1", R"( fill="none" stroke="#0b7a75" stroke-width="2.5")"},
        {"w2", R"( fill="none" stroke="#d9480f" stroke-width="2.5")"},
        {"seg1", R"( fill="#0b7a75")"},
        {"seg4", R"( fill="#2b8a3e")"},
        {"coil", R"( fill="none" stroke="#1b1f24" stroke-width="2")"},
        {"coil hlc", R"( fill="none" stroke="#2457d6" stroke-width="3")"},
        {"gbox", R"( fill="none" stroke="#5d6672" stroke-width="1.2" stroke-dasharray="4 4")"},
        {"gbox gsel", R"( fill="none" stroke="#2457d6" stroke-width="2")"},
        {"hit", R"( fill="none" stroke="none")"},
        {"hit hsel", R"( fill="#e7edfc" stroke="none")"},
        // A later class replaces an earlier one's dashes instead of adding a second one.
        {"dash gbox", R"( fill="none" stroke="#5d6672" stroke-width="1.2" stroke-dasharray="4 4")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::svgStyleAttrs(c.classes), c.want) << "classes \"" << c.classes << "\"";
}

// A repeated attribute makes XML ill-formed, and two classes that set the same property are where
// one could appear. All ordered pairs are tried, a class with itself included, so 36 names give
// 1296 combinations.
TEST(FiguresSvgStyle, EveryAttributeOnceForAnyPairOfClasses) {
    const char* names[] = {"shape", "ln",   "hlL",  "hlArc", "thin", "dash",  "axis",  "grid",
                           "ang",   "node", "wire", "comp",  "gap",  "plate", "short", "hlc",
                           "ar",    "ah",   "c1",   "c2",    "c3",   "c4",    "res",   "cur",
                           "ref",   "w1",   "w2",   "seg1",  "seg2", "seg3",  "seg4",  "coil",
                           "gbox",  "gsel", "hit",  "hsel"};
    std::string body;
    for (const char* a : names)
        for (const char* b : names) {
            const std::string classes = std::string(a) + " " + b;
            const std::string attrs = fl::svgStyleAttrs(classes);
            std::set<std::string> seen;
            std::size_t pos = 0;
            // Each pass starts at the blank before a name and ends by jumping past the closing
            // quote. Looking for the next blank instead would stop inside a dash pattern such as 5
            // 4 and take its rest for a name.
            while ((pos = attrs.find(' ', pos)) != std::string::npos) {
                const std::size_t eq = attrs.find('=', pos);
                if (eq == std::string::npos)
                    break;
                const std::string name = attrs.substr(pos + 1, eq - pos - 1);
                EXPECT_TRUE(seen.insert(name).second) << classes << ": " << attrs;
                pos = attrs.find('"', attrs.find('"', eq) + 1) + 1;
            }
            body += "<rect" + attrs + "/>";
        }
    figtest::expectGoodBody(body);
}

// Tests the checker itself. It must object to a repeated attribute and to an element left open, or
// the tests that rely on it would pass whatever the markup.
TEST(FiguresSvgCheck, CatchesWhatAStrictReaderRefuses) {
    EXPECT_EQ(figtest::xmlProblems("<svg xmlns=\"http://www.w3.org/2000/svg\"><g a=\"1\"/></svg>"),
              "");
    EXPECT_NE(figtest::xmlProblems(
                  "<svg><line stroke-linejoin=\"round\" stroke-linejoin=\"round\"/></svg>"),
              "");
    EXPECT_NE(figtest::xmlProblems("<svg><text>a</svg>"), "");
}

TEST(FiguresPalette, ColoursFollowThePaletteWhenWritten) {
    // The list must start empty, because figures[0] is later taken to be the light drawing.
    fl::resetSheetImages();
    // Builds the same figure under whichever palette is in force. svg is called for its side
    // effect of adding the document to the shared list; the lambda returns a copy of that
    // document, which stays usable after the next figure is added.
    const auto draw = [] {
        fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {4, 0}, {0, 3}}, {300, 200, 20, 20});
        fig.add("<polygon" + fl::svgStyleAttrs("shape") + " points=\"0,0 1,1 2,0\"/>");
        fig.text(10, 10, "U", "start", "hl");
        fig.svg("", 540);
        return fl::sheetImages().figures.back();
    };
    std::string light, dark;
    {
        PaletteScope scope{fl::Palette{}};
        light = draw();
    }
    {
        PaletteScope scope{fl::Palette::makeDark()};
        dark = draw();
    }
    EXPECT_NE(light.find("fill=\"#e7edfc\" stroke=\"#1b1f24\""), std::string::npos) << light;
    EXPECT_NE(light.find("fill=\"#2457d6\">U</text>"), std::string::npos) << light;
    EXPECT_NE(light.find("stroke=\"#ffffff\""), std::string::npos) << light;
    EXPECT_NE(dark.find("fill=\"#1f2a45\" stroke=\"#e6e8eb\""), std::string::npos) << dark;
    EXPECT_NE(dark.find("fill=\"#7ea5ff\">U</text>"), std::string::npos) << dark;
    EXPECT_NE(dark.find("stroke=\"#1b1e23\""), std::string::npos) << dark;
    // The light accent must be absent altogether: a colour fixed in the code would survive the
    // switch and show up here.
    EXPECT_EQ(dark.find("#2457d6"), std::string::npos) << dark;
    // The figure made before the switch keeps its colours.
    EXPECT_EQ(fl::sheetImages().figures[0], light);
    figtest::expectGoodSvg(light);
    figtest::expectGoodSvg(dark);
}

TEST(FiguresEmbed, FigAndSchematicBecomeSheetFigures) {
    PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {4, 3}}, {460, 300, 125, 34});
    fig.add("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>");
    fig.add("");
    fig.text(5, 5, "a", "start", "");
    // The empty string adds no part, and text adds its halo and letters as one part, so three
    // calls leave two.
    ASSERT_EQ(fig.parts.size(), 2u);
    // At 460 wide the figure is within the limit of 540 and keeps its size. The number in f:0 is
    // its index in the shared list.
    EXPECT_EQ(fig.svg("Tekst", 540),
              "<p class=\"fig\"><img src=\"f:0\" width=\"460\" height=\"300\"></p>"
              "<p class=\"figcap\">Tekst</p>");
    const std::string doc = figtest::lastFigure();
    EXPECT_EQ(doc, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 460 300\" "
                   "width=\"460\" height=\"300\">" +
                       fig.parts[0] + fig.parts[1] + "</svg>");

    fl::Schematic s{680, 230, {}};
    s.text(20, 20, "R", "middle", "hl");
    // A width of 680 exceeds 540, so the display size shrinks in proportion: 230*540/680 = 182.6,
    // rounded to 183. An empty caption leaves out the caption paragraph, and the index goes on
    // from the figure before.
    EXPECT_EQ(s.svg(""), "<p class=\"fig\"><img src=\"f:1\" width=\"540\" height=\"183\"></p>");
    figtest::lastFigure();
    EXPECT_EQ(fl::scaleCaption, "Tegnet i målestok · det fundne er fremhævet med blåt");
}

} // namespace
