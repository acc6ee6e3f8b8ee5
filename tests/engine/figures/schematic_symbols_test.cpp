/*
 * Pins the SVG text that the schematic symbols append to a drawing's list of parts, so a change in
 * geometry, attribute order or number format shows up as a failed comparison. Parts are looked up
 * by index, which makes the drawing order part of what is checked: a symbol's own shapes come
 * first and its labels after them. The hex colours hold only while a PaletteScope keeps the
 * default palette in the shared palette state. Non-finite input is expected to add no parts. The
 * last test draws a whole circuit, registers it as a sheet image and has the resulting document
 * parsed as XML.
 */
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/fig.h"
#include "figures/schematic_symbols.h"
#include "figures/svg_style.h"
#include "non_finite.h"
#include "svg_check.h"

namespace {

using figtest::body;
using figtest::count;
using figtest::PaletteScope;
using testutil::kInf;
using testutil::kNaN;

// The text part placed at pixel (x, y) with the given anchor, for a 15 px font.
std::string at15(const char* x, const char* y, const char* anchor) {
    // The y given here is the baseline, 0.35 font sizes below the requested point: 5.25 px at 15
    // px, so a label centred on 80 is written as 85.3. Muted text is 13.5 px and shifts by 4.7
    // instead, which is why those labels are spelled out by hand.
    return std::string("x=\"") + x + "\" y=\"" + y + "\" text-anchor=\"" + anchor + "\"";
}

TEST(FiguresSchematic, WireAndDot) {
    PaletteScope light{fl::Palette{}};
    fl::Schematic s{300, 200, {}};
    s.wire({{10, 20}, {30, 20.5}, {30, 80}});
    s.dot(5, 6);
    // One bad point drops the whole wire, not just that point, so only the first wire and the
    // first dot are left to count.
    s.wire({{0, 0}, {kNaN, 1}});
    s.dot(kInf, 1);
    ASSERT_EQ(s.parts.size(), 2u);
    EXPECT_EQ(s.parts[0], R"(<polyline fill="none" stroke="#1b1f24" stroke-width="2" )"
                          R"(stroke-linejoin="round" points="10,20 30,20.5 30,80"/>)");
    EXPECT_EQ(s.parts[1], R"(<circle fill="#1b1f24" cx="5" cy="6" r="3.2"/>)");
}

TEST(FiguresSchematic, Battery) {
    PaletteScope light{fl::Palette{}};
    fl::Schematic s{300, 200, {}};
    s.battery(100, 80, "", "", "left");
    ASSERT_EQ(s.parts.size(), 3u);
    // The background rectangle must come first: SVG paints in order, so it covers a wire drawn
    // earlier through the battery, and the plates then lie on top of it.
    EXPECT_EQ(s.parts[0], R"(<rect fill="#ffffff" x="82" y="74" width="36" height="12"/>)");
    EXPECT_EQ(s.parts[1],
              R"(<line stroke="#1b1f24" stroke-width="2.5" x1="84" y1="75" x2="116" y2="75"/>)");
    EXPECT_EQ(s.parts[2],
              R"(<line stroke="#1b1f24" stroke-width="5" x1="92" y1="85" x2="108" y2="85"/>)");

    struct Case {
        const char* side;
        const char* where;
    } cases[] = {
        {"left", "x=\"76\" y=\"85.3\" text-anchor=\"end\""},
        {"Left", "x=\"124\" y=\"85.3\" text-anchor=\"start\""},
        {"right", "x=\"124\" y=\"85.3\" text-anchor=\"start\""},
        {"", "x=\"124\" y=\"85.3\" text-anchor=\"start\""},
    };
    // The side is matched exactly and with case. Only "left" puts the label 24 px to the left (100
    // - 24 = 76, anchored at its end); "Left", "right" and "" all give 100 + 24 = 124.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        fl::Schematic b{300, 200, {}};
        b.battery(100, 80, "E", "", c.side);
        ASSERT_EQ(b.parts.size(), 4u);
        EXPECT_NE(b.parts[3].find(c.where), std::string::npos) << b.parts[3];
    }
}

TEST(FiguresSchematic, ComponentBox) {
    PaletteScope light{fl::Palette{}};
    {
        SCOPED_TRACE("horizontal, no value: box 46 x 16 and the name 21 px above");
        fl::Schematic s{300, 200, {}};
        s.component(200, 50, false, "R", "", "", "mut");
        ASSERT_EQ(s.parts.size(), 2u);
        EXPECT_EQ(s.parts[0], R"(<rect fill="#ffffff" stroke="#1b1f24" stroke-width="2" )"
                              R"(x="177" y="42" width="46" height="16" rx="2"/>)");
        EXPECT_NE(s.parts[1].find(at15("200", "34.3", "middle")), std::string::npos);
    }
    {
        SCOPED_TRACE("horizontal with value: value 21 px below");
        fl::Schematic s{300, 200, {}};
        s.component(200, 50, false, "R", "10 Ω", "", "mut");
        ASSERT_EQ(s.parts.size(), 3u);
        // The muted value is requested at 50 + 21 = 71, and 71 + 0.35 * 13.5 gives 75.7.
        EXPECT_NE(s.parts[2].find(R"(x="200" y="75.7" text-anchor="middle")"), std::string::npos)
            << s.parts[2];
    }
    {
        SCOPED_TRACE("vertical, highlighted name: accent outline, texts to the right");
        fl::Schematic s{300, 200, {}};
        s.component(100, 100, true, "R", "10 Ω", "hl", "");
        ASSERT_EQ(s.parts.size(), 3u);
        EXPECT_EQ(s.parts[0], R"(<rect fill="#ffffff" stroke="#2457d6" stroke-width="3" )"
                              R"(x="92" y="77" width="16" height="46" rx="2"/>)");
        // With both texts present they straddle the centre: the name is requested at 91 (96.3 on
        // the baseline) and the value at 110 (115.3).
        EXPECT_NE(s.parts[1].find(at15("115", "96.3", "start")), std::string::npos);
        EXPECT_NE(s.parts[2].find(at15("115", "115.3", "start")), std::string::npos);
    }
    {
        SCOPED_TRACE("only the exact list \"hl\" highlights the box; empty name still written");
        fl::Schematic s{300, 200, {}};
        s.component(100, 100, true, "", "", "hl mut", "");
        ASSERT_EQ(s.parts.size(), 2u);
        EXPECT_NE(s.parts[0].find(R"(stroke="#1b1f24" stroke-width="2")"), std::string::npos);
        // With no value below it, the name is centred on the box itself: 100 + 4.7. The 13.5 px
        // size shows that "mut" still takes effect within the list "hl mut", though the box
        // ignores the "hl".
        EXPECT_NE(s.parts[1].find(R"(x="115" y="104.7")"), std::string::npos) << s.parts[1];
    }
}

TEST(FiguresSchematic, Meter) {
    PaletteScope light{fl::Palette{}};
    fl::Schematic s{300, 200, {}};
    s.meter(100, 100, "A", {{"I = 2 A", ""}, {"a", ""}, {"b", "mut"}}, "right");
    ASSERT_EQ(s.parts.size(), 5u);
    EXPECT_EQ(s.parts[0], R"(<circle fill="#ffffff" stroke="#1b1f24" stroke-width="2" )"
                          R"(cx="100" cy="100" r="16"/>)");
    EXPECT_EQ(count(s.parts[1], "<text"), 1); // the letter has no halo
    EXPECT_NE(s.parts[1].find("font-family=\"'Segoe UI',system-ui,sans-serif\" font-size=\"14\" "
                              "font-weight=\"bold\" fill=\"#1b1f24\">A</text>"),
              std::string::npos)
        << s.parts[1];
    // Three lines are spread 18 px apart about the meter's centre, requested at 82, 100 and 118.
    EXPECT_NE(s.parts[2].find(at15("124", "87.3", "start")), std::string::npos) << s.parts[2];
    EXPECT_NE(s.parts[3].find(at15("124", "105.3", "start")), std::string::npos);
    EXPECT_NE(s.parts[4].find(R"(x="124" y="122.7" text-anchor="start")"), std::string::npos)
        << s.parts[4]; // "mut" is 13.5 px

    // Any side but "right" puts the lines above the meter here. The last line stays at 72, 28 px
    // over the centre, and earlier ones stack upwards, so with two lines the first moves to 54.
    fl::Schematic above{300, 200, {}};
    above.meter(100, 100, "V", {{"U", ""}}, "left");
    ASSERT_EQ(above.parts.size(), 3u);
    EXPECT_NE(above.parts[2].find(at15("100", "77.3", "middle")), std::string::npos);

    fl::Schematic two{300, 200, {}};
    two.meter(100, 100, "V", {{"a", ""}, {"b", ""}}, "");
    EXPECT_NE(two.parts[2].find(at15("100", "59.3", "middle")), std::string::npos);
    EXPECT_NE(two.parts[3].find(at15("100", "77.3", "middle")), std::string::npos);
}

TEST(FiguresSchematic, CurrentArrowAndDashedBox) {
    PaletteScope light{fl::Palette{}};
    fl::Schematic down{300, 200, {}};
    down.currentArrow(50, 100, 50, 160, "I", "hl");
    ASSERT_EQ(down.parts.size(), 2u);
    // The line stops at 153.7, inside the 9 px head that spans 151 to 160, so its blunt end does
    // not stick out past the tip.
    EXPECT_EQ(
        down.parts[0],
        R"(<line fill="none" stroke="#2457d6" stroke-width="2" x1="50" y1="100" x2="50" y2="153.7"/>)"
        R"(<polygon fill="#2457d6" stroke="none" points="50,160 45.5,151 54.5,151"/>)");
    EXPECT_NE(down.parts[1].find(at15("60", "135.3", "start")), std::string::npos);

    fl::Schematic across{300, 200, {}};
    // A tilt of half a pixel still counts as horizontal: the label goes above the middle of the
    // arrow, x = (50 + 120) / 2 = 85, rather than to its right.
    across.currentArrow(50, 100, 120, 100.5, "I", "");
    EXPECT_NE(across.parts[1].find(at15("85", "92.3", "middle")), std::string::npos);

    fl::Schematic none{300, 200, {}};
    none.currentArrow(50, 100, 50, 100, "I", ""); // no length: only the label
    none.currentArrow(kNaN, 100, 50, 100, "I", "");
    // The single part is the label of the zero-length arrow; the NaN call adds neither arrow nor
    // label.
    EXPECT_EQ(none.parts.size(), 1u);

    fl::Schematic box{300, 200, {}};
    box.dashedBox(10, 20, 100, 50, "Måler");
    box.dashedBox(10, 20, 100, 50, "");
    // Two parts come from the labelled box and one from the box with an empty label, which writes
    // no text element.
    ASSERT_EQ(box.parts.size(), 3u);
    EXPECT_EQ(box.parts[0],
              R"(<rect fill="none" stroke="#5d6672" stroke-width="1.5" )"
              R"(stroke-dasharray="5 4" x="10" y="20" width="100" height="50" rx="8"/>)");
    EXPECT_NE(box.parts[1].find(R"(x="18" y="36.7" text-anchor="start")"), std::string::npos);
}

TEST(FiguresSchematic, CoilPath) {
    PaletteScope light{fl::Palette{}};
    // Four turns give four half circles of radius 10, each ending 20 px further down, so the coil
    // runs from y = 60 to 140. The last argument becomes the arc's sweep flag, which picks the
    // side the turns bulge to.
    EXPECT_EQ(fl::coilPath(300, 60, 4, 1),
              R"(<path fill="none" stroke="#1b1f24" stroke-width="2" stroke-linejoin="round" )"
              R"(d="M300 60 a10 10 0 0 1 0 20 a10 10 0 0 1 0 20 a10 10 0 0 1 0 20 )"
              R"(a10 10 0 0 1 0 20"/>)");
    EXPECT_NE(fl::coilPath(0, 0, 1, 0).find(R"(d="M0 0 a10 10 0 0 0 0 20")"), std::string::npos);
    // Zero turns leave a path with just its starting move, while a NaN position gives an empty
    // string.
    EXPECT_NE(fl::coilPath(0, 0, 0, 1).find(R"(d="M0 0")"), std::string::npos);
    EXPECT_EQ(fl::coilPath(kNaN, 0, 2, 1), "");
}

TEST(FiguresSchematic, ValueColumnAndTextClass) {
    PaletteScope light{fl::Palette{}};
    const std::map<std::string, double> values{{"U1", 230}, {"P", 1500}, {"I2", kInf}};
    const fl::HighlightFn hl = [](const std::string& k) {
        return k == "P" ? std::string("hl") : k == "U1" ? std::string() : std::string("mut");
    };
    fl::Schematic s{300, 200, {}};
    s.valueColumn(values, hl, {"U1", "I1", "I2", "P"}, 250, "end");
    // I1 has no value and I2 is infinite, so both are skipped without leaving a gap: U1 and P sit
    // 20 px apart, requested at 90 and 110, around half the height of 200.
    ASSERT_EQ(s.parts.size(), 2u);
    EXPECT_NE(s.parts[0].find(at15("250", "95.3", "end")), std::string::npos);
    EXPECT_NE(s.parts[0].find(">" + fl::svgEqLabel("U1", 230, "V") + "</text>"), std::string::npos)
        << s.parts[0];
    EXPECT_NE(s.parts[1].find(R"(x="250" y="115.3" text-anchor="end")"), std::string::npos);
    EXPECT_NE(s.parts[1].find(">" + fl::svgEqLabel("P", 1500, "") + "</text>"), std::string::npos);
    EXPECT_NE(s.parts[1].find("font-weight=\"bold\""), std::string::npos); // "hl"

    EXPECT_EQ(fl::quantityTextClass(hl, "P"), "hl");
    // The function returns an empty class for U1, and here that becomes "mut". The column above
    // keeps it empty, as the 15 px baseline of 95.3 shows.
    EXPECT_EQ(fl::quantityTextClass(hl, "U1"), "mut");
    EXPECT_EQ(fl::quantityTextClass(hl, "X"), "mut");
    // An empty std::function throws when called, so it has to be tested before use; the result is
    // then "mut".
    EXPECT_EQ(fl::quantityTextClass(fl::HighlightFn{}, "P"), "mut");
}

TEST(FiguresSchematic, NotFiniteSymbolsDrawNothing) {
    fl::Schematic s{300, 200, {}};
    s.battery(kNaN, 80, "E", "", "left");
    s.component(100, kInf, true, "R", "1", "", "");
    s.meter(kNaN, kNaN, "A", {{"I", ""}}, "right");
    s.dashedBox(0, 0, kInf, 10, "x");
    EXPECT_TRUE(s.parts.empty()) << body(s);
}

TEST(FiguresSchematic, WholeSchematicIsWellFormed) {
    // Clears figures registered by earlier tests, since the expected "f:0" needs this drawing to
    // be the first one.
    fl::resetSheetImages();
    fl::Schematic s{420, 220, {}};
    s.wire({{60, 40}, {360, 40}, {360, 180}, {60, 180}, {60, 40}});
    s.battery(60, 110, "U = 12 V", "hl", "left");
    s.component(210, 40, false, "R", "6 Ω", "", "mut");
    s.meter(360, 110, "A", {{"I = 2 A", ""}}, "right");
    s.currentArrow(120, 28, 170, 28, "I", "");
    s.dot(360, 180);
    s.dashedBox(300, 70, 110, 80, "Måler");
    s.add(fl::coilPath(200, 120, 2, 1));
    EXPECT_EQ(s.svg(""), "<p class=\"fig\"><img src=\"f:0\" width=\"420\" height=\"220\"></p>");
    // Called for its checks, not its result: it runs xmllint on the registered document and
    // rejects "nan" or "inf" anywhere in it, in any case, so labels used here must not contain
    // those letters.
    figtest::lastFigure();
}

} // namespace
