/*
 * Pins down the drawing primitives of Fig and the geometry and label helpers around them, mostly
 * as exact SVG text. Most drawings start from unitFig, where world lengths equal pixel lengths and
 * only the origin and the y direction change. Drawing calls append their elements to fig.parts,
 * which the tests read one by one or joined through body. The label placement tests instead pass a
 * list of occupied pixel points, which placeLabel reads to choose a position and then extends with
 * the box of the new label. The last test puts the primitives together in one stored figure.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/fig.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "non_finite.h"
#include "svg_check.h"

namespace {

using figtest::body;
using figtest::PaletteScope;
using testutil::kInf;
using testutil::kNaN;

// Scale 1: world (x, y) is pixel (x + 50, 150 - y).
fl::Fig unitFig() {
    // The 200 px canvas less 50 px on each side leaves 100 px for 100 units, which gives scale 1.
    // Nearly every expected coordinate in these tests depends on these numbers.
    return fl::Fig::fitPoints({{0, 0}, {100, 100}}, {200, 200, 50, 50});
}

TEST(FiguresPrimitives, LinePolygonCircleDot) {
    PaletteScope light{fl::Palette{}};
    fl::Fig fig = unitFig();
    fig.line({0, 0}, {10, 20}, "ln");
    fig.polygon({{0, 0}, {4, 0}, {0, 3}}, "shape");
    // An empty point list still adds an element, with an empty points attribute. Only coordinates
    // that are not finite make polygon draw nothing.
    fig.polygon({}, "shape");
    fig.circle({10, 10}, 2.5, "thin");
    // World y points up and pixel y down, so (1, 2) lands at (50 + 1, 150 - 2).
    fig.dot({1, 2});
    ASSERT_EQ(fig.parts.size(), 5u);
    EXPECT_EQ(
        fig.parts[0],
        R"(<line fill="none" stroke="#1b1f24" stroke-width="2" x1="50" y1="150" x2="60" y2="130"/>)");
    EXPECT_EQ(fig.parts[1], R"(<polygon fill="#e7edfc" stroke="#1b1f24" stroke-width="2" )"
                            R"(stroke-linejoin="round" points="50,150 54,150 50,147"/>)");
    EXPECT_EQ(fig.parts[2], R"(<polygon fill="#e7edfc" stroke="#1b1f24" stroke-width="2" )"
                            R"(stroke-linejoin="round" points=""/>)");
    EXPECT_EQ(
        fig.parts[3],
        R"(<circle fill="none" stroke="#5d6672" stroke-width="1.3" cx="60" cy="140" r="2.5"/>)");
    EXPECT_EQ(fig.parts[4], R"(<circle fill="#1b1f24" cx="51" cy="148" r="3"/>)");
    figtest::expectGoodBody(body(fig));
}

TEST(FiguresPrimitives, SvgArrow) {
    PaletteScope light{fl::Palette{}};
    // svgArrow works directly in pixels. The shaft stops 0.7 of the head length before the tip,
    // here 100 - 0.7 x 9 = 93.7. That is inside the head, whose base is at 91, so there is no gap
    // and the thick stroke does not show beyond the point.
    EXPECT_EQ(
        fl::svgArrow(0, 0, 100, 0, "res", 9, 4.5),
        R"(<line fill="none" stroke="#2457d6" stroke-width="3.5" x1="0" y1="0" x2="93.7" y2="0"/>)"
        R"(<polygon fill="#2457d6" stroke="none" points="100,0 91,4.5 91,-4.5"/>)");
    // Pointing down the screen: the head's corners lie left and right of the shaft.
    EXPECT_EQ(fl::svgArrow(0, 0, 0, 100, "", 10, 5),
              R"(<line fill="none" stroke-width="2.5" x1="0" y1="0" x2="0" y2="93"/>)"
              R"(<polygon stroke="none" points="0,100 -5,90 5,90"/>)");
    // Equal end points give no direction for the head, so the result is empty instead of a
    // division by zero.
    EXPECT_EQ(fl::svgArrow(5, 5, 5, 5, "res", 9, 4.5), "");
    EXPECT_EQ(fl::svgArrow(kNaN, 0, 100, 0, "res", 9, 4.5), "");
    EXPECT_EQ(fl::svgArrow(0, 0, kInf, 0, "res", 9, 4.5), "");
    // A bad head size drops the shaft as well, so no arrow is left without its head.
    EXPECT_EQ(fl::svgArrow(0, 0, 100, 0, "res", kNaN, 4.5), "");
}

// The head is 0.4 of the arrow's length but at most 13 px, and its half width is 0.45 of the head:
// 0.45 x 8 = 3.6 and 0.45 x 13 = 5.85. An arrow of 1.5 px is too short to draw.
TEST(FiguresPrimitives, FigArrowHeadFollowsLength) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        double length;
        const char* want; // "" = nothing drawn
    } cases[] = {
        // head 0.4 x 20 = 8, half width 3.6
        {20,
         R"(<line fill="none" stroke="#0b7a75" stroke-width="2.5" x1="50" y1="150" x2="64.4" y2="150"/>)"
         R"(<polygon fill="#0b7a75" stroke="none" points="70,150 62,153.6 62,146.4"/>)"},
        // head capped at 13, half width 5.85
        {100,
         R"(<line fill="none" stroke="#0b7a75" stroke-width="2.5" x1="50" y1="150" x2="140.9" y2="150"/>)"
         R"(<polygon fill="#0b7a75" stroke="none" points="150,150 137,155.9 137,144.2"/>)"},
        {1.5, ""},
        {kNaN, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        fl::Fig fig = unitFig();
        fig.arrow({0, 0}, {c.length, 0}, "c1");
        EXPECT_EQ(body(fig), c.want);
    }
}

TEST(FiguresPrimitives, AngleArcLargeFlagFromReducedSweep) {
    PaletteScope light{fl::Palette{}};
    fl::Fig fig = unitFig();
    // The sweep from 10° to 200° is 190°, more than half a turn, so the large-arc flag is 1. The
    // sweep flag stays 0 because increasing angles turn anticlockwise on the screen.
    fig.angleArc({0, 0}, 10, 200, "φ", "angt", 30);
    ASSERT_EQ(fig.parts.size(), 2u);
    EXPECT_EQ(
        fig.parts[0],
        R"(<path fill="none" stroke="#2457d6" stroke-width="1.6" d="M79.5 144.8 A30 30 0 1 0 21.8 160.3"/>)");
    // Label direction 105°: within ±0.3 of cos, so centred, 46 px out.
    EXPECT_NE(fig.parts[1].find(R"(x="38.1" y="110.5" text-anchor="middle")"), std::string::npos)
        << fig.parts[1];

    fl::Fig back = unitFig();
    // From 200° to 10° the difference is -190°, which reduces to 170° within one turn. Testing the
    // unreduced size would wrongly choose the large arc.
    back.angleArc({0, 0}, 200, 10, "", "", 30);
    ASSERT_EQ(back.parts.size(), 1u); // no label
    EXPECT_NE(back.parts[0].find(" A30 30 0 0 0 "), std::string::npos) << back.parts[0];

    fl::Fig right = unitFig();
    // The label direction is 20°, whose cosine 0.94 is above 0.3, so the text starts at its point
    // instead of being centred on it.
    right.angleArc({0, 0}, 0, 40, "x", "", 30);
    EXPECT_NE(right.parts[1].find(R"(text-anchor="start")"), std::string::npos);
    // cos 20° x 46 = 43.2, moved 4 px towards the arc
    EXPECT_NE(right.parts[1].find(R"(x="89.2")"), std::string::npos) << right.parts[1];
}

TEST(FiguresPrimitives, AngleMarkRadiusAndLabelDistance) {
    PaletteScope light{fl::Palette{}};
    {
        SCOPED_TRACE("short sides: the 12 px floor beats the 0.42 cap (8.4)");
        // Arms of 20 px would cap the radius at 0.42 x 20 = 8.4, and the floor raises it to 12.
        // The arc therefore runs from (50 + 12, 150) to (50, 150 - 12).
        fl::Fig fig = unitFig();
        fig.angleMark({0, 0}, {20, 0}, {0, 20}, "", "", 26);
        ASSERT_EQ(fig.parts.size(), 1u);
        EXPECT_EQ(fig.parts[0], R"(<path fill="none" stroke="#2457d6" stroke-width="1.6" )"
                                R"(d="M62 150 A12 12 0 0 0 50 138"/>)");
    }
    {
        SCOPED_TRACE("right angle, sides 200: label 48.1 px out on the bisector");
        fl::Fig fig = unitFig();
        // For arms of 200 px the cap is 84, so the requested radius 26 is used unchanged.
        fig.angleMark({0, 0}, {200, 0}, {0, 200}, "abcdef", "", 26);
        ASSERT_EQ(fig.parts.size(), 2u);
        EXPECT_NE(fig.parts[0].find(R"(d="M76 150 A26 26 0 0 0 50 124")"), std::string::npos)
            << fig.parts[0];
        // 48.14 x cos 45° = 34.04 right of and above the vertex (50, 150)
        EXPECT_NE(fig.parts[1].find(R"(x="84" y="121.2" text-anchor="middle")"), std::string::npos)
            << fig.parts[1];
    }
    {
        SCOPED_TRACE("sides 50: radius 21, label 35 px out on the opposite side");
        fl::Fig fig = unitFig();
        // The cap 0.42 x 50 = 21 now wins over 26. The label goes 35 px away from the opening,
        // 24.7 px left of and below the vertex, because there is no room for it between such short
        // arms.
        fig.angleMark({0, 0}, {50, 0}, {0, 50}, "abcdef", "", 26);
        EXPECT_NE(fig.parts[0].find(R"(d="M71 150 A21 21 0 0 0 50 129")"), std::string::npos);
        EXPECT_NE(fig.parts[1].find(R"(x="25.3" y="180")"), std::string::npos) << fig.parts[1];
    }
    {
        SCOPED_TRACE("the other turning direction sets the sweep flag");
        fl::Fig fig = unitFig();
        // The arc starts on the first arm. With the arms swapped it runs clockwise on the screen,
        // so the flag must turn from 0 to 1 or the arc would bulge the wrong way.
        fig.angleMark({0, 0}, {0, 50}, {50, 0}, "", "", 26);
        EXPECT_NE(fig.parts[0].find(" 0 0 1 "), std::string::npos) << fig.parts[0];
    }
    {
        SCOPED_TRACE("zero-length arms divide by nothing");
        fl::Fig fig = unitFig();
        // With no direction in either arm the arc and the label are still both added, and their
        // numbers must be finite.
        fig.angleMark({0, 0}, {0, 0}, {0, 0}, "α", "", 26);
        EXPECT_EQ(fig.parts.size(), 2u);
        figtest::expectGoodBody(body(fig));
    }
}

TEST(FiguresPrimitives, MarkupCountsInAngleMarkButNotInPlacement) {
    const std::string label = "I<tspan dy=\"4\">1</tspan>";
    // One letter, 14 characters of opening tag, one digit and 8 characters of closing tag make 24.
    // Only the letter and the digit are visible.
    EXPECT_EQ(fl::codePointCount(label), 24);
    EXPECT_EQ(fl::visibleLength(label), 2);
    EXPECT_EQ(fl::visibleLength("ΔU = 5 V"), 8);
    // The count is in code points, not bytes: Δ takes two bytes in UTF-8 but counts once.
    EXPECT_EQ(fl::codePointCount("ΔU"), 2);
    // A > ends markup even when no tag was opened, so it is not counted itself and only a and b
    // remain.
    EXPECT_EQ(fl::visibleLength("a>b"), 2);

    // 24 code points need (24 x 3.3 + 7) / 0.7071 = 121.9 px: too far for 200 px arms.
    fl::Fig fig = unitFig();
    // At 45° the 121.9 px are 86.2 px each way, which gives x = 50 + 86.2 = 136.2. The y value is
    // 150 - 86.2 plus 5.3 px for the text baseline. Counting only the two visible characters would
    // put the label much closer.
    fig.angleMark({0, 0}, {200, 0}, {0, 200}, label, "", 26);
    EXPECT_NE(fig.parts[1].find(R"(x="136.2" y="69.1")"), std::string::npos) << fig.parts[1];
}

TEST(FiguresPrimitives, RightAngleMark) {
    PaletteScope light{fl::Palette{}};
    fl::Fig fig = unitFig();
    // The corner of the mark lies 11 px along both arms, at (50 + 11, 150 - 11). The path goes
    // from the first arm over this corner to the second.
    fig.rightAngleMark({0, 0}, {100, 0}, {0, 100});
    fig.rightAngleMark({0, 0}, {0, 0}, {0, 100}); // zero arm: a straight tick, no NaN
    ASSERT_EQ(fig.parts.size(), 2u);
    EXPECT_EQ(fig.parts[0], R"(<path fill="none" stroke="#5d6672" stroke-width="1.3" )"
                            R"(d="M61 150 L61 139 L50 139"/>)");
    EXPECT_NE(fig.parts[1].find(R"(d="M50 150 L50 139 L50 139")"), std::string::npos);
}

TEST(FiguresPrimitives, CircleArcModes) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        const char* mode;
        const char* data;
    } cases[] = {
        {"sector", "M50 150 L58.7 145 A10 10 0 1 0 46.6 159.4 Z"},
        {"segment", "M58.7 145 A10 10 0 1 0 46.6 159.4 Z"},
        {"arc", "M58.7 145 A10 10 0 1 0 46.6 159.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        fl::Fig fig = unitFig();
        // All modes share the same arc of 220°. "sector" starts at the centre and closes,
        // "segment" closes straight between the arc's ends, and "arc" stays open.
        fig.circleArc({0, 0}, 10, 30, 250, c.mode, "hlArc");
        EXPECT_EQ(body(fig), std::string(R"(<path fill="none" stroke="#2457d6" stroke-width="4.5" )"
                                         R"(stroke-linecap="round" d=")") +
                                 c.data + "\"/>");
    }
    fl::Fig small = unitFig();
    // The large flag needs a sweep strictly above 180°, so a half circle keeps the small one.
    small.circleArc({0, 0}, 10, 0, 180, "", "ln"); // exactly 180: small arc flag
    EXPECT_NE(body(small).find(" 0 0 0 "), std::string::npos);
}

TEST(FiguresPrimitives, SideLabelVertexLabelTextAt) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        fl::Pt a, b, inside;
        double offset;
        const char* where; // x, y and anchor of the text element
    } cases[] = {
        // base with the inside above: 15 px below the middle
        {{0, 0}, {100, 0}, {50, 50}, 0, R"(x="100" y="170.3" text-anchor="middle")"},
        // the same base seen from below: 15 px above
        {{0, 0}, {100, 0}, {50, -50}, 0, R"(x="100" y="140.3" text-anchor="middle")"},
        // vertical side with the inside to the left: 10 px right
        {{100, 0}, {100, 100}, {0, 50}, 0, R"(x="160" y="105.3" text-anchor="start")"},
        {{100, 0}, {100, 100}, {200, 50}, 0, R"(x="140" y="105.3" text-anchor="end")"},
        {{100, 0}, {100, 100}, {0, 50}, 30, R"(x="180" y="105.3" text-anchor="start")"},
        // zero-length side: at the point itself
        {{10, 10}, {10, 10}, {0, 0}, 0, R"(x="60" y="145.3" text-anchor="middle")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        fl::Fig fig = unitFig();
        // Offset 0 selects the built-in distance, 15 px for a centred label and 10 px for one
        // beside the line. Another value replaces it: 30 moves the label from x = 160 to 180.
        fig.sideLabel(c.a, c.b, "a", c.inside, "", c.offset);
        ASSERT_EQ(fig.parts.size(), 1u);
        EXPECT_NE(fig.parts[0].find(c.where), std::string::npos) << fig.parts[0];
    }
    fl::Fig fig = unitFig();
    // The label moves 16 px away from the centre, which is 11.3 px along each axis on this
    // diagonal: x = 50 - 11.3 = 38.7.
    fig.vertexLabel({0, 0}, {100, 100}, "A", "vname");
    fig.vertexLabel({5, 5}, {5, 5}, "B", "vname"); // at the centre: no direction, no NaN
    // The offsets are pixels with y down, so -4 raises the text: 140 - 4 + 4.7 = 140.7.
    fig.textAt({10, 10}, "t", 3, -4, "end", "mut");
    ASSERT_EQ(fig.parts.size(), 3u);
    EXPECT_NE(fig.parts[0].find(R"(x="38.7" y="166.9" text-anchor="middle")"), std::string::npos)
        << fig.parts[0];
    EXPECT_NE(fig.parts[1].find(R"(x="55" y="150.6")"), std::string::npos) << fig.parts[1];
    EXPECT_NE(fig.parts[2].find(R"(x="63" y="140.7" text-anchor="end")"), std::string::npos)
        << fig.parts[2];
    figtest::expectGoodBody(body(fig));
}

TEST(FiguresPrimitives, NotFiniteGeometryDrawsNothing) {
    // Each case spoils one input and keeps the others valid, so a check missing for that input
    // shows up under the case's name.
    const std::vector<std::pair<const char*, std::function<void(fl::Fig&)>>> cases = {
        {"line",
         [](fl::Fig& f) {
             f.line({0, 0}, {kNaN, 1}, "ln");
         }},
        {"polygon",
         [](fl::Fig& f) {
             f.polygon({{0, 0}, {kInf, 1}, {2, 2}}, "shape");
         }},
        {"circle",
         [](fl::Fig& f) {
             f.circle({0, 0}, kNaN, "thin");
         }},
        {"dot",
         [](fl::Fig& f) {
             f.dot({-kInf, 0});
         }},
        {"arrow",
         [](fl::Fig& f) {
             f.arrow({0, 0}, {kNaN, 1}, "res");
         }},
        {"angleArc",
         [](fl::Fig& f) {
             // This call would add both an arc and a label. Neither may remain when an angle is
             // not finite.
             f.angleArc({0, 0}, kNaN, 90, "φ", "", 26);
         }},
        {"angleArc radius",
         [](fl::Fig& f) {
             f.angleArc({0, 0}, 0, 90, "φ", "", kInf);
         }},
        {"angleMark",
         [](fl::Fig& f) {
             f.angleMark({0, 0}, {kInf, 0}, {0, 1}, "α", "", 26);
         }},
        {"rightAngleMark",
         [](fl::Fig& f) {
             f.rightAngleMark({kNaN, 0}, {1, 0}, {0, 1});
         }},
        {"circleArc",
         [](fl::Fig& f) {
             f.circleArc({0, 0}, 1, 0, kInf, "sector", "shape");
         }},
        {"sideLabel",
         [](fl::Fig& f) {
             // Both ends of the side are finite here. The point that only picks the side of the
             // label has to be checked too.
             f.sideLabel({0, 0}, {1, 0}, "a", {kNaN, 1}, "", 0);
         }},
        {"textAt",
         [](fl::Fig& f) {
             f.textAt({0, 0}, "t", kNaN, 0, "start", "");
         }},
        {"vertexLabel",
         [](fl::Fig& f) {
             f.vertexLabel({0, kInf}, {0, 0}, "A", "vname");
         }},
    };
    for (const auto& [name, draw] : cases) {
        SCOPED_TRACE(name);
        fl::Fig fig = unitFig();
        // A fresh Fig for each case means that an element left in parts can only come from this
        // call.
        draw(fig);
        EXPECT_TRUE(fig.parts.empty()) << body(fig);
    }
}

TEST(FiguresPlaceLabel, ChoosesClearOrBestCandidate) {
    const std::string tag = "<text";
    {
        SCOPED_TRACE("no samples: the first candidate, even off the canvas");
        fl::Fig fig = unitFig();
        std::vector<fl::Pt> samples;
        // Nothing is occupied yet, so there is no distance to compare and the order of the
        // candidates decides.
        fl::placeLabel(fig, samples, "ab", "", {{-100, 50, "start"}, {300, 300, "start"}}, 6);
        ASSERT_EQ(fig.parts.size(), 1u);
        EXPECT_NE(fig.parts[0].find(R"(x="-100")"), std::string::npos);
        // The 21 points are 7 columns of 3 rows at y = 41, 50 and 59, which is 9 px above and
        // below the label's y. They are appended so that the next label avoids this one.
        ASSERT_EQ(samples.size(), 21u);
        // The box of "ab" (7.4 x 2 + 4 = 18.8 wide), column by column.
        EXPECT_DOUBLE_EQ(samples[0].x, -100);
        EXPECT_DOUBLE_EQ(samples[0].y, 41);
        EXPECT_DOUBLE_EQ(samples[1].y, 50);
        EXPECT_DOUBLE_EQ(samples[20].x, -81.2);
        EXPECT_DOUBLE_EQ(samples[20].y, 59);
    }
    {
        SCOPED_TRACE("2 px off the canvas loses to any candidate inside");
        fl::Fig fig = unitFig();
        std::vector<fl::Pt> samples{{300, 300}};
        // By distance alone the first candidate would win, as its box is farther from the sample
        // at x = 300. The clearance of 1000 px is out of reach for both, so the choice rests on
        // the comparison and not on an early match.
        fl::placeLabel(fig, samples, "ab", "", {{2, 300, "start"}, {100, 300, "start"}}, 1000);
        EXPECT_NE(fig.parts[0].find(R"(x="100")"), std::string::npos);
    }
    {
        SCOPED_TRACE("first clear candidate wins");
        fl::Fig fig = unitFig();
        std::vector<fl::Pt> samples{{100, 300}};
        // The sample lies inside the first box. The second is 91 px clear of it, well over the 6
        // px asked for, so the third is not chosen although it is farther away still.
        fl::placeLabel(fig, samples, "ab", "",
                       {{100, 300, "middle"}, {100, 200, "end"}, {100, 100, "start"}}, 6);
        EXPECT_NE(fig.parts[0].find(R"(x="100" y="205.3" text-anchor="end")"), std::string::npos)
            << fig.parts[0];
        EXPECT_EQ(samples.size(), 22u);
    }
    {
        SCOPED_TRACE("a later candidate must beat the best by more than 2 px");
        // Sample 11, 12 and 15 px below the boxes of an empty label (4 px wide).
        fl::Fig fig = unitFig();
        std::vector<fl::Pt> samples{{100, 320}};
        fl::placeLabel(fig, samples, "", "", {{100, 300, "middle"}, {100, 299, "middle"}}, 100);
        EXPECT_NE(fig.parts[0].find(R"(y="305.3")"), std::string::npos) << fig.parts[0];
        fl::Fig fig2 = unitFig();
        std::vector<fl::Pt> samples2{{100, 320}};
        // None reaches 100 px, so the best distance counts. The second candidate's 12 px does not
        // exceed 11 + 2 and is passed over, while the third's 15 px does. Without this threshold a
        // label would leave a preferred place for a tiny gain.
        fl::placeLabel(fig2, samples2, "", "",
                       {{100, 300, "middle"}, {100, 299, "middle"}, {100, 296, "middle"}}, 100);
        EXPECT_NE(fig2.parts[0].find(R"(y="301.3")"), std::string::npos) << fig2.parts[0];
    }
    {
        SCOPED_TRACE("no usable candidate: nothing placed, nothing read");
        fl::Fig fig = unitFig();
        std::vector<fl::Pt> samples{{1, 1}};
        fl::placeLabel(fig, samples, "ab", "", {}, 6);
        fl::placeLabel(fig, samples, "ab", "", {{kNaN, 1, "start"}, {1, kInf, "end"}}, 6);
        EXPECT_TRUE(fig.parts.empty());
        // A label that was not placed must not reserve space, so the list keeps its one point.
        EXPECT_EQ(samples.size(), 1u);
        // A candidate that is not finite is skipped on its own and the next usable one is taken.
        fl::placeLabel(fig, samples, "ab", "", {{kNaN, 1, "start"}, {30, 40, "end"}}, 6);
        EXPECT_NE(fig.parts.at(0).find(R"(x="30")"), std::string::npos);
    }
}

TEST(FiguresSamples, SegmentAndArc) {
    fl::Fig fig = unitFig();
    std::vector<fl::Pt> samples;
    // The end points are world coordinates, converted through fig, while the samples are pixels.
    // Both ends are included, so 40 steps give 41 points.
    fl::segmentSamples(fig, samples, {0, 0}, {40, 0});
    ASSERT_EQ(samples.size(), 41u);
    EXPECT_DOUBLE_EQ(samples.front().x, 50);
    EXPECT_DOUBLE_EQ(samples[1].x, 51);
    EXPECT_DOUBLE_EQ(samples.back().x, 90);
    EXPECT_DOUBLE_EQ(samples.back().y, 150);

    samples.clear();
    // There is no Fig argument here: centre and radius are already pixels.
    fl::arcSamples(samples, {100, 100}, 10, 0, 90);
    ASSERT_EQ(samples.size(), 31u);
    EXPECT_DOUBLE_EQ(samples.front().x, 110);
    EXPECT_NEAR(samples.back().x, 100, 1e-12);
    EXPECT_DOUBLE_EQ(samples.back().y, 90); // screen y up for 90°

    samples.clear();
    fl::segmentSamples(fig, samples, {0, 0}, {kNaN, 0});
    // Appends to the same list as the line above, so the bound and the finite check below cover
    // both calls.
    fl::boxSamples(samples, 0, 0, kInf, 10);
    EXPECT_LT(samples.size(), 21u); // only the finite points
    for (const auto& p : samples)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(FiguresGeometry, GridValues) {
    // The values are whole multiples of the step and do not start at the lower limit: -1.2 / 0.5 =
    // -2.4 rounds up to -2, which gives -1. The upper limit itself is included.
    const std::vector<double> grid = fl::gridValues(0.5, -1.2, 1.0);
    const std::vector<double> want{-1, -0.5, 0, 0.5, 1};
    ASSERT_EQ(grid.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(grid[i], want[i], 1e-12);
    // A range of a single point keeps that point if it is a multiple of the step. Limits in the
    // wrong order give no values.
    EXPECT_EQ(fl::gridValues(1, 2, 2), std::vector<double>{2});
    EXPECT_TRUE(fl::gridValues(1, 3, 2).empty());

    struct Case {
        double step, low, high;
    } bad[] = {{0, 0, 1},    {-1, 0, 10},  {kNaN, 0, 1},       {kInf, 0, 1},
               {1, kNaN, 1}, {1, 0, kInf}, {1e-300, -1e300, 0}};
    // Steps that are zero, negative or not finite give nothing, and neither do limits that are not
    // finite. In the last case all inputs are finite, but -1e300 / 1e-300 overflows.
    for (const auto& c : bad)
        EXPECT_TRUE(fl::gridValues(c.step, c.low, c.high).empty())
            << c.step << " " << c.low << " " << c.high;

    // Counts that would never end or fill memory are capped.
    EXPECT_EQ(fl::gridValues(1e-9, 0, 1).size(), fl::maxGridValues);
    // Doubles near 1e300 are much farther apart than 1, so adding a step changes nothing and the
    // upper limit would never be reached. Only the cap ends the loop.
    const auto huge = fl::gridValues(1, 1e300, 2e300); // k + 1 == k there
    EXPECT_EQ(huge.size(), fl::maxGridValues);
}

TEST(FiguresGeometry, SmallFunctions) {
    EXPECT_DOUBLE_EQ(fl::degToX(46, 430, 90), 142);
    EXPECT_DOUBLE_EQ(fl::degToX(46, 430, 360), 430);
    // Angles outside 0 to 360 are not clamped: -40° lies 42.7 px to the left of the axis start.
    EXPECT_DOUBLE_EQ(fl::degToX(46, 430, -40), 46 - 384 * 40.0 / 360);
    // polar counts y upwards as in world coordinates, while circlePoint below gives screen points,
    // where 90° means a smaller y.
    const fl::Pt p = fl::polar(2, 30);
    EXPECT_NEAR(p.x, std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    const fl::Pt q = fl::circlePoint({10, 10}, 5, 90);
    EXPECT_NEAR(q.x, 10, 1e-12);
    EXPECT_NEAR(q.y, 5, 1e-12);
    // One decimal is kept: -0.04 becomes a plain 0 without a minus sign, and the tie 12.25 rounds
    // up to 12.3.
    EXPECT_EQ(fl::svgPair({-0.04, 12.25}), "0 12.3");
    EXPECT_EQ(fl::svgAngleLabel("phi", 30), "φ = 30°");
    EXPECT_EQ(fl::svgAngleLabel("phi", 36.8699), "φ = 36,87°"); // decimal comma by default
    // An unknown angle shows a question mark, so "nan" never reaches the text of a figure.
    EXPECT_EQ(fl::svgAngleLabel("phi", kNaN), "φ = ?°");
}

TEST(FiguresPrimitives, WholeFigureIsWellFormed) {
    fl::resetSheetImages();
    fl::Fig fig = fl::Fig::fitPoints({{0, 0}, {4, 0}, {4, 3}}, {460, 300, 125, 34});
    fig.polygon({{0, 0}, {4, 0}, {4, 3}}, "shape");
    fig.line({0, 0}, {4, 3}, "hlL");
    fig.rightAngleMark({4, 0}, {0, 0}, {4, 3});
    fig.angleMark({0, 0}, {4, 0}, {4, 3}, fl::svgAngleLabel("phi", 36.87), "angt hl", 52);
    fig.sideLabel({0, 0}, {4, 0}, "P = 4 W", {4, 3}, "", 0);
    fig.sideLabel({4, 0}, {4, 3}, "Q = 3 VAr", {0, 0}, "mut", 0);
    fig.sideLabel({0, 0}, {4, 3}, "S = 5 VA", {4, 0}, "hl", 0);
    fig.arrow({0, 0}, {2, 2.5}, "c2");
    fig.circleArc({2, 1}, 0.5, 30, 250, "sector", "dash");
    fig.dot({4, 3});
    fig.vertexLabel({4, 3}, {2.7, 1}, "C", "vname");
    // This stores the drawing that lastFigure reads below, so it must come after the last element
    // has been added. Its return value is not needed here.
    fig.svg(fl::scaleCaption, 540);
    const std::string doc = figtest::lastFigure();
    // Five labels, namely the angle, three sides and the vertex name, each with two "<text"
    // matches.
    EXPECT_EQ(figtest::count(doc, "<text"), 2 * 5);
}

} // namespace
