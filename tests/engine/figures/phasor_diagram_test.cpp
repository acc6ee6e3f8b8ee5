#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figure_clash.h"
#include "figures/fig.h"
#include "figures/phasor_diagram.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "non_finite.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using figtest::count;
using figtest::PaletteScope;
using figtest::textWith;

using testutil::kInf;
using testutil::kNaN;

// The pixel mapping of a world box fitted into 600 x 600 with margins 60 and 48, worked out
// here on its own to cross-check the box the diagram chooses.
struct Mapper {
    double left, bottom, right, top;
    double scale() const { return std::min(480 / (right - left), 504 / (top - bottom)); }
    fl::Pt operator()(fl::Pt p) const {
        const double s = scale();
        const double ox = (600 - s * (right - left)) / 2, oy = (600 - s * (top - bottom)) / 2;
        return {(p.x - left) * s + ox, 600 - oy - (p.y - bottom) * s};
    }
};

// Phasors (3, 0) and (0, 4): extent 4, padding 0.48.
const Mapper box34{-0.48, -0.48, 3.48, 4.48};

std::string draw(const std::vector<fl::Pt>& phasors, const fl::PhasorOpts& opts) {
    fl::resetSheetImages();
    const std::string html = fl::phasorDiagram(phasors, opts);
    if (html.empty())
        return "";
    return figtest::lastFigure();
}

// Arrowheads start their point list at the tip.
std::string headAt(fl::Pt pixel) {
    return "points=\"" + fl::svgNum(pixel.x) + "," + fl::svgNum(pixel.y) + " ";
}

TEST(PhasorDiagram, ChainResultantAndAngleArc) {
    PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    fl::PhasorOpts opts;
    opts.resultLabel = "U";
    opts.angleLabel = "φ";
    const std::string html = fl::phasorDiagram({{3, 0}, {0, 4}}, opts);
    EXPECT_EQ(html, "<p class=\"fig\"><img src=\"f:0\" width=\"600\" height=\"600\"></p>"
                    "<p class=\"figcap\">" +
                        fl::scaleCaption + "</p>");
    const std::string doc = figtest::lastFigure();
    const fl::Pt o = box34({0, 0}), a = box34({3, 0}), r = box34({3, 4});
    // c1 from the origin to (3, 0), c2 on to (3, 4), the resultant to (3, 4).
    EXPECT_EQ(count(doc, headAt(a)), 1);
    EXPECT_EQ(count(doc, headAt(r)), 2);
    EXPECT_NE(doc.find("<line" + fl::svgStyleAttrs("ar c1") + " x1=\"" + fl::svgNum(o.x) +
                       "\" y1=\"" + fl::svgNum(o.y) + "\""),
              std::string::npos);
    EXPECT_NE(doc.find("<line" + fl::svgStyleAttrs("ar c2") + " x1=\"" + fl::svgNum(a.x) +
                       "\" y1=\"" + fl::svgNum(a.y) + "\""),
              std::string::npos);
    EXPECT_NE(doc.find("<line" + fl::svgStyleAttrs("ar res")), std::string::npos);
    // The arc from 0 to 53.13° with radius 36 px.
    const fl::Pt end = fl::circlePoint(o, 36, std::atan2(4.0, 3.0) * 180 / std::numbers::pi);
    EXPECT_NE(doc.find("M" + fl::svgPair({o.x + 36, o.y}) + " A36 36 0 0 0 " + fl::svgPair(end)),
              std::string::npos);
    // Default labels v₁ and v₂, and the axis names.
    EXPECT_TRUE(figtest::hasText(doc, fl::svgSubSup("v<sub>1</sub>")));
    EXPECT_TRUE(figtest::hasText(doc, fl::svgSubSup("v<sub>2</sub>")));
    EXPECT_TRUE(figtest::hasText(doc, "x"));
    EXPECT_TRUE(figtest::hasText(doc, "y"));
    EXPECT_TRUE(figtest::hasText(doc, "U"));
}

TEST(PhasorDiagram, GridTicksAndUnit) {
    fl::PhasorOpts opts;
    opts.grid = true;
    opts.unit = "V";
    const std::string doc = draw({{3, 0}, {0, 4}}, opts);
    // Step 0.5: 6 vertical and 8 horizontal grid lines.
    EXPECT_EQ(count(doc, "<line" + fl::svgStyleAttrs("grid") + " "), 14);
    const fl::Pt o = box34({0, 0});
    for (double x : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0}) {
        const std::string want = fl::fmtNum(x) + (x == 3 ? " V" : "");
        SCOPED_TRACE(want);
        const auto t = textWith(doc, want);
        EXPECT_NEAR(t.x, box34({x, 0}).x, 0.06);
        EXPECT_NEAR(t.y, o.y + 13, 0.1);
        EXPECT_EQ(t.anchor, "middle");
    }
    for (double y : {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0}) {
        const std::string want = fl::fmtNum(y) + (y == 4 ? " V" : "");
        SCOPED_TRACE(want);
        const auto t = figtest::textsOf(doc);
        bool found = false;
        for (const auto& e : t)
            if (e.content == want && e.anchor == "end") {
                found = true;
                EXPECT_NEAR(e.x, o.x - 6, 0.06);
                EXPECT_NEAR(e.y, box34({0, y}).y, 0.1);
            }
        EXPECT_TRUE(found);
    }
    EXPECT_FALSE(figtest::hasText(doc, fl::fmtNum(3.5) + " V"));
    // The label of the phasor on the x axis clears the tick labels (it would stand 26 px
    // below the axis, on them, so it goes to the other side); no label touches another, an
    // arrow or the axes.
    const auto v1 = textWith(doc, fl::svgSubSup("v<sub>1</sub>"));
    EXPECT_LT(v1.y, o.y);
    EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
    // The label of the phasor on x = 3 is not on an axis: default offset 10 px.
    const auto v2 = textWith(doc, fl::svgSubSup("v<sub>2</sub>"));
    EXPECT_NEAR(v2.x, box34({3, 0}).x + 10, 0.06);
}

TEST(PhasorDiagram, SmallResultantAngleIsWrittenBesideTheTip) {
    fl::PhasorOpts opts;
    opts.angleLabel = "φ = 5°";
    const fl::Pt r = fl::polar(10, 5);
    const std::string doc = draw({r}, opts);
    // No arc; the box is 45 % of the extent wider on the right.
    EXPECT_EQ(count(doc, "<path"), 0);
    const double ext = 10 * std::cos(5 * std::numbers::pi / 180), pad = 0.12 * ext;
    const Mapper m{-pad, -pad, ext + pad + 0.45 * ext, r.y + pad};
    const auto t = textWith(doc, "φ = 5°");
    EXPECT_NEAR(t.x, m(r).x + 12, 0.06);
    EXPECT_NEAR(t.y, m(r).y - 4, 0.1);
    EXPECT_EQ(t.anchor, "start");

    // Without a label the angle is an arc again.
    opts.angleLabel.clear();
    EXPECT_EQ(count(draw({r}, opts), "<path"), 1);
}

TEST(PhasorDiagram, PhasorRunningBackGetsItsLabelOnTheOtherSide) {
    const std::string back = fl::svgSubSup("v<sub>2</sub>");
    // Plain labels: the inside point (the resultant's middle, above) is mirrored.
    {
        const std::string doc = draw({{4, 0}, {-2, 0}, {0, 3}}, {});
        const double axisY = textWith(doc, "x").y;
        EXPECT_GT(textWith(doc, fl::svgSubSup("v<sub>1</sub>")).y, axisY);
        EXPECT_LT(textWith(doc, back).y, axisY);
    }
    // Placed labels: the normal is turned once more.
    {
        fl::PhasorOpts opts;
        opts.relToRef = true;
        const std::string doc = draw({{4, 0}, {-2, 0}}, opts);
        const double axisY = textWith(doc, "x").y;
        EXPECT_GT(textWith(doc, back).y, axisY);
    }
}

TEST(PhasorDiagram, LabelsAndColours) {
    PaletteScope light{fl::Palette{}};
    fl::PhasorOpts opts;
    opts.labels = {"a"};
    const std::string doc = draw({{1, 0}, {0, 0}, {0, 1}, {1, 1}, {-1, 0}}, opts);
    EXPECT_TRUE(figtest::hasText(doc, "a"));
    // The zero phasor draws nothing and keeps its index: no v₂, no c2 colour.
    EXPECT_FALSE(figtest::hasText(doc, fl::svgSubSup("v<sub>2</sub>")));
    EXPECT_EQ(doc.find(fl::palette().c2), std::string::npos);
    for (const char* label : {"v<sub>3</sub>", "v<sub>4</sub>", "v<sub>5</sub>"})
        EXPECT_TRUE(figtest::hasText(doc, fl::svgSubSup(label))) << label;
    // The fourth phasor is c4, the fifth c1 again; four phasor heads and the resultant's.
    EXPECT_EQ(textWith(doc, fl::svgSubSup("v<sub>4</sub>")).fill, fl::palette().c4);
    EXPECT_EQ(textWith(doc, fl::svgSubSup("v<sub>5</sub>")).fill, fl::palette().c1);
    EXPECT_EQ(count(doc, "<polygon"), 5);
}

TEST(PhasorDiagram, EmptyListAndCaption) {
    fl::resetSheetImages();
    const std::string html = fl::phasorDiagram({}, {});
    EXPECT_NE(html.find(fl::scaleCaption), std::string::npos);
    const std::string doc = figtest::lastFigure();
    EXPECT_EQ(count(doc, "<line" + fl::svgStyleAttrs("axis") + " "), 2);
    EXPECT_EQ(count(doc, "<polygon"), 0);

    fl::PhasorOpts opts;
    opts.caption = "Viserdiagram";
    const std::string own = fl::phasorDiagram({{1, 1}}, opts);
    EXPECT_NE(own.find("<p class=\"figcap\">Viserdiagram</p>"), std::string::npos);
    EXPECT_EQ(own.find(fl::scaleCaption), std::string::npos);
    figtest::lastFigure();
}

TEST(PhasorDiagram, ComponentDisplay) {
    PaletteScope light{fl::Palette{}};
    fl::PhasorOpts opts;
    opts.components = true;
    opts.xLabel = "x = 4";
    opts.xCls = "hl";
    opts.yLabel = "y = 3";
    opts.resultLabel = "v = 5";
    const std::string doc = draw({{4, 3}, {10, 10}}, opts);
    // Only the first phasor counts; box from its tip.
    const double pad = 0.12 * 14;
    const Mapper m{-pad, -pad, 14 + pad, 13 + pad};
    const fl::Pt o = m({0, 0}), foot = m({4, 0}), tip = m({4, 3});
    EXPECT_NE(doc.find(fl::svgLine("hlL", o.x, o.y, foot.x, foot.y)), std::string::npos);
    EXPECT_NE(doc.find(fl::svgLine("dash", foot.x, foot.y, tip.x, tip.y)), std::string::npos);
    EXPECT_EQ(count(doc, "<path" + fl::svgStyleAttrs("thin")), 1); // right-angle mark
    EXPECT_EQ(count(doc, "<polygon"), 1);                          // the one arrow
    EXPECT_LT(textWith(doc, "x = 4").y, o.y + 20);
    EXPECT_GT(textWith(doc, "y = 3").x, foot.x);
    EXPECT_TRUE(figtest::hasText(doc, "v = 5"));

    // Along the x axis: no y component, no right angle.
    const std::string flat = draw({{4, 0}}, opts);
    EXPECT_EQ(count(flat, "<path" + fl::svgStyleAttrs("thin")), 0);
    EXPECT_FALSE(figtest::hasText(flat, "y = 3"));
}

TEST(PhasorDiagram, ComponentLabelsClearTheAxesAndEachOther) {
    fl::PhasorOpts opts;
    opts.components = true;
    opts.grid = true;
    opts.xLabel = "x-komp";
    opts.yLabel = "y-komp";
    opts.resultLabel = "vektor";
    // The x component's label goes below the x axis, clear of its tick labels.
    {
        const std::string doc = draw({{4, 3}}, opts);
        const auto tick = textWith(doc, fl::fmtNum(0.5, 5));
        EXPECT_GT(textWith(doc, "x-komp").y, tick.y);
        EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
    }
    // A vector along an axis: its component's label and its own go to opposite sides, the one
    // beside the tick labels far enough out to clear them.
    struct Case {
        fl::Pt v;
        bool onX;
        double tick; // a tick label of that axis
    } cases[] = {{{4, 0}, true, 1}, {{-4, 0}, true, -1}, {{0, 4}, false, 2}, {{0, -4}, false, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ", " + std::to_string(c.v.y));
        const std::string doc = draw({c.v}, opts);
        const auto comp = textWith(doc, c.onX ? "x-komp" : "y-komp");
        const auto vec = textWith(doc, "vektor");
        const auto tick = textWith(doc, fl::fmtNum(c.tick, 5));
        EXPECT_FALSE(figtest::hasText(doc, c.onX ? "y-komp" : "x-komp"));
        EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
        if (c.onX) {
            // Ticks stand 13 px below the axis: the component below them, the vector above.
            EXPECT_GT(comp.y, tick.y);
            EXPECT_LT(vec.y, tick.y - 13);
            EXPECT_EQ(comp.anchor, "middle");
        } else {
            // Ticks end 6 px left of the axis: the component right of it, the vector left of
            // the tick labels.
            EXPECT_GT(comp.x, tick.x + 6);
            EXPECT_LT(vec.x, tick.x);
            EXPECT_EQ(comp.anchor, "start");
            EXPECT_EQ(vec.anchor, "end");
        }
    }
}

TEST(PhasorDiagram, ComponentDisplayOfNoPhasorDrawsNothing) {
    fl::resetSheetImages();
    fl::PhasorOpts opts;
    opts.components = true;
    EXPECT_EQ(fl::phasorDiagram({}, opts), "");
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

TEST(PhasorDiagram, AngleMarks) {
    fl::PhasorOpts opts;
    opts.relToRef = true;
    opts.refLabel = "U";
    opts.angleMarks = {{0, "φ₁"}, {1, "φ₂ = 60°\nkapacitiv"}, {2, "φ₃"}, {-1, "x"}, {7, "y"}};
    // Phasor 2 lies within 1° of the reference: no mark.
    const std::string doc = draw({{1, 1}, fl::polar(1, -60), fl::polar(1, 0.5)}, opts);
    EXPECT_TRUE(figtest::hasText(doc, "φ₁"));
    EXPECT_FALSE(figtest::hasText(doc, "φ₃"));
    EXPECT_FALSE(figtest::hasText(doc, "x"));
    EXPECT_FALSE(figtest::hasText(doc, "y"));
    // Two dashed reference lines, one for each drawn mark.
    EXPECT_EQ(count(doc, "<line" + fl::svgStyleAttrs("dash") + " "), 2);
    const auto first = textWith(doc, "φ₂ = 60°"), second = textWith(doc, "kapacitiv");
    EXPECT_NEAR(second.y - first.y, 18, 0.11);
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.anchor, "middle");
    // Every label stays on the canvas.
    for (const auto& t : figtest::textsOf(doc)) {
        EXPECT_GE(t.x, 0) << t.content;
        EXPECT_LE(t.x, 600) << t.content;
        EXPECT_GE(t.y, 0) << t.content;
        EXPECT_LE(t.y, 600) << t.content;
    }
}

TEST(PhasorDiagram, PlacedLabelsKeepClearOfTheArrows) {
    fl::PhasorOpts opts;
    opts.relToRef = true;
    opts.refAngle = 90;
    opts.refLabel = "U";
    opts.grid = true;
    opts.unit = "A";
    opts.labels = {"I<tspan>R</tspan>", "I<tspan>L</tspan>"};
    opts.resultLabel = "I = 5 A";
    opts.angleLabel = "φ = 53,13°";
    const std::string doc = draw({{0, 3}, {4, 0}}, opts);
    for (const char* label : {"I<tspan>R</tspan>", "I<tspan>L</tspan>", "I = 5 A", "φ = 53,13°"})
        EXPECT_TRUE(figtest::hasText(doc, label)) << label;
    // The resultant's angle: an arc of 54 px between the resultant and the reference.
    EXPECT_NE(doc.find(" A54 54 0 0 0 "), std::string::npos);
    // The horizontal phasor's label sits above or below it, centred.
    EXPECT_EQ(textWith(doc, "I<tspan>L</tspan>").anchor, "middle");
}

TEST(PhasorDiagram, ValuesThatAreNotFiniteNeverReachTheDocument) {
    struct Case {
        const char* name;
        std::vector<fl::Pt> phasors;
        double refAngle;
    };
    const Case cases[] = {
        {"nan phasor", {{kNaN, 1}, {1, 1}}, 0},
        {"inf phasor", {{1, kInf}, {1, 0}}, 0},
        {"overflowing sum", {{1e308, 1e308}, {1e308, 1e308}}, 0},
        {"tiny", {{1e-300, 1e-300}}, 0},
        {"nan reference", {{1, 1}, {1, -1}}, kNaN},
        {"inf reference", {{1, 1}}, -kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool rel : {false, true})
            for (bool comp : {false, true}) {
                fl::PhasorOpts opts;
                opts.refAngle = c.refAngle;
                opts.refLabel = "U";
                opts.relToRef = rel;
                opts.components = comp;
                opts.grid = true;
                opts.unit = "V";
                opts.angleLabel = "φ";
                opts.resultLabel = "R";
                opts.angleMarks = {{0, "a"}, {1, "b"}};
                draw(c.phasors, opts);
            }
    }
}

} // namespace
