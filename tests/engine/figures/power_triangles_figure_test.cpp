#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/figure_clash.h"
#include "figures/label_placement.h"
#include "figures/power_triangles_figure.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"

namespace {

using figtest::count;
using figtest::polygonCorners;

// The filled triangle's corners in pixels: O, A (right angle) and B.
const std::map<std::string, double> example{{"P", 1000},     {"Q1", 750},     {"Q2", 328.68},
                                            {"phi1", 36.87}, {"phi2", 18.19}, {"S1", 1250},
                                            {"S2", 1052.6},  {"QC", 421.32}};

TEST(PowerTrianglesFigure, BeforeAndAfter) {
    fl::resetSheetImages();
    const std::string html = fl::powerTrianglesFigure(example);
    EXPECT_EQ(html, "<p class=\"fig\"><img src=\"f:0\" width=\"460\" height=\"300\"></p>"
                    "<p class=\"figcap\">Effekttrekanten før (grå) og efter kompensering (blå): "
                    "kondensatorerne fjerner " +
                        fl::varSpan("QC") +
                        " af den reaktive effekt, så S og strømmen bliver mindre</p>");
    const std::string doc = figtest::lastFigure();
    // O, A and B: the base P = 1000 and the side Q1 = 750 to scale, A the right angle.
    const auto c = polygonCorners(doc);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].y, c[1].y);
    EXPECT_EQ(c[1].x, c[2].x);
    EXPECT_NEAR((c[1].y - c[2].y) / (c[1].x - c[0].x), 0.75, 0.002);
    EXPECT_EQ(count(doc, " A52 52 "), 1);
    EXPECT_EQ(count(doc, " A30 30 "), 1);
    const auto phi2 = figtest::textWith(doc, "φ₂ = " + fl::fmtValUnit(18.19, "°"));
    const auto phi1 = figtest::textWith(doc, "φ₁ = " + fl::fmtValUnit(36.87, "°"));
    EXPECT_NEAR(phi1.x, c[0].x - 8, 0.06);
    EXPECT_EQ(phi1.anchor, "end");
    EXPECT_NEAR(phi1.y - phi2.y, 18, 0.1);
    // Q₂ beside the lower part of the reactive side, Q_C beside the upper part; S₂ is not
    // beside that side at all, so it cannot read as one of its parts.
    const double q2At = c[1].y - 328.68 / 750 * (c[1].y - c[2].y);
    const auto qc = figtest::textWith(doc, fl::svgEqLabel("QC", 421.32, "VAr"));
    const auto q2 = figtest::textWith(doc, fl::svgEqLabel("Q2", 328.68, "VAr"));
    const auto s2 = figtest::textWith(doc, fl::svgEqLabel("S2", 1052.6, "VA"));
    EXPECT_NEAR(qc.x, c[1].x + 10, 0.06);
    EXPECT_EQ(qc.anchor, "start");
    EXPECT_NEAR(q2.x, c[1].x + 10, 0.06);
    EXPECT_GT(q2.y, q2At - 12);
    EXPECT_LT(qc.y, q2At);
    EXPECT_LT(s2.x, c[1].x);
    EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
}

TEST(PowerTrianglesFigure, FullCompensation) {
    auto values = example;
    values["Q2"] = 0;
    fl::resetSheetImages();
    fl::powerTrianglesFigure(values);
    const std::string doc = figtest::lastFigure();
    // No φ₂ arc and no Q2 label; φ₁ moves up to the offset (−8, 4).
    EXPECT_EQ(count(doc, " A30 30 "), 0);
    EXPECT_EQ(count(doc, "φ₂"), 0);
    EXPECT_EQ(count(doc, "Q<tspan dy=\"4\" font-size=\"11\">2</tspan>"), 0);
    const double base = polygonCorners(doc).at(0).y;
    EXPECT_NEAR(figtest::textWith(doc, "φ₁ = " + fl::fmtValUnit(36.87, "°")).y, base + 4, 0.1);
    // S2 lies on P: its label sits above the base line, P's below, so they do not overlap.
    const auto s2 = figtest::textWith(doc, fl::svgEqLabel("S2", 1052.6, "VA"));
    const auto p = figtest::textWith(doc, fl::svgEqLabel("P", 1000, "W"));
    EXPECT_LT(s2.y, base);
    EXPECT_GT(p.y, base);
}

// Narrow and wide triangles, little and full compensation: no two labels cover each other.
TEST(PowerTrianglesFigure, LabelsNeverOverlap) {
    const double toDegrees = 180 / std::numbers::pi;
    for (const double p : {2880.0, 1000.0, 45000.0})
        for (const double cos1 : {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95})
            for (const double cos2 : {0.5, 0.7, 0.8, 0.9, 0.95, 0.99, 1.0}) {
                if (cos2 <= cos1)
                    continue;
                const double phi1 = std::acos(cos1) * toDegrees, phi2 = std::acos(cos2) * toDegrees;
                const double q1 = p * std::tan(std::acos(cos1)), q2 = p * std::tan(std::acos(cos2));
                fl::resetSheetImages();
                fl::powerTrianglesFigure({{"P", p},
                                          {"Q1", q1},
                                          {"Q2", q2},
                                          {"QC", q1 - q2},
                                          {"S1", p / cos1},
                                          {"S2", p / cos2},
                                          {"phi1", phi1},
                                          {"phi2", phi2}});
                const std::string doc = figtest::lastFigure();
                // Nor crosses a line, nor leaves the canvas.
                EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{})
                    << "P " << p << ", cos φ " << cos1 << " → " << cos2;
                const auto texts = figtest::textsOf(doc);
                ASSERT_GE(texts.size(), 5u); // no Q2 and φ₂ when fully compensated
                std::vector<fl::LabelBox> boxes;
                for (const auto& t : texts)
                    boxes.push_back(fl::labelBox({t.x, t.y, t.anchor}, t.content));
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                        const fl::LabelBox& u = boxes[i];
                        const fl::LabelBox& v = boxes[j];
                        const bool apart = u.right <= v.left + 0.5 || v.right <= u.left + 0.5 ||
                                           u.bottom <= v.top + 0.5 || v.bottom <= u.top + 0.5;
                        EXPECT_TRUE(apart) << "P " << p << ", cos φ " << cos1 << " → " << cos2
                                           << ": " << texts[i].content << " / " << texts[j].content;
                    }
            }
}

TEST(PowerTrianglesFigure, MissingValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [key, value] : {std::pair{"P", 0.0},
                                     {"P", -1.0},
                                     {"P", nan},
                                     {"P", inf},
                                     {"Q1", 0.0},
                                     {"Q1", nan},
                                     {"Q1", inf}}) {
        auto values = example;
        values[key] = value;
        fl::resetSheetImages();
        EXPECT_EQ(fl::powerTrianglesFigure(values), "") << key << " " << value;
    }
    // Only P and Q1: the other labels show their symbols, the angle the drawn one.
    fl::resetSheetImages();
    fl::powerTrianglesFigure({{"P", 1000}, {"Q1", 750}, {"QC", inf}});
    const std::string doc = figtest::lastFigure();
    EXPECT_TRUE(figtest::hasText(doc, fl::svgSymbol("QC")));
    EXPECT_TRUE(figtest::hasText(doc, fl::svgSymbol("S1")));
    EXPECT_TRUE(figtest::hasText(doc, "φ₁ = " + fl::fmtValUnit(36.87, "°")));
}

} // namespace
