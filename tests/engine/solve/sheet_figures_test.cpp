// The figures of alternating-current worksheets, read back against a nodal analysis of the
// drawn circuit: the resultant's angle arc sweeps φ the short way, a capacitive circuit's
// triangles point the other way from an inductive one's, and no label lands on another label,
// a line, an arrow or off the canvas.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <regex>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/figure_clash.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

namespace {

class SheetFigures : public SolveTest {};

// How far the "φ = …" label's box stands from the nearest point of the angle arc (radius 54).
double gapToArc(const std::string& svg) {
    const figtest::FigureInk ink = figtest::readInk(svg);
    double gap = 1e9;
    for (const figtest::InkText& t : ink.texts) {
        if (!t.markup.starts_with("φ = "))
            continue;
        for (const figtest::InkSegment& s : ink.strokes) {
            if (s.tag.find(" A54 54 ") == std::string::npos)
                continue;
            for (const fl::Pt p : {s.a, s.b})
                gap = std::min(gap, std::hypot(std::max({t.left - p.x, 0.0, p.x - t.right}),
                                               std::max({t.top - p.y, 0.0, p.y - t.bottom})));
        }
    }
    return gap;
}

TEST_F(SheetFigures, AnglesTrianglesAndLabelsOfAcWorksheets) {
    figtest::PaletteScope light{fl::Palette{}};
    struct Case {
        const char* name;
        std::function<std::vector<fl::CNodePtr>()> circuit;
    };
    const std::vector<Case> cases{
        {"series, capacitive",
         [] {
             return std::vector{node("R", "50"), node("L", "150m"), node("C", "40u")};
         }},
        {"series, inductive",
         [] {
             return std::vector{node("R", "30"), node("L", "250m"), node("C", "100u")};
         }},
        {"series R and C",
         [] {
             return std::vector{node("R", "100"), node("C", "10u")};
         }},
        {"parallel, lagging",
         [] {
             return std::vector{P({node("R", "50"), node("L", "150m"), node("C", "40u")})};
         }},
        {"parallel, leading",
         [] {
             return std::vector{P({node("R", "50"), node("L", "150m"), node("C", "200u")})};
         }},
        {"parallel with a lossy coil",
         [] {
             return std::vector{P({node("R", "50"), node("L", "150m", "20"), node("C", "40u")})};
         }},
        {"resistor before a parallel pair",
         [] {
             return std::vector{node("R", "10"), P({node("L", "100m"), node("C", "40u")})};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.circuit(), "ac", {{"U", "230"}, {"f", "50"}});
        const Nodal nodal(root(), 230, 50, true);
        // U lies at 0°: φ is how far the current lags it.
        const double phi = -std::arg(nodal.quantities.at("").i) * 180 / M_PI;
        fl::resetSheetImages();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        int diagrams = 0, triangles = 0;
        for (const std::string& svg : fl::sheetImages().figures) {
            EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
            if (svg.find("viewBox=\"0 0 600 600\"") != std::string::npos) {
                ++diagrams;
                const auto arcs = figtest::arcsOf(svg, 54);
                if (std::abs(phi) >= 8) {
                    ASSERT_EQ(arcs.size(), 1u);
                    EXPECT_NEAR(arcs[0].degrees, std::abs(phi), 0.5);
                    // A parallel circuit's label stands by its arc, not out among the
                    // phasors (a series diagram's angle below the x axis leaves the room by the
                    // arc to the tick labels).
                    if (std::string(c.name).starts_with("parallel")) {
                        EXPECT_LE(gapToArc(svg), 36) << svg;
                    }
                }
            }
            // Triangles are 290 high; their width follows their labels.
            if (std::regex_search(svg, std::regex("viewBox=\"0 0 \\d+ 290\""))) {
                ++triangles;
                const auto k = figtest::polygonCorners(svg);
                ASSERT_EQ(k.size(), 3u);
                // The current triangle draws a lagging current to the right; the voltage,
                // resistance and power triangles draw an inductive side to the left.
                const bool current =
                    svg.find(">" + fl::svgSymbol("Iw") + " = ") != std::string::npos;
                EXPECT_EQ(k[2].x > k[1].x, current ? phi > 0 : phi < 0) << svg;
            }
        }
        EXPECT_GT(diagrams, 0);
        EXPECT_GT(triangles, 0);
        // The guide sheet's circuit picture too.
        fl::resetSheetImages();
        fl::circuitGuideSheet();
        for (const std::string& svg : fl::sheetImages().figures)
            EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
    }
}

} // namespace
