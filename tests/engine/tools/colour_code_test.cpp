/*
 * Checks the resistor colour code in both directions: from chosen rings to a value, and from a
 * value to rings and its nearest E12 neighbour. The colour tables and the drawing are tested
 * first, since the later expectations use their indexes and ring positions. The tests with random
 * and generated values read the rings back out of the HTML with decodeRings and compare the result
 * with the input, so they do not repeat the engine's calculation. Drawings are collected in the
 * shared sheet image list, which has to be reset before a test counts or indexes them.
 */
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/random_values.h"
#include "core/sheet_images.h"
#include "figures/svg_check.h"
#include "tool_test.h"
#include "tools/colour_code.h"
#include "tools/colour_tables.h"
#include "tools/resistor_svg.h"
#include "tools/solver_format.h"

namespace {

// The ring x positions of a drawing, in order.
std::vector<int> ringXs(const std::string& svg) {
    std::vector<int> xs;
    const std::string tag = "<rect x=\"";
    // Searching again from at + 1 moves past the match just read, so each rectangle is met once.
    for (auto at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
        // stoi stops at the closing quote, so the rest of the SVG after the number does no harm.
        const int x = std::stoi(svg.substr(at + tag.size()));
        if (x != 40) // the body
            xs.push_back(x);
    }
    return xs;
}

TEST(ColourTables, DigitsMultipliersTolerances) {
    const char* digitNames[] = {"sort", "brun", "rød",    "orange", "gul",
                                "grøn", "blå",  "violet", "grå",    "hvid"};
    const auto& digits = fl::digitColours();
    ASSERT_EQ(digits.size(), 10u);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(digits[i].name, digitNames[i]);
        // A digit's value equals its index, which is why the tests further down can write a digit
        // ring simply as its number.
        EXPECT_EQ(digits[i].value, static_cast<double>(i));
    }
    EXPECT_EQ(digits[0].hex, "#111");
    EXPECT_EQ(digits[9].hex, "#f5f5f5");
    const auto& mult = fl::multiplierColours();
    ASSERT_EQ(mult.size(), 12u);
    // The first ten multipliers repeat the digit colours, and their value is the power of ten.
    // Guld and sølv follow with -1 and -2.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(mult[i].name, digits[i].name);
        EXPECT_EQ(mult[i].hex, digits[i].hex);
        EXPECT_EQ(mult[i].value, digits[i].value);
    }
    EXPECT_EQ(mult[10].name, "guld");
    EXPECT_EQ(mult[10].value, -1);
    EXPECT_EQ(mult[11].name, "sølv");
    EXPECT_EQ(mult[11].hex, "#b8b8b8");
    EXPECT_EQ(mult[11].value, -2);
    const auto& tol = fl::toleranceColours();
    ASSERT_EQ(tol.size(), 9u);
    const char* tolNames[] = {"brun", "rød",  "grøn", "blå",  "violet",
                              "grå",  "guld", "sølv", "ingen"};
    // Tolerances in percent. The other tests pass a tolerance as an index into this list, so 6
    // means guld, 5 %, and 8 means ingen, 20 %.
    const double tolValues[] = {1, 2, 0.5, 0.25, 0.1, 0.05, 5, 10, 20};
    for (std::size_t i = 0; i < tol.size(); ++i) {
        EXPECT_EQ(tol[i].name, tolNames[i]);
        EXPECT_EQ(tol[i].value, tolValues[i]);
    }
    EXPECT_EQ(tol[8].hex, "none");
}

TEST(ResistorBandsSvg, RingPlacesAndWellFormed) {
    struct Case {
        std::vector<std::string> colours;
        std::vector<int> xs;
    };
    // The last colour is the tolerance ring and sits apart at 170, even when it is the only one.
    // The others fill 62, 84, 106 and 128 from the left. A last colour of "none" draws no ring, so
    // that list ends at 106.
    const Case cases[] = {
        {{"#fdd835", "#7b1fa2", "#d32f2f", "#c9a227"}, {62, 84, 106, 170}},
        {{"#7b3f00", "#111", "#111", "#7b3f00", "#7b3f00"}, {62, 84, 106, 128, 170}},
        {{"#fdd835", "#7b1fa2", "#d32f2f", "none"}, {62, 84, 106}},
        {{"#fdd835", "", "#d32f2f", "#c9a227"}, {62, 106, 170}},
        {{}, {}},
        {{"#c9a227"}, {170}},
        {{"\"/><script x=\"", "#111"}, {62, 170}},
    };
    for (const auto& c : cases) {
        const std::string svg = fl::resistorBandsSvg(c.colours);
        EXPECT_EQ(ringXs(svg), c.xs) << svg;
        // One case holds a colour with quotes and a tag in it; the drawing must still be
        // well-formed XML and contain no script element.
        EXPECT_EQ(figtest::xmlProblems(svg), "") << svg;
        EXPECT_TRUE(has(svg, "viewBox=\"0 0 240 80\" width=\"240\" height=\"80\""));
        EXPECT_TRUE(has(svg, "<rect x=\"40\" y=\"18\" width=\"160\" height=\"44\" rx=\"16\" "
                             "fill=\"#e8d3a8\" stroke=\"#8a7550\" stroke-width=\"2\"/>"));
        EXPECT_TRUE(has(svg, "x1=\"0\" y1=\"40\" x2=\"40\" y2=\"40\"/>"));
        EXPECT_TRUE(has(svg, "x1=\"200\" y1=\"40\" x2=\"240\" y2=\"40\"/>"));
        EXPECT_FALSE(has(svg, "<script"));
    }
    EXPECT_TRUE(has(fl::resistorBandsSvg({"#fdd835", "#c9a227"}),
                    "<rect x=\"62\" y=\"18\" width=\"12\" height=\"44\" fill=\"#fdd835\" "
                    "stroke=\"rgba(0,0,0,0.25)\"/>"));
}

TEST(FarveValue, ValuesTolerancesAndDrawing) {
    struct Case {
        int n;
        // The digits followed by the power of ten, so one entry fewer than n. For n = 4, {4, 7, 2}
        // is 47·10² = 4700 Ω, and 5 % either way gives 4465 to 4935 Ω.
        std::vector<int> values;
        int tol;
        const char* big;
        const char* names;
        const char* range; // "" to skip
        std::vector<int> xs;
    };
    static const Case cases[] = {
        {4,
         {4, 7, 2},
         6,
         "4,7 kΩ ± 5 %",
         "gul – violet – rød – guld",
         "Kan ligge mellem 4,465 kΩ og 4,935 kΩ",
         {62, 84, 106, 170}},
        {5,
         {1, 0, 0, 1},
         0,
         "1 kΩ ± 1 %",
         "brun – sort – sort – brun – brun",
         "Kan ligge mellem 990 Ω og 1,01 kΩ",
         {62, 84, 106, 128, 170}},
        {4, {4, 7, -2}, 6, "0,47 Ω ± 5 %", "gul – violet – sølv – guld", "", {62, 84, 106, 170}},
        {4,
         {1, 0, 2},
         8,
         "1 kΩ ± 20 %",
         "brun – sort – rød – ingen",
         "Kan ligge mellem 800 Ω og 1,2 kΩ",
         {62, 84, 106}},
        {4,
         {9, 9, 9},
         4,
         "99 GΩ ± 0,1 %",
         "hvid – hvid – hvid – violet",
         "",
         {62, 84, 106, 170}},
        {5, {0, 0, 0, -1}, 2, "0 Ω ± 0,5 %", "sort – sort – sort – guld – grøn", "", {}},
    };
    for (const auto& c : cases) {
        // Empties the shared list, so that the count of one figure below holds for each case and
        // not just the first.
        fl::resetSheetImages();
        const std::string html = fl::farveValue(c.n, c.values, c.tol);
        EXPECT_TRUE(has(html, std::string("<div class=\"big\">") + c.big + "</div>")) << html;
        EXPECT_TRUE(has(html, std::string("<div class=\"crumb\">") + c.names + "</div>")) << html;
        EXPECT_TRUE(has(html, c.range)) << html;
        EXPECT_TRUE(has(html, "<table class=\"fcout\">"));
        ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
        // A case without positions leaves the rings of the drawing unchecked; the figure itself
        // must still have been registered.
        if (!c.xs.empty()) {
            EXPECT_EQ(ringXs(fl::sheetImages().figures[0]), c.xs) << c.big;
        }
    }
}

TEST(FarveValue, RingsOutsideTheListsAreRefused) {
    struct Case {
        int n;
        std::vector<int> values;
        int tol;
        const char* want;
    };
    // The cases go through the checks in turn: the number of rings and of values, which must be
    // one less than n; digits outside 0 to 9; a multiplier outside -2 to 9; and a tolerance index
    // outside 0 to 8.
    static const Case cases[] = {
        {3, {4, 7}, 6, "4 eller 5 farveringe"},
        {6, {1, 2, 3, 4, 5}, 6, "4 eller 5 farveringe"},
        {4, {4, 7, 2, 1}, 6, "4 eller 5 farveringe"},
        {5, {4, 7, 2}, 6, "4 eller 5 farveringe"},
        {4, {}, 6, "4 eller 5 farveringe"},
        {4, {-1, 7, 2}, 6, "Cifferringene"},
        {5, {1, 10, 0, 2}, 6, "Cifferringene"},
        // A guld multiplier carried over as a digit when the page goes from 4 to 5 rings.
        {5, {4, 7, -1, 2}, 6, "Cifferringene"},
        {4, {4, 7, -3}, 6, "Multiplikatorringen"},
        {4, {4, 7, 10}, 6, "Multiplikatorringen"},
        {4, {4, 7, 2}, -1, "toleranceringen"},
        {4, {4, 7, 2}, 9, "toleranceringen"},
    };
    for (const auto& c : cases) {
        const std::string html = fl::farveValue(c.n, c.values, c.tol);
        EXPECT_TRUE(has(html, c.want)) << html;
        EXPECT_TRUE(has(html, "bad")) << html;
        // A refusal must not come with a result table beside it.
        EXPECT_FALSE(has(html, "fcout"));
    }
}

TEST(E12Nearest, Cases) {
    struct Case {
        double ohms;
        int tol;
        std::vector<const char*> want;
        std::vector<const char*> not_;
    };
    // With 4 rings 4720 becomes 47·10², so a note is needed, while 5 rings hold it exactly as
    // 472·10¹. 999 rounds up to 100 in two digits and has to carry over to 10·10². 0.47 would need
    // 470·10⁻³ with 5 rings, below the sølv multiplier. 9100 lies 900 from both 8200 and 10000,
    // and the higher value is expected.
    const Case cases[] = {
        {4700,
         6,
         {"<b>4 ringe:</b> gul – violet – rød – guld</td>",
          "<b>5 ringe:</b> gul – violet – sort – brun – guld</td>",
          "Nærmeste standardværdi i E12-rækken: 4,7 kΩ</p>"},
         {"kan ikke vises præcist"}},
        {4720,
         6,
         {"<b>4 ringe:</b> gul – violet – rød – guld<div class=\"crumb\">4,72 kΩ kan ikke vises "
          "præcist – nærmeste er 4,7 kΩ</div>",
          "<b>5 ringe:</b> gul – violet – rød – brun – guld</td>"},
         {}},
        {999,
         6,
         {"<b>4 ringe:</b> brun – sort – rød – guld<div class=\"crumb\">999 Ω kan ikke vises "
          "præcist – nærmeste er 1 kΩ</div>",
          "<b>5 ringe:</b> hvid – hvid – hvid – sort – guld</td>", "E12-rækken: 1 kΩ</p>"},
         {}},
        {0.47,
         0,
         {"<b>4 ringe:</b> gul – violet – sølv – brun</td>",
          "<p class=\"hint0\">Kan ikke vises med 5 ringe.</p>", "E12-rækken: 0,47 Ω"},
         {"5 ringe:"}},
        {1e12,
         6,
         {"<p class=\"hint0\">Kan ikke vises med 4 ringe.</p><p class=\"hint0\">Kan ikke vises med "
          "5 ringe.</p><p class=\"crumb\">Nærmeste standardværdi i E12-rækken: 1000 GΩ</p>"},
         {"fcout"}},
        {9100, 6, {"E12-rækken: 10 kΩ</p>"}, {}},
        {1, 8, {"<b>4 ringe:</b> brun – sort – guld – ingen</td>", "E12-rækken: 1 Ω"}, {}},
    };
    for (const auto& c : cases) {
        const std::string html = fl::e12Nearest(c.ohms, c.tol);
        for (const char* w : c.want)
            EXPECT_TRUE(has(html, w)) << c.ohms << "\n" << html;
        for (const char* w : c.not_)
            EXPECT_FALSE(has(html, w)) << c.ohms << "\n" << html;
    }
    // Zero, negative, NaN and infinite values must give only the message, with neither rings nor
    // an E12 line.
    for (double bad : {0.0, -5.0, double(NAN), double(INFINITY), -double(INFINITY)}) {
        const std::string html = fl::e12Nearest(bad, 6);
        EXPECT_TRUE(has(html, "Skriv en positiv værdi.")) << bad;
        EXPECT_TRUE(has(html, "bad"));
        EXPECT_FALSE(has(html, "ringe"));
        EXPECT_FALSE(has(html, "E12"));
    }
    for (int tol : {-1, 9}) {
        const std::string html = fl::e12Nearest(4700, tol);
        EXPECT_TRUE(has(html, "toleranceringen")) << tol;
        EXPECT_FALSE(has(html, "fcout"));
    }
}

// The test's own reading of a ring table: the value its digit and multiplier rings stand for,
// NaN when the table shows no rings.
double decodeRings(const std::string& html, int rings) {
    // The number is a digit in the digit rings and a power of ten in the multiplier ring. Guld and
    // sølv have a meaning only in the latter.
    static const std::map<std::string, int> colour = {
        {"sort", 0}, {"brun", 1},   {"rød", 2}, {"orange", 3}, {"gul", 4},   {"grøn", 5},
        {"blå", 6},  {"violet", 7}, {"grå", 8}, {"hvid", 9},   {"guld", -1}, {"sølv", -2}};
    const std::string head = "<b>" + std::to_string(rings) + " ringe:</b> ";
    const auto at = html.find(head);
    if (at == std::string::npos)
        return NAN;
    // The list ends at the note if there is one, otherwise at the end of the cell. When find has
    // no match it returns npos, the largest value, so min then picks the other end.
    const auto end = std::min(html.find("<div", at), html.find("</td>", at));
    const std::string list = html.substr(at + head.size(), end - at - head.size());
    std::vector<std::string> names;
    const std::string sep = " – ";
    std::size_t from = 0;
    for (auto s = list.find(sep); s != std::string::npos; s = list.find(sep, from)) {
        names.push_back(list.substr(from, s - from));
        from = s + sep.size();
    }
    // The last name has no separator after it, so the loop leaves it to be added here.
    names.push_back(list.substr(from));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(rings)) << list;
    double digits = 0;
    // The last two rings are multiplier and tolerance, so the digits are the first rings - 2
    // names. For gul – violet – rød – guld this gives 47, and the multiplier below makes it 47·10²
    // = 4700.
    for (int i = 0; i < rings - 2; ++i)
        digits = digits * 10 + colour.at(names[static_cast<std::size_t>(i)]);
    return digits * std::pow(10.0, colour.at(names[static_cast<std::size_t>(rings - 2)]));
}

// The value a note says the rings show instead, "" when there is no note.
std::string noteValue(const std::string& html, int rings) {
    const std::string head = "<b>" + std::to_string(rings) + " ringe:</b> ";
    const auto at = html.find(head);
    const auto end = html.find("</td>", at);
    const std::string mark = "nærmeste er ";
    const auto note = html.find(mark, at);
    // A match beyond this cell belongs to the other ring table and must not be taken as this one's
    // note. The caller must already know that the table for this number of rings is shown.
    if (note == std::string::npos || note > end)
        return "";
    return html.substr(note + mark.size(), html.find("</div>", note) - note - mark.size());
}

// A value below what the rings can show still gets its E12 neighbour in powers of ten, never
// "0 Ω"; where even the power of ten is no number, the row says so.
TEST(E12Nearest, TinyValuesAreNeverShownAsZero) {
    struct Case {
        double ohms;
        const char* want;
    };
    // 4.6e-14 goes to its E12 neighbour 4.7e-14, written as 47·10⁻¹⁵. 5e-324 is the smallest
    // positive double, with no room below it for the calculation.
    const Case cases[] = {
        {1e-300, "Nærmeste standardværdi i E12-rækken: 1·10⁻³⁰⁰ Ω</p>"},
        {4.6e-14, "Nærmeste standardværdi i E12-rækken: 47·10⁻¹⁵ Ω</p>"},
        {5e-324, "Nærmeste standardværdi i E12-rækken: for lille til at regne med</p>"},
    };
    for (const Case& c : cases) {
        const std::string html = fl::e12Nearest(c.ohms, 6);
        EXPECT_TRUE(has(html, c.want)) << c.ohms << "\n" << html;
        EXPECT_FALSE(has(html, ": 0 Ω")) << c.ohms;
        EXPECT_TRUE(has(html, "Kan ikke vises med 4 ringe.")) << c.ohms;
    }
}

TEST(E12Nearest, RingsDecodeToTheShownValue) {
    // A fixed seed repeats the same values on each run. Drawing the exponent and not the value
    // spreads them evenly over the decades, from about 0.003 Ω to about 32 GΩ.
    std::mt19937 gen(29);
    std::uniform_real_distribution<double> exponent(-2.5, 10.5);
    for (int i = 0; i < 2000; ++i) {
        const double x = std::pow(10.0, exponent(gen));
        const std::string html = fl::e12Nearest(x, 6);
        for (int rings : {4, 5}) {
            const double shown = decodeRings(html, rings);
            // No ring table was found, which is allowed only if the row says that the value cannot
            // be shown.
            if (std::isnan(shown)) {
                EXPECT_TRUE(has(html, "Kan ikke vises med " + std::to_string(rings) + " ringe."));
                continue;
            }
            const std::string note = noteValue(html, rings);
            if (note.empty()) {
                // Without a note the rings claim to be exact, so only rounding noise is accepted.
                EXPECT_NEAR(shown, x, x * 1e-9) << x;
            } else {
                // With a note, the value it names must be the one its own rings stand for.
                EXPECT_EQ(note, fl::ohmText(shown)) << x;
            }
            // Two or three digits are within half a step of the last digit.
            EXPECT_LE(std::fabs(shown - x), x * (rings == 4 ? 0.05 : 0.005)) << x;
        }
    }
}

TEST(E12Nearest, EveryE12ValueIsExactAndItsOwnNearest) {
    int tables = 0;
    for (int p = -3; p <= 8; ++p) {
        for (double e : fl::e12Base()) {
            const double x = e * std::pow(10.0, p);
            // Keeps the values from 0.01 Ω to 1 GΩ. The small slack stops rounding in e·10^p from
            // dropping a value that lies on a limit.
            if (x < 0.01 * (1 - 1e-12) || x > 1e9 * (1 + 1e-12))
                continue;
            const std::string html = fl::e12Nearest(x, 6);
            EXPECT_TRUE(has(html, "E12-rækken: " + fl::ohmText(x) + "</p>")) << x;
            EXPECT_FALSE(has(html, "kan ikke vises præcist")) << x;
            for (int rings : {4, 5}) {
                const double shown = decodeRings(html, rings);
                if (std::isnan(shown))
                    continue;
                ++tables;
                EXPECT_NEAR(shown, x, x * 1e-9) << x << " " << rings;
            }
        }
    }
    // Tables that are not shown are skipped above, so this count makes sure the test cannot pass
    // by skipping nearly all of them.
    EXPECT_GT(tables, 200);
}

TEST(E12Nearest, NearestMatchesBruteForceOffTies) {
    std::vector<double> all;
    // The candidates reach further than the drawn values at both ends, so each drawn value has an
    // E12 neighbour on either side.
    for (int p = -4; p <= 12; ++p)
        for (double e : fl::e12Base())
            all.push_back(e * std::pow(10.0, p));
    std::mt19937 gen(12);
    std::uniform_real_distribution<double> exponent(-1.9, 9.9);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const double x = std::pow(10.0, exponent(gen));
        double best = all[0];
        double second = INFINITY;
        for (double v : all) {
            const double d = std::fabs(v - x);
            if (d < std::fabs(best - x)) {
                // The old best becomes the runner-up before it is replaced; in the other order its
                // distance would be lost.
                second = std::fabs(best - x);
                best = v;
            } else if (d < second && v != best) {
                // Leaving out the current best matters on the first pass, where all[0] is already
                // best and would otherwise count as its own runner-up.
                second = d;
            }
        }
        // When the two nearest are practically equally far away, rounding could choose either, so
        // the draw is not compared.
        if (second - std::fabs(best - x) < x * 1e-9)
            continue; // a tie: the scan order decides
        ++checked;
        EXPECT_TRUE(has(fl::e12Nearest(x, 6), "E12-rækken: " + fl::ohmText(best) + "</p>")) << x;
    }
    // Fewer than 100 of the 3000 draws may be lost as ties, or the comparison would say too
    // little.
    EXPECT_GT(checked, 2900);
}

TEST(RingTable, ThreeDigitRingsAndLimits) {
    // The second argument is the number of digit rings, so the table has two rings more. 4720 with
    // three digits is 472·10¹, and tolerance index 1 is rød.
    EXPECT_TRUE(
        has(fl::ringTable(4720, 3, 1), "<b>5 ringe:</b> gul – violet – rød – brun – rød</td>"));
    // Two digits would need 10·10⁻⁴ here, below the smallest multiplier of 10⁻².
    EXPECT_TRUE(has(fl::ringTable(1e-3, 2, 6), "Kan ikke vises med 4 ringe."));
    // The upper limit from both sides: 82·10⁹ still uses hvid, the largest multiplier, while 100e9
    // would need 10·10¹⁰.
    EXPECT_TRUE(has(fl::ringTable(82e9, 2, 6), "<b>4 ringe:</b> grå – rød – hvid – guld"));
    EXPECT_TRUE(has(fl::ringTable(100e9, 2, 6), "Kan ikke vises med 4 ringe."));
    EXPECT_TRUE(has(fl::ringTable(0, 2, 6), "Skriv en positiv værdi."));
    // Near the two ends of the double range the scaling to three digits could run to zero or
    // infinity; the row must still say that the value cannot be shown.
    EXPECT_TRUE(has(fl::ringTable(5e-324, 3, 6), "Kan ikke vises med 5 ringe."));
    EXPECT_TRUE(has(fl::ringTable(1.7e308, 3, 6), "Kan ikke vises med 5 ringe."));
}

} // namespace

namespace {

TEST(E12Nearest, DrawingsRegisteredInShownOrder) {
    // The figure numbers in the page start from zero only after a reset, and earlier tests may
    // have left drawings in the list.
    fl::resetSheetImages();
    const std::string html = fl::e12Nearest(4700, 6);
    ASSERT_EQ(fl::sheetImages().figures.size(), 2u);
    // The page refers to a drawing by its index, so the 4-ring figure must be registered before
    // the 5-ring one. The ring positions below confirm that each index holds the right drawing.
    EXPECT_LT(html.find("src=\"f:0\""), html.find("src=\"f:1\""));
    EXPECT_EQ(ringXs(fl::sheetImages().figures[0]), (std::vector<int>{62, 84, 106, 170}));
    EXPECT_EQ(ringXs(fl::sheetImages().figures[1]), (std::vector<int>{62, 84, 106, 128, 170}));
}

} // namespace
