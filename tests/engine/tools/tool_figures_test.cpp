// Every figure the calculators draw, read back: no label on another label, a line or an arrow
// or off the canvas, and no value that was not found ("= ?") in the found colour.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figures/figure_clash.h"
#include "figures/formula_figure_check.h"
#include "figures/svg_check.h"
#include "figures/trafo_figure.h"
#include "tool_test.h"
#include "tools/energi_solve.h"
#include "tools/komp_solve.h"
#include "tools/motor_figure.h"
#include "tools/motor_solve.h"
#include "tools/res_solve.h"
#include "tools/trafo_solver.h"
#include "tools/trefase_solve.h"
#include "tools/tri_solve.h"
#include "tools/vec_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using ToolFigures = ToolTest;

// Runs each solver on typed field texts and then reads the figures it left in the shared sheet
// images. Every figure must be free of clashes, and every text with "= ?" must have the muted
// class.
TEST_F(ToolFigures, LabelsClearAndUnknownsNeverInTheFoundColour) {
    figtest::PaletteScope light{fl::Palette{}};
    // One result object serves all the cases, and the lambdas hold it by reference. The checks
    // below read the sheet images and not this object, so what an earlier case left in it is not
    // examined.
    fl::ToolOut out;
    struct Case {
        const char* name;
        // The solver call is kept for later, because it must run after the images have been reset
        // for its own case.
        std::function<void()> run;
        int unknowns; // texts showing "= ?" at least
    };
    const std::vector<Case> cases{
        {"compensation",
         [&] {
             fl::kompSolve(out,
                           {{"U", "230"},
                            {"f", "50"},
                            {"P", "10000"},
                            {"cosphi1", "0,8"},
                            {"cosphi2", "0,95"}},
                           "1");
         },
         0},
        {"compensation of a steep triangle",
         [&] {
             // At a power factor of 0.3 the reactive side is about 3.18 times the active one,
             // roughly 9160 against 2880. The triangle is tall and narrow, with little room for
             // labels beside it.
             fl::kompSolve(out,
                           {{"U", "400"},
                            {"f", "50"},
                            {"P", "2880"},
                            {"cosphi1", "0,3"},
                            {"cosphi2", "0,99"}},
                           "Y");
         },
         0},
        {"delta",
         [&] {
             fl::trefaseSolve(out, {{"U_N", "400"}, {"I_N", "20"}, {"cosphi", "0,8"}}, "D");
         },
         0},
        {"star",
         [&] {
             fl::trefaseSolve(out, {{"U_N", "400"}, {"I_N", "20"}, {"cosphi", "0,8"}}, "Y");
         },
         0},
        {"star with a long value",
         [&] {
             // The same star as above, but with a current of many digits, so a label that fits
             // with 20 may run into the drawing here.
             fl::trefaseSolve(out, {{"U_N", "400"}, {"I_N", "0,00012345"}, {"cosphi", "0,8"}}, "Y");
         },
         0},
        {"transformer",
         [&] {
             // Two voltages and a power do not settle everything the figure shows; at least three
             // labels must remain unknown.
             fl::trafoSolve(out, {{"U_P", "400"}, {"U_S", "230"}, {"S", "10k"}});
         },
         3},
        {"motor",
         [&] {
             fl::motorSolve(out,
                            {{"U_N", "400"},
                             {"f", "50"},
                             {"P_2", "5,5k"},
                             {"I_N", "11"},
                             {"cosphi", "0,83"},
                             {"nr", "1445"},
                             {"k_st", "7"}},
                            true, false);
         },
         0},
        {"motor with little given",
         [&] {
             // Without the current, power factor and starting ratio of the case above, at least
             // three labels have to read "= ?".
             fl::motorSolve(out, {{"U_N", "400"}, {"f", "50"}, {"P_2", "5,5k"}, {"nr", "1445"}},
                            true, false);
         },
         3},
        {"vectors",
         [&] {
             fl::vecSolve(out, {{"10", "30"}, {"5", "200"}});
         },
         0},
        {"vectors cancelling",
         [&] {
             // 30° and 210° are opposite directions, so two equal lengths add up to nothing and
             // the resultant has no direction to draw.
             fl::vecSolve(out, {{"10", "30"}, {"10", "210"}});
         },
         0},
        {"right triangle",
         [&] {
             fl::triSolve(out, {{"a", "3"}, {"b", "4"}});
         },
         0},
        {"resistors in series", [&] { fl::resSolve(out, "10; 20; 30", "12", true); }, 0},
        {"resistors in parallel", [&] { fl::resSolve(out, "10; 20; 30", "12", false); }, 0},
        {"energy",
         [&] {
             fl::energiSolve(out, "2,5", {{"Køleskab", "100", "24", "1"}, {"TV", "80", "4", "1"}},
                             {"", "", "", ""});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The images are shared by all solvers. Without this reset, figures from an earlier case
        // would be checked again and their unknowns counted in this one.
        fl::resetSheetImages();
        c.run();
        // With no figures the loop below would pass without checking anything, so the test stops
        // here instead.
        ASSERT_FALSE(fl::sheetImages().figures.empty());
        int unknowns = 0;
        for (const std::string& svg : fl::sheetImages().figures) {
            // Comparing with an empty list, rather than asking whether it is empty, makes a
            // failure print the clashes themselves.
            EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{});
            for (const figtest::ShownText& t : figtest::shownTexts(svg))
                if (t.markup.find("= ?") != std::string::npos) {
                    ++unknowns;
                    EXPECT_EQ(t.cls, "mut") << t.markup;
                }
        }
        // The class check only looks at texts that contain "= ?". This lower limit makes sure the
        // cases that expect such texts really produced them; more than the limit is allowed.
        EXPECT_GE(unknowns, c.unknowns);
    }
}

// The page's own figures show what is typed before anything is solved, however long a value
// reads: every label whole on the canvas, clear of the drawing and of the other labels.
TEST_F(ToolFigures, LongTypedValuesStayWholeOnTheCanvas) {
    figtest::PaletteScope light{fl::Palette{}};
    // The two pickers ignore the key and mark either no label or every label, so the figures are
    // tried at both extremes of highlighting.
    const auto none = [](const std::string&) { return std::string(); };
    const auto found = [](const std::string&) { return std::string("hl"); };
    // A minus sign, five digits and a very small or very large magnitude make the labels long. The
    // numbers need not fit together, since they go straight to the figure functions and no solver
    // sees them.
    const double tiny = -1.2345e-12, huge = 1.2345e15;
    const std::map<std::string, double> motor = {
        {"U_N", tiny}, {"f", tiny},   {"P_2", tiny}, {"I_N", tiny},  {"nr", tiny},
        {"M", tiny},   {"P_1", huge}, {"S", huge},   {"I_st", huge}, {"I_stY", huge}};
    const std::map<std::string, double> trafo = {
        {"U_P", tiny}, {"U_S", tiny}, {"I_P", tiny}, {"I_S", tiny}, {"R_B", tiny},
        {"N_P", huge}, {"N_S", huge}, {"n", huge},   {"S", huge},   {"NV", huge}};
    struct Case {
        const char* name;
        std::string svg;
    };
    // The motor's last two arguments choose three phases and star-delta, in that order. The
    // figures are drawn while this array is built, so the palette scope above has to be in place
    // first.
    const Case cases[] = {
        {"motor, three phases", fl::motorFigure(motor, none, true, false)},
        {"motor, star-delta, found", fl::motorFigure(motor, found, true, true)},
        {"motor, one phase", fl::motorFigure(motor, none, false, false)},
        {"transformer", fl::trafoFigure(trafo, none)},
        {"transformer, found", fl::trafoFigure(trafo, found)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These are whole SVG documents, hence expectGoodSvg and not the expectGoodBody used for
        // loose parts.
        figtest::expectGoodSvg(c.svg);
        EXPECT_EQ(figtest::figureClashes(c.svg), std::vector<std::string>{});
    }
}

} // namespace
