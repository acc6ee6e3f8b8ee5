#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "figure_clash.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"
#include "svg_check.h"

namespace {

using figtest::figureClashes;

std::string doc(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\" width=\"300\" "
           "height=\"200\">" +
           body + "</svg>";
}

std::string textAt(double x, double y, const std::string& text, const char* anchor = "start") {
    return fl::svgText(x, y, text, anchor, "");
}

// The check reads what is drawn: one small fixture per kind of clash, and the near misses
// that must pass.
TEST(FigureClash, FindsEachKindOfClashAndPassesNearMisses) {
    figtest::PaletteScope light{fl::Palette{}};
    struct Case {
        const char* name;
        std::string body;
        bool clash;
    };
    // "U = 230 V" at 15 px in the math family is about 64 px wide and 14 px high around y.
    const std::string u = textAt(100, 100, "U = 230 V");
    const std::vector<Case> cases{
        {"alone", u, false},
        {"second label on it", u + textAt(130, 104, "100"), true},
        {"second label beside it", u + textAt(170, 100, "100"), false},
        {"second label just under it", u + textAt(100, 116, "100"), false},
        {"axis through it", u + fl::svgLine("axis", 20, 100, 280, 100), true},
        {"axis under it", u + fl::svgLine("axis", 20, 112, 280, 112), false},
        {"grid line through it", u + fl::svgLine("grid", 20, 100, 280, 100), false},
        {"arrow shaft through it", u + fl::svgLine("ar c1", 130, 60, 130, 140), true},
        {"arrowhead on it",
         u + "<polygon" + fl::svgStyleAttrs("ah c1") + " points=\"120,98 110,94 110,102\"/>", true},
        {"arc through it",
         u + "<path" + fl::svgStyleAttrs("ang") + " d=\"M90 140 A40 40 0 0 1 170 140\"/>", true},
        {"relative arc round it",
         u + "<path" + fl::svgStyleAttrs("ang") + " d=\"M90 70 a70 70 0 0 1 0 60\"/>", false},
        {"circle round it",
         u + "<circle" + fl::svgStyleAttrs("comp") + " cx=\"132\" cy=\"100\" r=\"45\"/>", false},
        {"circle outline through it",
         u + "<circle" + fl::svgStyleAttrs("comp") + " cx=\"132\" cy=\"130\" r=\"30\"/>", true},
        {"off the right edge", textAt(260, 100, "U = 230 V"), true},
        {"whole at the right edge", textAt(298, 100, "U = 230 V", "end"), false},
        {"arrow hidden under one painted over it",
         fl::svgArrow(20, 180, 200, 180, "c2", 13, 5.85) +
             fl::svgArrow(20, 180, 200, 180, "c3", 13, 5.85),
         true},
        {"arrow running back over another",
         fl::svgArrow(20, 180, 200, 180, "c2", 13, 5.85) +
             fl::svgArrow(210, 181, 15, 181, "c3", 13, 5.85),
         true},
        {"arrow beside another",
         fl::svgArrow(20, 180, 200, 180, "c2", 13, 5.85) +
             fl::svgArrow(20, 187, 200, 187, "c3", 13, 5.85),
         false},
        {"longer arrow under a shorter one",
         fl::svgArrow(20, 180, 260, 180, "ref", 13, 5.85) +
             fl::svgArrow(20, 180, 200, 180, "c1", 13, 5.85),
         false},
        {"wire under a box painted over it",
         fl::svgLine("wire", 20, 100, 280, 100) + "<rect" + fl::svgStyleAttrs("comp") +
             " x=\"95\" y=\"88\" width=\"75\" height=\"24\"/>" + u,
         false},
        {"wire over a box painted before it",
         "<rect" + fl::svgStyleAttrs("comp") + " x=\"95\" y=\"88\" width=\"75\" height=\"24\"/>" +
             fl::svgLine("wire", 20, 100, 280, 100) + u,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = figureClashes(doc(c.body));
        EXPECT_EQ(!found.empty(), c.clash) << (found.empty() ? "" : found.front());
    }
}

// The room the check gives a text, against sums of the fonts' advances worked out by hand
// (Liberation Serif and DejaVu Sans, thousandths of an em).
TEST(FigureClash, TextExtentFollowsTheFonts) {
    struct Case {
        const char* markup;
        double size;
        bool ui;
        bool bold;
        double width;
    };
    const Case cases[] = {
        // U 722, blank 250, = 564, blank, 2 3 0 at 500 each, blank, V 722.
        {"U = 230 V", 15, false, false, (722 + 250 + 564 + 250 + 1500 + 250 + 722) * 0.015},
        // Blanks collapse and do not count at either end.
        {"  U   =  230   V ", 15, false, false, (722 + 250 + 564 + 250 + 1500 + 250 + 722) * 0.015},
        // Tick digits in the UI family: 636 each.
        {"100", 12.5, true, false, 3 * 636 * 0.0125},
        // An index counts at its own size: U 722 at 15 px, C 667 at 11 px.
        {"U<tspan dy=\"4\" font-size=\"11\">C</tspan><tspan dy=\"-4\"></tspan>", 15, false, false,
         722 * 0.015 + 667 * 0.011},
        {"&lt;1", 15, false, false, (564 + 500) * 0.015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_NEAR(fl::svgTextExtent(c.markup, c.size, c.ui, c.bold).width, c.width, 0.01);
    }
    // Bold is wider than regular, and the box sits around the y svgText is given.
    EXPECT_GT(fl::svgTextExtent("P = 1000 W", 15, false, true).width,
              fl::svgTextExtent("P = 1000 W", 15, false, false).width);
    const fl::TextBox b = fl::svgTextBox(100, 50, "U", "middle", "");
    EXPECT_NEAR((b.left + b.right) / 2, 100, 1e-9);
    EXPECT_LT(b.top, 45);
    EXPECT_GT(b.bottom, 55);
}

} // namespace
