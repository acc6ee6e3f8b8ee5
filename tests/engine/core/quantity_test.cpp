/*
 * Checks how quantity keys and values become display text: symbols with an index as HTML, the same
 * as SVG tspans, and numbers with a unit and an SI prefix. Tables of input and expected text drive
 * the tests, and the trace or message names the failing row. The functions build on one notation:
 * svgSymbol gives a key's HTML symbol in SVG form, and varSpan wraps what symFnHtml returns. The
 * tests that format numbers hold a SettingsGuard and reset the shared settings first, since
 * decimalComma changes the expected text.
 */
#include "core/quantity.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/settings.h"
#include "non_finite.h"
#include "settings_guard.h"

namespace {

using testutil::kInf;
using testutil::kNaN;

// One text in, one text out. The same row serves symbol keys, whole formulas and HTML fragments.
struct NotationCase {
    const char* in;
    const char* want;
};

} // namespace

TEST(QuantityNotation, SymbolHtml) {
    // The groups show which rule wins. A table entry beats the general rules: "I_stD" reads
    // start,Δ, not the stD that splitting at the underscore would give. The underscore rule splits
    // once, so "I_k_max" has the single index k_max, and it needs text on both sides, so "_x" and
    // "x_" stay as they are. Digits become an index only at the end of the key: "U12" gets one,
    // "U1a" does not.
    const NotationCase cases[] = {
        // From the table.
        {"phi", "φ"},
        {"Iw", "I<sub>v</sub>"},
        {"UR", "U<sub>R</sub>"},
        {"Ueff", "U<sub>eff</sub>"},
        {"dUp", "ΔU%"},
        {"QC1", "Q<sub>C</sub> pr. kondensator"},
        {"R_sum", "ΣR"},
        {"Ik_max", "I<sub>k,max</sub>"},
        {"U0", "U<sub>tilslutning</sub>"},
        {"k_a", "k"},
        {"sinphi_k", "sin φ"},
        {"I_stD", "I<sub>start,Δ</sub>"},
        // Greek prefixes.
        {"cosphi_2", "cos φ<sub>2</sub>"},
        {"cosphi_", "cos φ<sub></sub>"},
        {"cosphi3", "cos φ<sub>3</sub>"},
        {"sinphi_B", "sin φ<sub>B</sub>"},
        {"sinphi2", "sin φ<sub>2</sub>"},
        {"tanphi", "tan φ"},
        {"tanphi_L1", "tan φ<sub>L1</sub>"},
        {"cosphiB", "cosphiB"},
        {"phi_L", "φ<sub>L</sub>"},
        // Active, reactive and harmonic currents.
        {"Iw_2", "I<sub>v,2</sub>"},
        {"Ib_3", "I<sub>r,3</sub>"},
        {"Ih_x", "I<sub>h,x</sub>"},
        {"Iw_", "Iw_"},
        {"Ix_2", "Ix<sub>2</sub>"},
        // First underscore.
        {"R_tot", "R<sub>tot</sub>"},
        {"I_k_max", "I<sub>k_max</sub>"},
        {"_x", "_x"},
        {"x_", "x_"},
        {"_", "_"},
        // Letters then digits.
        {"U12", "U<sub>12</sub>"},
        {"R1", "R<sub>1</sub>"},
        {"U1", "U<sub>1</sub>"}, // primary voltage of the transformer formulas
        {"U1a", "U1a"},
        {"12", "12"},
        {"U", "U"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::symHtml(c.in), c.want);
    }
}

TEST(QuantityNotation, SymbolTable) {
    const auto& table = fl::symbolHtmlTable();
    // An exact count, so adding or removing a table entry means changing this number too.
    EXPECT_EQ(table.size(), 132u);
    // Entries that only repeat the general rules must keep doing so.
    for (const char* key : {"R_l", "l_stik", "P_1", "U_0", "B", "hyp", "Pris"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(table.count(key), 1u);
    }
    // Each entry must come back from symHtml word for word, which proves that no general rule gets
    // in before the table.
    for (const auto& [key, html] : table) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(html.empty());
        EXPECT_EQ(fl::symHtml(key), html);
    }
}

// A circuit's group is named by a capital letter, and its keys ("P_D" for group D) must read
// as that letter, never as a symbol of another topic (P_Δ of star and delta).
TEST(QuantityNotation, CircuitGroupKeysKeepTheirLetter) {
    // Tries 26 letters with 8 quantities, 208 keys in all. A new table entry such as "P_D" with
    // another text would fail here; the delta symbol has the spelled-out key "P_Delta" instead.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        for (const std::string quantity : {"U", "I", "P", "R", "Z", "X", "Q", "S"}) {
            const std::string key = quantity + "_" + letter;
            SCOPED_TRACE(key);
            EXPECT_EQ(fl::symHtml(key), quantity + "<sub>" + letter + "</sub>");
        }
    EXPECT_EQ(fl::symHtml("P_Delta"), "P<sub>Δ</sub>");
}

TEST(QuantityNotation, Subscripts) {
    // Unlike symHtml, this works on running text and looks at each underscore in turn, so
    // "I_k_max" gets two indices. In "a__b_" the first underscore is followed by another
    // underscore and the last by nothing, so both stay, and only the middle one takes b. The lead
    // byte of a UTF-8 letter does not settle whether it is an index character: ø is C3 B8 and
    // counts, × is C3 97 and does not.
    const NotationCase cases[] = {
        {"R_tot", "R<sub>tot</sub>"},
        {"I_k_max", "I<sub>k</sub><sub>max</sub>"},
        {"U = R_tot · I_a", "U = R<sub>tot</sub> · I<sub>a</sub>"},
        {"_", "_"},
        {"", ""},
        {"a__b_", "a_<sub>b</sub>_"},
        // Digits, Greek and Danish letters are index characters too.
        {"R_1", "R<sub>1</sub>"},
        {"_ab1_c", "<sub>ab1</sub><sub>c</sub>"},
        {"P_Δ = 3·P_Y", "P<sub>Δ</sub> = 3·P<sub>Y</sub>"},
        {"I_NΔ = 3·I_NY", "I<sub>NΔ</sub> = 3·I<sub>NY</sub>"},
        {"cos φ_1", "cos φ<sub>1</sub>"},
        {"R_e = U_L / I_Δn", "R<sub>e</sub> = U<sub>L</sub> / I<sub>Δn</sub>"},
        {"P_før", "P<sub>før</sub>"},
        {"x_æ", "x<sub>æ</sub>"},
        {"φ_ω", "φ<sub>ω</sub>"},
        // Signs are not index characters, nor is the end of a Greek letter's bytes alone.
        {"U_N²", "U<sub>N</sub>²"},
        {"U_N·I_N", "U<sub>N</sub>·I<sub>N</sub>"},
        {"a_×b", "a_×b"},
        {"a_µ", "a_µ"},
        {"a_−1", "a_−1"},
        {"a_\xCE", "a_\xCE"},
        {"a_\xCE\x94", "a<sub>Δ</sub>"},
        // A comma joins two index parts only when an index character follows at once.
        {"I_start,Y = I_start,Δ / 3", "I<sub>start,Y</sub> = I<sub>start,Δ</sub> / 3"},
        {"U_L, I og R", "U<sub>L</sub>, I og R"},
        {"U_L,", "U<sub>L</sub>,"},
        {"_,x", "_,x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::subscripts(c.in), c.want);
    }
}

TEST(QuantityNotation, SvgText) {
    // The dy shifts come in pairs that sum to 0: 4 and -4 for an index, -6 and 6 for an exponent.
    // An opening tag pairs with the nearest closing tag on the same line. In "<sub>a<sub>b</sub>"
    // the first tag therefore opens and the second is left as text, but with a line break after
    // the a the first cannot match, and the search goes on to the second.
    const NotationCase cases[] = {
        {"R<sub>tot</sub>", R"(R<tspan dy="4" font-size="11">tot</tspan><tspan dy="-4"></tspan>)"},
        {"m<sup>2</sup>", R"(m<tspan dy="-6" font-size="11">2</tspan><tspan dy="6"></tspan>)"},
        {"I<sub>a</sub>+I<sub>b</sub>",
         R"(I<tspan dy="4" font-size="11">a</tspan><tspan dy="-4"></tspan>+)"
         R"(I<tspan dy="4" font-size="11">b</tspan><tspan dy="-4"></tspan>)"},
        {"x<sub>a\nb</sub>", "x<sub>a\nb</sub>"}, // no match across a line break
        {"x<sub>a\rb</sub>", "x<sub>a\rb</sub>"},
        {"<sub>a\n<sub>b</sub>", R"(<sub>a
<tspan dy="4" font-size="11">b</tspan><tspan dy="-4"></tspan>)"},
        {"<sub>a<sub>b</sub>",
         R"(<tspan dy="4" font-size="11">a<sub>b</tspan><tspan dy="-4"></tspan>)"},
        {"<sub>a", "<sub>a"},
        {"a</sub>", "a</sub>"},
        {"<sub></sub>", R"(<tspan dy="4" font-size="11"></tspan><tspan dy="-4"></tspan>)"},
        {"<sup>2</sup><sub>x</sub>",
         R"(<tspan dy="-6" font-size="11">2</tspan><tspan dy="6"></tspan>)"
         R"(<tspan dy="4" font-size="11">x</tspan><tspan dy="-4"></tspan>)"},
        {"<b>U</b>", "<b>U</b>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::svgSubSup(c.in), c.want);
    }
    // The key goes through both steps: "R_tot" becomes "R<sub>tot</sub>" and then tspans. "phi"
    // has no index, so nothing is left to convert.
    EXPECT_EQ(fl::svgSymbol("R_tot"),
              R"(R<tspan dy="4" font-size="11">tot</tspan><tspan dy="-4"></tspan>)");
    EXPECT_EQ(fl::svgSymbol("phi"), "φ");
    // varSpan is for HTML, so the sub tag stays, and an empty key still gives an empty span.
    EXPECT_EQ(fl::varSpan("U_L"), R"(<span class="v">U<sub>L</sub></span>)");
    EXPECT_EQ(fl::varSpan(""), R"(<span class="v"></span>)");
}

TEST(QuantityNotation, FunctionNamesInSymbolsStayUpright) {
    struct Case {
        const char* key;
        const char* want;
    };
    // Only the function name goes into the span; the space, φ and any index stay outside.
    // "cosphi_k" shows no index while "cosphi_L" keeps its own.
    static const Case cases[] = {
        {"cosphi", R"(<span class="fn">cos</span> φ)"},
        {"cosphi2", R"(<span class="fn">cos</span> φ<sub>2</sub>)"},
        {"cosphi_k", R"(<span class="fn">cos</span> φ)"},
        {"sinphi", R"(<span class="fn">sin</span> φ)"},
        {"cosphi_L", R"(<span class="fn">cos</span> φ<sub>L</sub>)"},
        // Names that merely begin with the letters are symbols of their own.
        {"cos", "cos"},
        {"lnx", "lnx"},
        {"phi", "φ"},
        {"U_L", "U<sub>L</sub>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(fl::symFnHtml(c.key), c.want);
        // The same expected text inside the outer span, so the two functions cannot drift apart.
        EXPECT_EQ(fl::varSpan(c.key), std::string("<span class=\"v\">") + c.want + "</span>");
    }
    EXPECT_EQ(fl::symFnName("cosphi_L"), "cos");
    EXPECT_EQ(fl::symFnName("tanphi"), "tan");
    // A function name without an argument counts as a plain symbol, so no name is returned.
    EXPECT_EQ(fl::symFnName("cos"), "");
    EXPECT_EQ(fl::symFnName("U_L"), "");
}

// Whether an exponent may follow the symbol directly: one letter or word with its index does,
// a function name with its argument, an operator sign or several words do not.
TEST(QuantityNotation, SymbolsThatReadAsOne) {
    // What counts is the shown symbol, not the key: "R_sum" looks like "U_L" but shows as ΣR,
    // where an exponent could be read as belonging to R alone. "QC1" shows as several words.
    const struct {
        const char* key;
        bool one;
    } cases[] = {
        {"U", true},       {"U_L", true},     {"phi1", true},      {"omega", true},
        {"P_Delta", true}, {"Ik_bg", true},   {"hyp", true},       {"ev", true},
        {"R12", true},     {"cosphi", false}, {"sinphi_k", false}, {"cosphi_B", false},
        {"R_sum", false},  {"dU", false},     {"dUpmax", false},   {"mod", false},
        {"NV", false},     {"QC1", false},    {"Iw_", false},      {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(fl::symReadsAsOne(c.key), c.one);
    }
}

TEST(QuantityNotation, LongTextsDoNotExhaustTheStack) {
    // A matcher that recurses for each character, as std::regex does in common standard libraries,
    // can run out of stack on a text this long.
    const std::string letters(200000, 'a');
    EXPECT_EQ(fl::subscripts("_" + letters), "<sub>" + letters + "</sub>");
    EXPECT_EQ(fl::svgSubSup("<sub>" + letters + "</sub>"),
              R"(<tspan dy="4" font-size="11">)" + letters + R"(</tspan><tspan dy="-4"></tspan>)");
}

TEST(QuantityNotation, SvgEqualsLabel) {
    SettingsGuard guard;
    // Starts from the defaults, so the decimal commas expected below do not depend on what ran
    // before.
    fl::settings() = fl::Settings{};
    EXPECT_EQ(fl::svgEqLabel("U", 230, "V"), "U = 230 V");
    // A value that is not finite leaves the symbol alone, with no equals sign or unit. fmtPrefixed
    // differs: it writes "? F" for NaN.
    EXPECT_EQ(fl::svgEqLabel("U", kNaN, "V"), "U");
    EXPECT_EQ(fl::svgEqLabel("U", -kInf, "V"), "U");
    // The degree sign follows the number without a space, unlike "230 V".
    EXPECT_EQ(fl::svgEqLabel("phi", 36.87, "°"), "φ = 36,87°");
    EXPECT_EQ(fl::svgEqLabel("I_a", -1.5, "A"),
              R"(I<tspan dy="4" font-size="11">a</tspan><tspan dy="-4"></tspan> = −1,5 A)");
    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::svgEqLabel("n", 2.5, ""), "n = 2.5");
}

TEST(QuantityNotation, PrefixCrumb) {
    SettingsGuard guard;
    fl::settings() = fl::Settings{};
    struct Case {
        double x;
        const char* unit;
        const char* shown; // inside "(= …)", or nullptr for no crumb
    };
    // The crumb appears only when the size is below 0.1 or at least 10000: 0.0999 Ω gives 99,9 mΩ
    // but 0.1 A gives nothing, and 10000 VA gives 10 kVA but 9999.9 W nothing. The sign does not
    // count, so -0.05 A is −50 mA. Past the ends of the prefix range the last one is kept: 1e-15 F
    // is 0,001 pF and 5e13 Hz is 50000 GHz. Units are matched by case, so "f" gets no crumb.
    const Case cases[] = {
        {0.0047, "F", "4,7 mF"},  {12000, "W", "12 kW"},     {-0.05, "A", "−50 mA"},
        {1e-15, "F", "0,001 pF"}, {5e13, "Hz", "50000 GHz"}, {4.7e-9, "F", "4,7 nF"},
        {0.0999, "Ω", "99,9 mΩ"}, {10000, "VA", "10 kVA"},   {2.2e6, "Ω", "2,2 MΩ"},
        {33e-6, "H", "33 µH"},    {1.5e4, "VAr", "15 kVAr"}, {230, "V", nullptr},
        {0.5, "A", nullptr},      {0.1, "A", nullptr},       {2000, "W", nullptr},
        {9999.9, "W", nullptr},   {0.0047, "kg", nullptr},   {0.0047, "", nullptr},
        {0.0047, "f", nullptr},   {0, "V", nullptr},         {kNaN, "V", nullptr},
        {kInf, "V", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.unit);
        // The crumb brings its own leading space, so it can follow a value directly, and no crumb
        // is an empty string, not a lone space.
        const std::string want =
            c.shown ? std::string(" <span class=\"crumb\">(= ") + c.shown + ")</span>" : "";
        EXPECT_EQ(fl::siCrumb(c.x, c.unit), want);
    }
    fl::settings().decimalComma = false;
    EXPECT_EQ(fl::siCrumb(0.0047, "F"), R"( <span class="crumb">(= 4.7 mF)</span>)");
}

TEST(QuantityNotation, PrefixedValue) {
    SettingsGuard guard;
    fl::settings() = fl::Settings{};
    struct Case {
        double x;
        const char* unit;
        const char* want;
    };
    // The prefix must fit the number as rounded for display: 999.996 µF would round to 1000 µF, so
    // it becomes 1 mF, while 999.4 Ω stays below the step. The limits differ from siCrumb's: 1500
    // W already takes a prefix here. Below the smallest prefix the value goes to a power of ten,
    // so 3.6e-15 Ω is not written as 0,0036 pΩ.
    const Case cases[] = {
        // Far from 1: the prefix that leaves 1 to 999 in front.
        {20e-6, "F", "20 µF"},
        {33e-6, "F", "33 µF"},
        {-20e-6, "F", "−20 µF"},
        {0.05, "H", "50 mH"},
        {22000, "Ω", "22 kΩ"},
        {4.7e-9, "F", "4,7 nF"},
        {999.996e-6, "F", "1 mF"},
        // From 1000 up, as a person writes a part's value: 1 kΩ beside 10 kΩ, never 1000 Ω.
        {1000, "Ω", "1 kΩ"},
        {4700, "Ω", "4,7 kΩ"},
        {2200, "Ω", "2,2 kΩ"},
        {10000, "Ω", "10 kΩ"},
        {999.9996, "Ω", "1 kΩ"},
        {1500, "W", "1,5 kW"},
        {1, "F", "1 F"},
        // Near 1, other units and unknowns: as fmtValUnit writes them.
        {0.5, "Ω", "0,5 Ω"},
        {999.4, "Ω", "999,4 Ω"},
        {230, "V", "230 V"},
        {0, "F", "0 F"},
        {3.6e-15, "Ω", "3,6·10⁻¹⁵ Ω"},
        {1e-12, "F", "1 pF"},
        {0.0047, "kg", "0,0047 kg"},
        {kNaN, "F", "? F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.unit);
        EXPECT_EQ(fl::fmtPrefixed(c.x, c.unit), c.want);
    }
}

TEST(QuantityNotation, PrefixableUnits) {
    // The order is compared as well as the contents. "kg" is not listed, which is why it gets
    // neither a crumb nor a prefix above.
    const std::vector<std::string> want{"V", "A", "Ω", "W", "F", "H", "VA", "VAr", "Hz"};
    EXPECT_EQ(fl::prefixableUnits(), want);
}
