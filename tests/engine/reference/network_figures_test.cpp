/*
 * Checks the SVG text of the network reference drawings: the RJ45 plug with its two wirings, the
 * PoE rows and, for label clashes, the conductor and meter figures. The first tests take the
 * helpers one by one, such as colour names, swatches, projected points and a single wire, and
 * later ones search the finished figures for the same colours and coordinates. Where a colour
 * depends on the theme, a PaletteScope is set up before the figure is drawn, since the drawing
 * functions take no palette argument. Positions and sizes are compared as exact text or numbers,
 * so a moved or restyled element means new values here.
 */
#include "reference/network_figures.h"

#include "../figures/figure_clash.h"
#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/palette.h"
#include "reference/conductor_figures.h"
#include "reference/inst_tables.h"
#include "swatch_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using figtest::count;
using figtest::elements;

using reftest::swatchCells;

// Every element of a kind, as its text.
TEST(WireColours, NamesAndStripes) {
    // A key is a colour, or "hvid-" and a colour for a striped wire. The stripe is the part after
    // the dash, and the shown name has a slash in its place, with "netblå" shortened to "blå"; so
    // "hvid-netblå" gives "netblå" and "hvid/blå".
    struct Case {
        const char *key, *stripe, *name;
    };
    const Case cases[] = {
        {"hvid-netblå", "netblå", "hvid/blå"},
        {"netblå", "netblå", "blå"},
        {"orange", "orange", "orange"},
        {"hvid-orange", "orange", "hvid/orange"},
        {"brun", "brun", "brun"},
        {"hvid-grøn", "grøn", "hvid/grøn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fl::stripeColour(c.key), c.stripe) << c.key;
        EXPECT_EQ(fl::wireColourName(c.key), c.name) << c.key;
    }
}

// The pairs keep their numbers and colours in both wirings: T-568A moves the orange pair to
// pins 3 and 6 and the green pair to pins 1 and 2.
TEST(WireColours, PairsOfBothWirings) {
    const char* const wantB[] = {"2 (orange)", "2 (orange)", "3 (grøn)", "1 (blå)",
                                 "1 (blå)",    "3 (grøn)",   "4 (brun)", "4 (brun)"};
    const char* const wantA[] = {"3 (grøn)", "3 (grøn)",   "2 (orange)", "1 (blå)",
                                 "1 (blå)",  "2 (orange)", "4 (brun)",   "4 (brun)"};
    // Index 0 is pin 1, hence pin + 1 in the trace. In B the green pair sits on pins 3 and 6,
    // around the blue one on 4 and 5; blue and brown stay where they are in A.
    for (std::size_t pin = 0; pin < 8; ++pin) {
        SCOPED_TRACE(pin + 1);
        EXPECT_EQ(fl::wirePairName(fl::rj45T568B[pin]), wantB[pin]);
        EXPECT_EQ(fl::wirePairName(fl::rj45T568A[pin]), wantA[pin]);
    }
}

TEST(WireColours, Swatches) {
    const std::string w = "#f3f3f3", g = "#2e9d3a", b = "#8b4513";
    // The second argument decides how many cells are drawn: 34 gives four and 70 gives eight. Even
    // 0 gives two, so both colours of a striped wire can still be seen.
    EXPECT_EQ(swatchCells(fl::wireSwatch("hvid-grøn", 34)), (std::vector<std::string>{w, g, w, g}));
    EXPECT_EQ(swatchCells(fl::wireSwatch("brun", 34)), std::vector<std::string>(4, b));
    EXPECT_EQ(swatchCells(fl::wireSwatch("brun", 10)).size(), 2u);
    EXPECT_EQ(swatchCells(fl::wireSwatch("hvid-brun", 0)), (std::vector<std::string>{w, b}));
    EXPECT_EQ(swatchCells(fl::wireSwatch("orange", 70)).size(), 8u);
}

TEST(PlugDrawing, ObliqueGeometry) {
    // The expected numbers show the projection. 118 along the first axis moves the point 106.2
    // right and 53.1 up from (72, 182), factors of 0.9 and 0.45. Then 70 along the second moves it
    // 38.5 right and 21 down, and 52 along the third moves it straight up by 52.
    const fl::Pt p = fl::obliquePoint({72, 182}, 118, 0, 0);
    EXPECT_NEAR(p.x, 178.2, 1e-9);
    EXPECT_NEAR(p.y, 128.9, 1e-9);
    fl::PlugDrawing d{{}, "#000000", "#d4a017"};
    std::vector<fl::Pt> front;
    for (const auto& q :
         {std::array<double, 3>{118, 0, 0}, {118, 70, 0}, {118, 70, 52}, {118, 0, 52}})
        front.push_back(fl::obliquePoint({72, 182}, q[0], q[1], q[2]));
    // The corners have to be given in order round the face, since the path joins them as they come
    // and Z closes it.
    EXPECT_EQ(fl::obliquePath(d, front, "#f6f7f9", 1.4),
              "<path d=\"M178.2,128.9L216.7,149.9L216.7,97.9L178.2,76.9Z\" fill=\"#f6f7f9\" "
              "stroke=\"#000000\" stroke-width=\"1.4\" stroke-linejoin=\"round\"/>");
    // The same outline must turn up in the finished figure, which ties the helper's result to the
    // drawing.
    EXPECT_NE(fl::rj45Figure().find("d=\"M178.2,128.9L216.7,149.9L216.7,97.9L178.2,76.9Z\""),
              std::string::npos);
}

TEST(PlugDrawing, WireStripes) {
    figtest::PaletteScope light{fl::Palette{}};
    fl::PlugDrawing d{{}, "#000000", "#d4a017"};
    fl::plugWire(d, 100, 62, 130, "hvid-orange");
    // The white wire lies on a plate: on the light window it would read as an empty outline.
    ASSERT_EQ(d.parts.size(), 7u);
    // Parts come in paint order: the plate, the white wire, then five stripes on top. The size
    // check above is fatal because the lines from here on index parts 0 to 6.
    EXPECT_EQ(figtest::attrOf(d.parts[0], "fill"), fl::Palette{}.text);
    EXPECT_EQ(figtest::attrOf(d.parts[1], "fill"), "#f3f3f3");
    // The stripes start 6 past the 62 that was passed in and follow in steps of 12.
    const double ys[] = {68, 80, 92, 104, 116};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(figtest::number(figtest::attrOf(d.parts[i + 2], "y")), ys[i]);
        EXPECT_EQ(figtest::attrOf(d.parts[i + 2], "fill"), "#f08a24");
    }
    d.parts.clear();
    // A plain wire needs neither plate nor stripes, so one part is left.
    fl::plugWire(d, 100, 62, 130, "orange");
    EXPECT_EQ(d.parts.size(), 1u);
}

TEST(Rj45Figure, WiresStripesAndNumbers) {
    figtest::PaletteScope light{fl::Palette{}};
    const std::string svg = fl::rj45Figure();
    figtest::expectGoodSvg(svg);
    // With position 0, rfind can match only at the very start, so this is a prefix test.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 310\" "
                        "width=\"680\" height=\"310\">",
                        0),
              0u);
    // Front view wires: width-14 rects; pin 1 of B (x 323) is white with orange stripes.
    const auto rects = elements(svg, "rect");
    // Finds a wire from its centre: a rect 14 wide has its left edge at x - 7, which is 316 for
    // pin 1 of B. Without a match the result is an empty text, which fails the colour comparison.
    const auto wireAt = [&](double x) {
        for (const auto& r : rects)
            if (figtest::attrOf(r, "width") == "14" &&
                figtest::number(figtest::attrOf(r, "x")) == x - 7)
                return figtest::attrOf(r, "fill");
        return std::string();
    };
    // Stripes are 12 wide on a wire of 14, so they are found at x - 6. The joined conditions give
    // a bool that adds 0 or 1 to the count.
    const auto stripesAt = [&](double x, const std::string& fill) {
        int n = 0;
        for (const auto& r : rects)
            n += figtest::attrOf(r, "width") == "12" && figtest::attrOf(r, "height") == "6" &&
                 figtest::number(figtest::attrOf(r, "x")) == x - 6 &&
                 figtest::attrOf(r, "fill") == fill;
        return n;
    };
    EXPECT_EQ(wireAt(323), "#f3f3f3");
    EXPECT_EQ(stripesAt(323, "#f08a24"), 5);
    // Pins lie 20 apart and the A view is 200 to the right of B, so 343 is pin 2 of B and 523 is
    // pin 1 of A.
    EXPECT_EQ(wireAt(343), "#f08a24");
    EXPECT_EQ(stripesAt(343, "#f08a24"), 0);
    EXPECT_EQ(wireAt(523), "#f3f3f3");
    EXPECT_EQ(stripesAt(523, "#2e9d3a"), 5);
    // Oblique plug: four stripes (stroke width 0.3) on each of the four white wires.
    EXPECT_EQ(count(svg, "stroke-width=\"0.3\""), 16);
    EXPECT_EQ(
        count(svg, "fill=\"#d4a017\" stroke=\"" + fl::palette().text + "\" stroke-width=\"0.8\""),
        8);
    int numbers = 0;
    for (const auto& t : figtest::textsOf(svg))
        numbers += t.content == "1" || t.content == "8";
    EXPECT_EQ(numbers, 2 * 2 + 2); // two front views and the oblique plug
    for (const char* text : {"T-568B", "T-568A", "kontakterne opad", "låsetappen nedad",
                             "ben 1 til venstre og ben 8 til højre"})
        EXPECT_TRUE(figtest::hasText(svg, text)) << text;
}

// T-568A in both ends is a straight cable as good as B; only A against B makes a crossover.
TEST(Rj45Figure, WhatEachWiringIsFor) {
    const std::string svg = fl::rj45Figure();
    for (const char* text : {"den almindelige", "samme i begge ender", "også samme i begge ender",
                             "A + B = krydskabel"})
        EXPECT_TRUE(figtest::hasText(svg, text)) << text;
    for (const auto& t : figtest::textsOf(svg))
        EXPECT_EQ(t.content.find("kun til krydskabler"), std::string::npos) << t.content;
}

TEST(PoeFigure, PoweredPinsAndPolarity) {
    figtest::PaletteScope light{fl::Palette{}};
    const fl::Palette p = fl::palette();
    const std::string svg = fl::poeFigure();
    figtest::expectGoodSvg(svg);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 680 190\" "
                        "width=\"680\" height=\"190\">",
                        0),
              0u);
    // Boxes are the 30-wide rects, row by row, pin by pin.
    std::vector<std::string> boxes;
    for (const auto& r : elements(svg, "rect"))
        if (figtest::attrOf(r, "width") == "30")
            boxes.push_back(figtest::attrOf(r, "fill"));
    // Three rows of eight pins. The check is fatal since the loop below indexes up to 2 * 8 + 7 =
    // 23.
    ASSERT_EQ(boxes.size(), 24u);
    // One string for a row, one character for a pin: the first row powers 1, 2, 3 and 6, the
    // second 4, 5, 7 and 8, and the third all eight.
    const char* powered[] = {"11100100", "00011011", "11111111"};
    for (int r = 0; r < 3; ++r)
        for (int pin = 0; pin < 8; ++pin)
            EXPECT_EQ(boxes[size_t(r * 8 + pin)], powered[r][pin] == '1' ? p.accent : p.chip)
                << r << "/" << pin + 1;
    // Signs: no halo, as many + as −, both wires of a pair share a polarity.
    std::vector<std::pair<double, std::string>> signs;
    for (const auto& t : elements(svg, "text"))
        if (figtest::attrOf(t, "font-size") == "17") {
            EXPECT_EQ(figtest::attrOf(t, "stroke"), "");
            EXPECT_EQ(figtest::attrOf(t, "fill"), "#ffffff");
            // The element text is the opening tag, so the sign is cut from the SVG between the end
            // of that tag and the next closing tag. find returns the first match, which is right
            // as long as no two of these tags are identical.
            const auto at = svg.find(t);
            signs.emplace_back(figtest::number(figtest::attrOf(t, "y")),
                               svg.substr(at + t.size(), svg.find("</text>", at) - at - t.size()));
        }
    EXPECT_EQ(signs.size(), 4u + 4u + 8u);
    // The heights of the signs in the three rows, 50 apart. They are whole numbers, so comparing
    // doubles exactly works.
    for (double y : {56.0, 106.0, 156.0}) {
        int plus = 0, minus = 0;
        for (const auto& [sy, s] : signs) {
            plus += sy == y && s == "+";
            minus += sy == y && s == "−";
        }
        EXPECT_EQ(plus, minus) << y;
        EXPECT_GT(plus, 0);
    }
    const int pairs[4][2] = {{1, 2}, {3, 6}, {4, 5}, {7, 8}};
    for (const auto& row : {"++−  −  ", "   ++ −−", "++−++−−−"}) {
        std::vector<std::string> pol;
        // The minus sign takes three bytes in UTF-8, while + and the space take one, so the index
        // moves by 3 for it. The first row is 12 bytes long but fills eight pins.
        for (size_t i = 0; row[i];) {
            if (row[i] == ' ') {
                pol.push_back("");
                ++i;
            } else if (row[i] == '+') {
                pol.push_back("+");
                ++i;
            } else {
                pol.push_back("−");
                i += 3;
            }
        }
        ASSERT_EQ(pol.size(), 8u);
        for (const auto& pr : pairs)
            EXPECT_EQ(pol[size_t(pr[0] - 1)], pol[size_t(pr[1] - 1)]);
    }
}

// The reference drawings keep every label whole on the canvas and clear of the lines.
TEST(NetworkFigures, LabelsStayClearAndOnTheCanvas) {
    const std::pair<const char*, std::string> figures[] = {
        {"rj45", fl::rj45Figure()},
        {"poe", fl::poeFigure()},
        {"conductors", fl::conductorColourFigure()},
        {"meters", fl::meterPlacementFigure()},
    };
    // Comparing with an empty list, rather than testing for empty, makes a failure print the
    // clashes that were found.
    for (const auto& [name, svg] : figures)
        EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{}) << name;
}

TEST(NetworkFigures, DarkPaletteKeepsWireColours) {
    // Declared outside the blocks because a palette scope lives only to the end of its block,
    // while the texts are compared after both have ended.
    std::string light, dark, poeLight, poeDark;
    {
        figtest::PaletteScope s{fl::Palette{}};
        light = fl::rj45Figure();
        poeLight = fl::poeFigure();
    }
    {
        const fl::Palette d = fl::Palette::makeDark();
        figtest::PaletteScope s{d};
        dark = fl::rj45Figure();
        poeDark = fl::poeFigure();
        figtest::expectGoodSvg(dark);
        figtest::expectGoodSvg(poeDark);
        EXPECT_NE(dark.find("stroke=\"" + d.text + "\""), std::string::npos);
        EXPECT_NE(poeDark.find("fill=\"#0d1220\">+</text>"), std::string::npos);
    }
    // The plug's faces follow the theme: the light shades must be gone from the dark drawing, and
    // the dark ones further down must appear in it.
    for (const char* face : {"#e9ecf1", "#d4d9e1", "#f6f7f9"}) {
        EXPECT_GT(count(light, face), 0) << face;
        EXPECT_EQ(count(dark, face), 0) << face;
    }
    for (const char* face : {"#3a4048", "#2a2f36", "#4a515b"})
        EXPECT_GT(count(dark, face), 0) << face;
    // Wire and contact colours must not follow the theme. Equal counts are asked for rather than
    // mere presence, which also works for a colour that one of the figures doesn't use.
    for (const char* kept : {"#d4a017", "#f08a24", "#2e9d3a", "#2f6fd6", "#8b4513", "#f3f3f3"}) {
        EXPECT_EQ(count(light, kept), count(dark, kept)) << kept;
        EXPECT_EQ(count(poeLight, kept), count(poeDark, kept)) << kept;
    }
}

} // namespace
