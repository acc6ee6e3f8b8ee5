#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"
#include "core/expr.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/figure_clash.h"
#include "figures/figure_parts.h"
#include "figures/formula_figure.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "figures/svg_style.h"
#include "figures/trefase_figure.h"

namespace {

using figtest::count;

const fl::HighlightFn noClass = [](const std::string&) { return std::string(); };

struct TrefaseDrawn {
    std::string svg, key, caption;
    double width = 0, height = 0;
};

TrefaseDrawn drawTrefase(const std::string& connection, const std::map<std::string, double>& values,
                         const std::string& key = "", const fl::HighlightFn& classOf = noClass) {
    TrefaseDrawn d;
    d.key = key;
    d.svg = fl::trefaseFigureSvg(connection, values, classOf, d.key, d.width, d.height, d.caption);
    figtest::expectGoodSvg(d.svg);
    return d;
}

TEST(TrefaseFigure, EmptyValuesShowUnknowns) {
    const TrefaseDrawn star = drawTrefase("Y", {});
    EXPECT_EQ(star.key, "R");
    EXPECT_EQ(star.width, 470);
    EXPECT_EQ(star.height, 290);
    EXPECT_EQ(star.caption,
              "Stjerne (Y): U<sub>F</sub> = U<sub>N</sub> / √3 og I<sub>F</sub> = I<sub>N</sub>");
    EXPECT_TRUE(star.svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
                                     "470 290\" width=\"470\" height=\"290\">"));
    for (const std::string& label :
         {fl::svgSymbol("R") + " = ?", fl::svgSymbol("U_N") + " = ? (L₂–L₃)",
          fl::svgSymbol("U_F") + " = ?", fl::svgSymbol("I_N") + " = ?",
          fl::svgSymbol("I_F") + " = ? (= I" + fl::svgSubSup("<sub>N</sub>") + ")",
          std::string("L₁"), std::string("L₂"), std::string("L₃")})
        EXPECT_TRUE(figtest::hasText(star.svg, label)) << label;
    EXPECT_EQ(count(star.svg, "<circle"), 1); // the star point

    const TrefaseDrawn delta = drawTrefase("D", {});
    EXPECT_EQ(delta.height, 295);
    EXPECT_EQ(delta.caption,
              "Trekant (Δ): U<sub>F</sub> = U<sub>N</sub> og I<sub>F</sub> = I<sub>N</sub> / √3");
    EXPECT_TRUE(figtest::hasText(delta.svg, fl::svgSymbol("R") + " = ? pr. fase"));
    EXPECT_TRUE(figtest::hasText(delta.svg, fl::svgSymbol("U_N") + " = ?"));
    EXPECT_EQ(count(delta.svg, "<circle"), 3);
}

TEST(TrefaseFigure, ImpedanceKeyAndConnection) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::map<std::string, double> values;
        const char* key;
        const char* want;
    };
    const Case cases[] = {
        {"only Z_F", {{"Z_F", 46}}, "", "Z_F"},
        {"both", {{"R", 10}, {"Z_F", 46}}, "", "R"},
        {"R unknown", {{"R", nan}, {"Z_F", 46}}, "", "Z_F"},
        {"handed in", {{"R", 10}}, "Z_F", "Z_F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrefaseDrawn d = drawTrefase("Y", c.values, c.key);
        EXPECT_EQ(d.key, c.want);
        const double v = fl::valueOrNaN(c.values, c.want);
        EXPECT_TRUE(figtest::hasText(d.svg, fl::svgEqLabelOrUnknown(c.want, v, "Ω")));
    }
    // Anything but "Y" is the delta.
    for (const char* connection : {"D", "", "y"})
        EXPECT_EQ(drawTrefase(connection, {}).height, 295) << connection;
}

TEST(TrefaseFigure, LeadsLoadsAndClasses) {
    figtest::PaletteScope light{fl::Palette{}};
    const fl::HighlightFn given = [](const std::string& k) {
        return k == "U_N" ? std::string() : std::string("hl");
    };
    const TrefaseDrawn star = drawTrefase("Y", {{"U_N", 400}, {"I_N", 5}}, "", given);
    const std::string wire = "<polyline" + fl::svgStyleAttrs("wire") + " points=\"";
    EXPECT_NE(star.svg.find(wire + "60,10 60,270\"/>" + wire + "400,10 400,270\"/>" + wire +
                            "230,10 230,60\"/>"),
              std::string::npos);
    // The vertical load from (230, 60) to (230, 215): a thick line and a box turned along it.
    EXPECT_NE(star.svg.find("<line fill=\"none\" stroke=\"" + fl::palette().text +
                            "\" stroke-width=\"3\" stroke-linejoin=\"round\" x1=\"230\" "
                            "y1=\"60\" x2=\"230\" y2=\"215\"/>"),
              std::string::npos);
    EXPECT_NE(star.svg.find("points=\"221,161.5 239,161.5 239,113.5 221,113.5 \"/>"),
              std::string::npos);
    EXPECT_EQ(count(star.svg, "<polygon"), 3);
    const auto un = figtest::textWith(star.svg, fl::svgEqLabel("U_N", 400, "V") + " (L₂–L₃)");
    EXPECT_EQ(un.fill, fl::palette().text);
    EXPECT_EQ(un.x, 315);
    EXPECT_EQ(un.anchor, "middle");
    // A found quantity gets the callback's class; an unknown one is muted, never "found".
    EXPECT_EQ(figtest::textWith(star.svg, fl::svgEqLabel("I_N", 5, "A")).fill,
              fl::palette().accent);
    EXPECT_EQ(figtest::textWith(star.svg, fl::svgSymbol("U_F") + " = ?").fill, fl::palette().muted);

    const TrefaseDrawn delta = drawTrefase("D", {});
    for (const char* node :
         {"cx=\"230\" cy=\"85\"", "cx=\"100\" cy=\"255\"", "cx=\"360\" cy=\"255\""})
        EXPECT_NE(delta.svg.find(node), std::string::npos) << node;
    EXPECT_EQ(figtest::textWith(delta.svg, fl::svgSymbol("I_F") + " = ?").anchor, "end");
}

TEST(TrefaseFigure, SheetFigure) {
    fl::resetSheetImages();
    EXPECT_EQ(fl::trefaseFigure("Y", {}, noClass, ""),
              "<p class=\"fig\"><img src=\"f:0\" width=\"470\" height=\"290\"></p>"
              "<p class=\"figcap\">Stjerne (Y): U<sub>F</sub> = U<sub>N</sub> / √3 og "
              "I<sub>F</sub> = I<sub>N</sub></p>");
    figtest::lastFigure();
    // A callback that cannot be called gives no classes.
    EXPECT_NE(fl::trefaseFigure("D", {}, nullptr, "").find("Trekant (Δ)"), std::string::npos);
    figtest::lastFigure();
}

// Whether a wire polyline of the figure runs through the point (a vertical or horizontal run).
bool wireThrough(const std::string& svg, double x, double y) {
    const std::string wire = "<polyline" + fl::svgStyleAttrs("wire") + " points=\"";
    for (auto at = svg.find(wire); at != std::string::npos; at = svg.find(wire, at + 1)) {
        const auto start = at + wire.size();
        const std::vector<fl::Pt> points =
            figtest::clash::pointList(svg.substr(start, svg.find('"', start) - start));
        for (std::size_t i = 1; i < points.size(); ++i) {
            const fl::Pt a = points[i - 1], b = points[i];
            if (std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= y &&
                y <= std::max(a.y, b.y))
                return true;
        }
    }
    return false;
}

// The fault tasks' figures, as their worked solutions draw them: the break is drawn, nothing
// of the intact connection is claimed, and the caption's share of the normal power is what the
// circuit gives by hand.
TEST(TrefaseFigure, FaultFiguresDrawTheBreakAndTellWhatHolds) {
    figtest::PaletteScope light{fl::Palette{}};
    const double un = 400, r = 20;
    struct Case {
        const char* formula;
        fl::Pt broken;      // a point of the supply line that the break interrupts, or
        bool loadBroken;    // the load between L₁ and L₃ (the bottom one) instead
        const char* named;  // what the caption says is broken
        const char* share;  // how the caption gives P_fejl from the normal P
        double faultPower;  // by hand
        double normalPower; // by hand
    };
    // Star without neutral, a line gone: the two other loads in series on U_N.
    // Delta, a line gone: one load on U_N, two in series on U_N. Delta, one load gone: two on U_N.
    const Case cases[] = {
        {"tfFY",
         {60, 120},
         false,
         "L₁ afbrudt",
         "= P / 2",
         un * un / (2 * r),
         3 * (un * un / 3) / r},
        {"tfFD1",
         {230, 62},
         false,
         "tilledningen L₂ afbrudt",
         "= P / 2",
         un * un / r + un * un / (2 * r),
         3 * un * un / r},
        {"tfFD2",
         {0, 0},
         true,
         "mellem L₁ og L₃ afbrudt",
         "= 2/3 · P",
         2 * un * un / r,
         3 * un * un / r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const fl::FormulaEntry* entry = fl::findFormula(c.formula);
        ASSERT_NE(entry, nullptr);
        const auto drawn = figtest::drawFigure([&] {
            return fl::formulaFigure(
                entry->figureKey, {{"U_N", un}, {"R", r}},
                [](const std::string& k) {
                    return k == "P_fejl" ? std::string("hl") : std::string();
                },
                c.formula);
        });
        ASSERT_FALSE(drawn.svg.empty());
        // The relations of the intact connection are not stated, in the caption or the figure.
        for (const char* intact :
             {"U<sub>N</sub> / √3", "I<sub>F</sub> = I<sub>N</sub>", "Stjerne (Y)", "Trekant (Δ)"})
            EXPECT_EQ(drawn.html.find(intact), std::string::npos) << intact;
        for (const char* key : {"U_F", "I_F", "I_N"})
            EXPECT_FALSE(figtest::hasText(drawn.svg, fl::svgSymbol(key) + " = ?")) << key;
        EXPECT_TRUE(figtest::hasText(drawn.svg, "afbrudt"));
        EXPECT_TRUE(figtest::hasText(drawn.svg, fl::svgEqLabel("U_N", un, "V")) ||
                    figtest::hasText(drawn.svg, fl::svgEqLabel("U_N", un, "V") + " (L₂–L₃)"));
        EXPECT_EQ(figtest::figureClashes(drawn.svg), std::vector<std::string>{});
        EXPECT_NE(drawn.html.find(c.named), std::string::npos) << drawn.html;
        if (c.loadBroken) {
            // The bottom load (y 255), fed from the L₁ line (x 60) and the L₃ line (x 400), is
            // covered by a gap in the panel colour.
            EXPECT_NE(drawn.svg.find("<rect" + fl::svgStyleAttrs("gap") + " x=\"300\" y=\"245\""),
                      std::string::npos);
            EXPECT_TRUE(wireThrough(drawn.svg, 60, 255) && wireThrough(drawn.svg, 400, 255));
            EXPECT_EQ(figtest::textWith(drawn.svg, "L₁").x, 72);
            EXPECT_EQ(figtest::textWith(drawn.svg, "L₃").x, 412);
        } else {
            EXPECT_FALSE(wireThrough(drawn.svg, c.broken.x, c.broken.y));
            EXPECT_TRUE(wireThrough(drawn.svg, c.broken.x, 10)); // the line from the net is there
            // The caption names the line drawn broken: its name stands at its top.
            const std::string name = std::string(c.named).substr(std::string(c.named).find("L"),
                                                                 std::string("L₁").size());
            EXPECT_EQ(figtest::textWith(drawn.svg, name).x, c.broken.x + 12);
        }
        // The caption's share against the circuit worked by hand, and the formula the task
        // is worked with against both.
        ASSERT_NE(drawn.html.find(c.share), std::string::npos) << drawn.html;
        const double share = std::string(c.share) == "= P / 2" ? 0.5 : 2.0 / 3.0;
        EXPECT_NEAR(c.faultPower / c.normalPower, share, 1e-12);
        ASSERT_EQ(entry->solved.front().first, "P_fejl");
        EXPECT_NEAR(fl::evaluate(fl::parse(entry->solved.front().second), {{"U_N", un}, {"R", r}}),
                    c.faultPower, 1e-9);
    }
}

TEST(TrefaseFigure, FigureParts) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", inf, "V"), fl::svgSymbol("U") + " = ?");
    EXPECT_EQ(fl::svgEqLabelOrUnknown("U", 0, "V"), fl::svgEqLabel("U", 0, "V"));
    std::vector<std::string> parts;
    fl::loadElement(parts, 0, 0, 0, 0);
    fl::loadElement(parts, 0, 0, inf, 1);
    EXPECT_TRUE(parts.empty());
    fl::loadElement(parts, 0, 0, 100, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[1].find("points=\"74,9 74,-9 26,-9 26,9 \""), std::string::npos) << parts[1];
    fl::addSvgText(parts, 1, 2, "a", "start", "");
    EXPECT_EQ(parts.size(), 3u);
    figtest::expectGoodBody(fl::joinParts(parts));
}

} // namespace
