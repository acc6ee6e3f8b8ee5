/*
 * Checks the plot of sine curves over one period by searching the SVG for exact coordinates and by
 * measuring the distances between labels. The curves run from x = 46 to x = 430, so 384 px stand
 * for 360°, around a middle line at y = 128 with amplitudes taken directly as pixels. Most tests
 * draw through a helper that clears the shared image store first and then reads the latest figure.
 * The later tests cover the phase-shift bracket, label placement and values that are not finite.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figure_clash.h"
#include "figures/period_plot.h"
#include "non_finite.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using figtest::count;
using figtest::PaletteScope;
using testutil::kNaN;

// The returned HTML is ignored here: the drawing itself is read from the image store, which is
// cleared first so that it holds only this plot.
std::string plot(const std::vector<fl::PlotCurve>& curves, const fl::PlotOpts& opts) {
    fl::resetSheetImages();
    fl::periodPlot(curves, opts);
    return figtest::lastFigure();
}

TEST(FiguresPeriodPlot, AxesMarksAndHtml) {
    PaletteScope light{fl::Palette{}};
    fl::resetSheetImages();
    fl::PlotOpts opts;
    opts.caption = "Sinuskurve";
    EXPECT_EQ(fl::periodPlot({}, opts), "<p class=\"fig\"><img src=\"f:0\" width=\"460\" "
                                        "height=\"240\"></p><p class=\"figcap\">Sinuskurve</p>");
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 460 240\""), std::string::npos);
    EXPECT_NE(doc.find(R"(<line fill="none" stroke="#5d6672" stroke-width="1" )"
                       R"(x1="46" y1="128" x2="440" y2="128"/>)"),
              std::string::npos);
    EXPECT_NE(doc.find(R"(<line fill="none" stroke="#5d6672" stroke-width="1" )"
                       R"(x1="46" y1="28" x2="46" y2="228"/>)"),
              std::string::npos);
    // The tick positions are 46 + 384 x angle / 360, so 90° is at 46 + 96 = 142 and 360° at 430,
    // 10 px before the axis ends.
    struct Mark {
        const char* x;
        const char* text;
    } marks[] = {{"142", "90°"}, {"238", "180°"}, {"334", "270°"}, {"430", "360°"}};
    for (const auto& m : marks)
        EXPECT_NE(doc.find(std::string("x=\"") + m.x + "\" y=\"236.7\" text-anchor=\"middle\""),
                  std::string::npos)
            << m.text;
    // There is no label at 0°, where the vertical axis stands.
    EXPECT_EQ(doc.find(">0°<"), std::string::npos);
    EXPECT_EQ(count(doc, "<path"), 0);
}

TEST(FiguresPeriodPlot, CurvePointsAndLevels) {
    PaletteScope light{fl::Palette{}};
    fl::PlotOpts opts;
    // The first level is 85 / √2, about 60.1, which puts its line at y = 128 - 60.1 = 67.9.
    opts.levels = {{85 / std::sqrt(2.0), "U<tspan>eff</tspan>", "mut"}, {kNaN, "x", ""}};
    const std::string doc = plot({{85, 0, "w1", ""}}, opts);
    const auto start = doc.find("d=\"");
    ASSERT_NE(start, std::string::npos);
    // Cuts out the path data: the 3 skips d=" itself, and the text runs up to the next quote.
    const std::string data = doc.substr(start + 3, doc.find('"', start + 3) - start - 3);
    // The points are 3° apart, which is 3.2 px: at 3° the height is 85 x sin 3°, about 4.4, so y
    // is 123.6.
    EXPECT_EQ(data.rfind("M46 128 L49.2 123.6 L52.4 119.1 ", 0), 0u) << data;
    EXPECT_TRUE(data.ends_with(" L430 128")) << data;
    // 360° in steps of 3° gives 120 segments after the starting point, the last of them back on
    // the middle line.
    EXPECT_EQ(count(data, " L"), 120);
    EXPECT_NE(doc.find(R"(<path fill="none" stroke="#0b7a75" stroke-width="2.5" d="M46 128)"),
              std::string::npos);
    // The peak at 90° sits 85 px above the middle line.
    EXPECT_NE(data.find(" L142 43 "), std::string::npos);
    // Level line and its label; the level that is not finite is left out.
    EXPECT_NE(doc.find(R"(stroke-dasharray="5 4" x1="46" y1="67.9" x2="430" y2="67.9"/>)"),
              std::string::npos);
    EXPECT_NE(doc.find(R"(x="430" y="62.6" text-anchor="end")"), std::string::npos); // 57.9 + 4.7
    EXPECT_EQ(count(doc, "stroke-dasharray"), 1);
    EXPECT_EQ(count(doc, ">U<tspan>eff</tspan></text>"), 2); // halo and text
}

TEST(FiguresPeriodPlot, CurveNamesFollowTheIndex) {
    PaletteScope light{fl::Palette{}};
    const std::string doc =
        plot({{85, 0, "w1", "u"}, {60, 30, "w2", ""}, {40, 60, "w1", "w"}}, fl::PlotOpts{});
    EXPECT_EQ(count(doc, "<path"), 3);
    // "u" beside its first peak (90°, 85 px up), clear of the curves; series colour 1, bold.
    const auto u = figtest::textWith(doc, "u");
    EXPECT_LT(std::abs(u.x - 142), 30);
    EXPECT_LT(std::abs(u.y - 43), 30);
    EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
    EXPECT_NE(doc.find(R"(font-weight="bold" fill="#0b7a75">u</text>)"), std::string::npos);
    // The third curve's class "t3" is no text class: default colour, no wrap to "t1".
    EXPECT_NE(doc.find(R"(font-size="15" fill="#1b1f24">w</text>)"), std::string::npos);
    // Four tick labels and two curve names, each written twice, as halo and as text. The second
    // curve has an empty name and adds nothing.
    EXPECT_EQ(count(doc, "<text"), 2 * (4 + 2));
}

TEST(FiguresPeriodPlot, PhaseShiftMark) {
    PaletteScope light{fl::Palette{}};
    const std::vector<fl::PlotCurve> ui{{85, 0, "w1", "u"}, {60, -40, "w2", "i"}};
    struct Case {
        double shift;
        int curves;
        bool mark;
    } cases[] = {{2, 2, false},    {-3, 2, false}, {30, 1, false},
                 {kNaN, 2, false}, {-40, 2, true}, {3.5, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        fl::PlotOpts opts;
        opts.phaseShift = c.shift;
        const std::string doc = plot({ui.begin(), ui.begin() + c.curves}, opts);
        // The label and the bracket line must appear together or not at all, so both are compared
        // with the same expectation.
        EXPECT_EQ(doc.find("φ = ") != std::string::npos, c.mark);
        EXPECT_EQ(doc.find("stroke-width=\"1.6\"") != std::string::npos, c.mark);
    }
    fl::PlotOpts opts;
    opts.phaseShift = -40;
    const std::string doc = plot(ui, opts);
    // E = 142 (first peak), K = 46 + 384 x 50 / 360 = 99.3, left of E.
    EXPECT_NE(doc.find(R"(stroke-width="1.3" x1="142" y1="43" x2="142" y2="26"/>)"),
              std::string::npos);
    EXPECT_NE(doc.find(R"(stroke-width="1.3" x1="99.3" y1="68" x2="99.3" y2="26"/>)"),
              std::string::npos);
    EXPECT_NE(doc.find(R"(stroke-width="1.6" x1="142" y1="26" x2="99.3" y2="26"/>)"),
              std::string::npos);
    // The label is centred between the two ends, (142 + 99.3) / 2, and gives the size of the shift
    // without its sign.
    EXPECT_NE(doc.find(R"(x="120.7" y="18.9" text-anchor="middle")"), std::string::npos);
    EXPECT_NE(doc.find(">φ = 40°</text>"), std::string::npos);
}

// A curve name right beside a tick label reads as part of it ("270° u"): every name keeps
// clear of the tick labels as well as of the curves, the bracket and each other, whatever the
// phase shift the pages draw (the AC demonstration, the worksheets and the glossary).
TEST(FiguresPeriodPlot, CurveNamesKeepClearOfTheTickLabels) {
    PaletteScope light{fl::Palette{}};
    struct Case {
        double u, i, shift;
    };
    const Case cases[] = {{80, 52, -17.657}, {80, 52, -32.986}, {80, 52, 32.986},
                          {80, 52, -5},      {80, 52, 10},      {80, 52, -60},
                          {80, 52, 80},      {80, 52, -90},     {75, 50, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        fl::PlotOpts opts;
        opts.phaseShift = c.shift;
        const std::string doc = plot({{c.u, 0, "w1", "u"}, {c.i, c.shift, "w2", "i"}}, opts);
        EXPECT_EQ(figtest::figureClashes(doc), std::vector<std::string>{});
        const figtest::FigureInk ink = figtest::readInk(doc);
        // Counts the names that were examined, because the loop would also pass if no name had
        // been drawn.
        int names = 0;
        for (const figtest::InkText& name : ink.texts) {
            if (name.markup != "u" && name.markup != "i")
                continue;
            ++names;
            for (const figtest::InkText& tick : ink.texts) {
                // This ending picks out the ticks 90°, 180°, 270° and 360°. A bracket label such
                // as "φ = 40°" ends the same way and is held to the same distance.
                if (!tick.markup.ends_with("0°"))
                    continue;
                // The largest of the four one-sided distances: it is positive when the boxes are
                // apart horizontally or vertically, and negative when they overlap. A name ending
                // at x = 100 beside a tick starting at 108 has a gap of at least 8.
                const double gap = std::max({tick.left - name.right, name.left - tick.right,
                                             tick.top - name.bottom, name.top - tick.bottom});
                EXPECT_GE(gap, 6) << name.markup << " beside " << tick.markup;
            }
        }
        EXPECT_EQ(names, 2);
    }
}

TEST(FiguresPeriodPlot, ValuesThatAreNotFiniteAreLeftOut) {
    fl::PlotOpts opts;
    opts.phaseShift = 30;
    const std::string doc = plot(
        {{kNaN, 0, "w1", "u"}, {60, std::numeric_limits<double>::infinity(), "w2", "i"}}, opts);
    // One value that is not finite is enough to drop a curve, whether it is the amplitude, as in
    // the first, or the phase, as in the second.
    EXPECT_EQ(count(doc, "<path"), 0);
    // The first peak line needs the first amplitude; the second curve's amplitude is known.
    EXPECT_EQ(count(doc, "stroke-width=\"1.3\""), 1);
    // The bracket label depends on the finite shift of 30°, so it stays although neither curve is
    // drawn.
    EXPECT_NE(doc.find(">φ = 30°</text>"), std::string::npos);
}

} // namespace
