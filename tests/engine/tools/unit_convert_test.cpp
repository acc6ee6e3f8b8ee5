/*
 * Checks the unit tables, fl::enhederConvert, which answers a value and a unit with an HTML table
 * of results, and fl::unitInValueText, which gives advice when a unit is typed in the number
 * field. Some tests build the expected HTML with numbers() and compare it whole. Others go the
 * opposite way: readTable() splits the HTML into rows and readShown() turns a shown number into a
 * double, which can then be checked or fed into a new conversion. The decimal sign is a shared
 * setting, so each test that changes it holds a SettingsGuard first.
 */
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/settings_guard.h"
#include "tools/solver_format.h"
#include "tools/unit_convert.h"
#include "tools/unit_tables.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The table a conversion should give, each number through fmtNum with 6 digits.
std::string numbers(const std::vector<std::pair<const char*, double>>& rows) {
    Rows text;
    for (const auto& [label, value] : rows)
        text.push_back({label, fl::fmtNum(value, 6)});
    return fl::resultTable(text);
}

// The rows of a result table, read back from its HTML.
Rows readTable(const std::string& html) {
    // Expects each row to have a bold, right-aligned value cell after its label. The texts come
    // back as they stand in the HTML, with escapes still in place, and anything outside the rows,
    // such as a note above the table, is passed over.
    Rows rows;
    const std::string open = "<tr><td>", mid = "</td><td class=\"right\"><b>", close = "</b>";
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const auto m = html.find(mid, at);
        const auto c = html.find(close, m);
        rows.push_back({html.substr(at + open.size(), m - at - open.size()),
                        html.substr(m + mid.size(), c - m - mid.size())});
    }
    return rows;
}

// fmtNum's text with the point, hyphen and exponent settings of the test back to a double.
double readShown(std::string text) {
    // The shown minus is a character of several bytes in UTF-8, so it is cut by its length and
    // replaced with the hyphen that from_chars understands.
    const std::string minus = "−";
    if (text.rfind(minus, 0) == 0)
        text = "-" + text.substr(minus.size());
    // The position is the digit's own value, and position 10 is the raised minus.
    static const char* const sup[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹", "⁻"};
    const auto dot = text.find("·10");
    if (dot != std::string::npos) {
        // For example 47·10⁻¹⁵ leaves "⁻¹⁵" here, which becomes "-15" in plain, and the text ends
        // up as 47e-15.
        std::string exp = text.substr(dot + std::string("·10").size());
        std::string plain;
        while (!exp.empty()) {
            bool hit = false;
            for (int i = 0; i < 11 && !hit; ++i) {
                const std::string s = sup[i];
                if (exp.rfind(s, 0) == 0) {
                    plain += i == 10 ? '-' : static_cast<char>('0' + i);
                    // The raised digits do not all take the same number of bytes in UTF-8, so the
                    // length of the matched one is erased.
                    exp.erase(0, s.size());
                    hit = true;
                }
            }
            // The first character that is not a raised digit or minus ends the exponent. What
            // follows it, such as a unit, is dropped when the text is put together again.
            if (!hit)
                break;
        }
        text = text.substr(0, dot) + "e" + plain;
    }
    // Text that cannot be read leaves NaN, and a NaN fails any EXPECT_NEAR it reaches.
    double value = NAN;
    // Reading stops at the first character that is no part of a number. A decimal comma would
    // therefore cut 0,35 down to 0, so callers must switch to the decimal point first.
    std::from_chars(text.data(), text.data() + text.size(), value); // locale-free
    return value;
}

TEST(UnitTables, CategoriesAndPrefixRows) {
    const auto& cats = fl::unitCategories();
    const char* names[] = {"Præfikser", "Energi", "Effekt", "Tværsnit og diameter",
                           "Vinkel",    "Tid",    "Længde", "Temperatur"};
    // Size 0 marks the three categories without a list of factors: prefixes, the circle and
    // temperature.
    const std::size_t sizes[] = {0, 6, 4, 0, 2, 6, 4, 0};
    ASSERT_EQ(cats.size(), 8u);
    for (std::size_t i = 0; i < cats.size(); ++i) {
        EXPECT_EQ(cats[i].name, names[i]);
        EXPECT_EQ(cats[i].units.size(), sizes[i]) << names[i];
    }
    EXPECT_EQ(cats[2].units[3].name, "hk (hestekraft)");
    // A factor is the size of the unit in a unit common to its category, so a conversion
    // multiplies by the factor of the unit converted from and divides by that of the other. One hk
    // is 735.5 W, and one radian is 180/π = 57.2958 degrees.
    EXPECT_EQ(cats[2].units[3].factor, 735.5);
    EXPECT_EQ(cats[4].units[1].factor, 57.29577951308232);
    EXPECT_EQ(cats[5].units[5].name, "år (365 døgn)");
    const auto& pre = fl::prefixRows();
    ASSERT_EQ(pre.size(), 8u);
    EXPECT_EQ(pre[2].name, "µ (mikro, 10⁻⁶)");
    // Row 4 is the plain unit with factor 1. The tests below pick rows by these positions, so a
    // change of order here moves their expectations too.
    EXPECT_EQ(pre[4].name, "(ingen)");
    EXPECT_EQ(pre[4].factor, 1);
    EXPECT_EQ(pre[7].factor, 1e9);
}

TEST(EnhederConvert, EdgeCases) {
    struct Case {
        const char* name;
        std::string category;
        double value;
        const char* unit;
        int index;
        // The diameter and the cross-section. NaN stands for an empty field, here and in value.
        double d, q;
        std::string want;
    };
    const double nan = NAN;
    // The diameter for a cross-section of 1.5 mm²: √(4 · 1.5 / π), about 1.382 mm.
    const double dq = std::sqrt(6 / M_PI);
    // Temperature takes index 0 as °C and 1 as K; index 7 here is read as °F, so 212 becomes 100
    // °C. With d = 2 and q = 10 and no word on which was typed last, the diameter is used and
    // gives π mm² and radius 1 mm. A negative size keeps its rows but shows a question mark. Empty
    // or infinite values, an index outside the list and an unknown category give an empty string.
    const Case cases[] = {
        {"energy from kWh", "Energi", 1, "", 4, nan, nan,
         numbers({{"J", 3600000},
                  {"kJ", 3600},
                  {"MJ", 3.6},
                  {"Wh", 1000},
                  {"kWh", 1},
                  {"MWh", 0.001}})},
        {"radian", "Vinkel", 1, "", 1, nan, nan,
         numbers({{"grader (°)", 57.29577951308232}, {"radianer", 1}})},
        {"year", "Tid", 1, "", 5, nan, nan,
         numbers({{"s", 31536000},
                  {"ms", 31536000000},
                  {"min", 525600},
                  {"h", 8760},
                  {"døgn", 365},
                  {"år (365 døgn)", 1}})},
        {"horsepower", "Effekt", 1, "", 3, nan, nan,
         numbers({{"W", 735.5}, {"kW", 0.7355}, {"MW", 0.0007355}, {"hk (hestekraft)", 1}})},
        {"zero kelvin", "Temperatur", 0, "", 1, nan, nan,
         numbers({{"°C", -273.15}, {"K", 0}, {"°F", -459.67}})},
        {"boiling", "Temperatur", 100, "", 0, nan, nan,
         numbers({{"°C", 100}, {"K", 373.15}, {"°F", 212}})},
        {"fahrenheit for any other index", "Temperatur", 212, "", 7, nan, nan,
         numbers({{"°C", 100}, {"K", 373.15}, {"°F", 212}})},
        {"both, diameter typed last", "Tværsnit og diameter", nan, "", -1, 2, 10,
         "<p class=\"hint0\">Begge felter er udfyldt: regnet ud fra diameteren, som du skrev "
         "sidst.</p>" +
             fl::resultTable({{"Tværsnit q = π/4 · d²", fl::fmtValUnit(M_PI, "mm²")},
                              {"Radius", fl::fmtValUnit(1, "mm")}})},
        {"cross-section", "Tværsnit og diameter", nan, "", 0, nan, 1.5,
         fl::resultTable({{"Diameter d = √(4 · q / π)", fl::fmtValUnit(dq, "mm")},
                          {"Radius", fl::fmtValUnit(dq / 2, "mm")}})},
        {"negative cross-section", "Tværsnit og diameter", nan, "", 0, nan, -1.5,
         fl::resultTable({{"Diameter d = √(4 · q / π)", "? mm"}, {"Radius", "? mm"}})},
        {"negative diameter", "Tværsnit og diameter", nan, "", 0, -2, 10,
         "<p class=\"hint0\">Begge felter er udfyldt: regnet ud fra diameteren, som du skrev "
         "sidst.</p>" +
             fl::resultTable({{"Tværsnit q = π/4 · d²", "? mm²"}, {"Radius", "? mm"}})},
        {"neither d nor q", "Tværsnit og diameter", 5, "", 0, nan, nan, ""},
        {"empty value", "Energi", nan, "", 0, nan, nan, ""},
        {"empty value, prefixes", "Præfikser", nan, "F", 0, nan, nan, ""},
        {"empty value, temperature", "Temperatur", nan, "", 0, nan, nan, ""},
        {"infinite value", "Længde", INFINITY, "", 0, nan, nan, ""},
        {"index below", "Energi", 1, "", -1, nan, nan, ""},
        {"index past", "Energi", 1, "", 6, nan, nan, ""},
        {"index past, length", "Længde", 1, "", 4, nan, nan, ""},
        {"unknown category", "Tryk", 1, "", 0, nan, nan, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::enhederConvert(c.category, c.value, c.unit, c.index, c.d, c.q), c.want)
            << c.name;
}

TEST(EnhederConvert, PrefixesTrimAndEscapeTheUnit) {
    // The spaces around F must not reach the table: 0.000047 divided by 10⁻⁶ is shown as 47 µF.
    const auto rows = readTable(fl::enhederConvert("Præfikser", 0.000047, " F ", 0, NAN, NAN));
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"µ (mikro, 10⁻⁶)", "47 µF"}));
    EXPECT_EQ(rows[4].second, fl::fmtNum(0.000047, 6) + " F");
    // The index plays no part for prefixes: with 3 instead of 0 the value is still taken as 4700
    // plain Ω, so the kilo row shows 4,7 kΩ.
    const auto ohm = readTable(fl::enhederConvert("Præfikser", 4700, "Ω", 3, NAN, NAN));
    EXPECT_EQ(ohm[5], (std::pair<std::string, std::string>{"k (kilo, 10³)", "4,7 kΩ"}));
    EXPECT_EQ(ohm[4].second, "4700 Ω");
    // The unit is text from the user placed inside HTML, so < and & must come out escaped. The >
    // stays as it is.
    const auto markup = fl::enhederConvert("Præfikser", 1, "<b>&", 0, NAN, NAN);
    EXPECT_EQ(markup.find("<b>&"), std::string::npos);
    EXPECT_NE(markup.find("G&lt;b>&amp;"), std::string::npos);
}

TEST(EnhederConvert, BelowAbsoluteZeroIsRefused) {
    // Each value lies just past the limit of its scale: -273.15 °C, 0 K and -459.67 °F. Only the
    // first entry spells out std::pair, which fixes the type for the others.
    for (const auto& [value, index] : {std::pair{-274.0, 0}, {-0.5, 1}, {-460.0, 2}}) {
        const auto html = fl::enhederConvert("Temperatur", value, "", index, NAN, NAN);
        EXPECT_NE(html.find("absolutte nulpunkt"), std::string::npos) << value;
        EXPECT_EQ(html.find("<table>"), std::string::npos) << value;
    }
    // The limit itself is allowed, so rounding on the way from °F must not make it count as
    // colder.
    EXPECT_NE(fl::enhederConvert("Temperatur", -459.67, "", 2, NAN, NAN).find("<table>"),
              std::string::npos);
}

// Every shown row, taken back to the chosen unit by the factors, gives the typed value within
// the six digits shown.
TEST(EnhederConvert, RowsRoundTripThroughTheChosenUnit) {
    SettingsGuard guard;
    // readShown needs the decimal point.
    fl::settings().decimalComma = false;
    for (const auto& cat : fl::unitCategories()) {
        // Categories without a unit list skip this loop, so only those with factors are tested.
        for (std::size_t i = 0; i < cat.units.size(); ++i) {
            for (double v : {1.0, 47.3, -0.0123, 987654.0}) {
                const auto rows =
                    readTable(fl::enhederConvert(cat.name, v, "", static_cast<int>(i), NAN, NAN));
                ASSERT_EQ(rows.size(), cat.units.size()) << cat.name;
                // One hour shows 60 in the min row, and 60 times the factor of min divided by the
                // factor of h is 1 again.
                for (std::size_t j = 0; j < rows.size(); ++j) {
                    EXPECT_EQ(rows[j].first, cat.units[j].name);
                    // Tiny magnitudes keep their power of ten and read back like the rest.
                    const double back =
                        readShown(rows[j].second) * cat.units[j].factor / cat.units[i].factor;
                    // Six significant digits are off by at most half a unit in the last one. The
                    // worst case is a number just above 1.00000, where 0.000005 is a relative
                    // error of 5e-6.
                    EXPECT_NEAR(back, v, std::fabs(v) * 5e-6)
                        << cat.name << " " << v << " " << cat.units[i].name << " -> "
                        << rows[j].first << " " << rows[j].second;
                }
            }
        }
    }
}

// A converted value too small for plain digits keeps its power of ten; one past what a number
// can hold, or one that vanishes in the division, says so in its row.
TEST(EnhederConvert, ValuesBeyondPlainDigitsAreNeverZero) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        const char* name;
        std::string category;
        double value;
        std::string unit;
        int index;
        std::size_t row;
        std::string want;
    };
    // 1e300 in pico would be 1e312 and 1e301 years about 3e308 seconds, both past the largest
    // double. 5e-324 is the smallest double, so dividing it by 10⁹ gives 0. The others stay within
    // range: 10⁻³ J divided by 3.6·10⁹ J per MWh is 277,778·10⁻¹⁵. Despite its name, the case for
    // a second converts 10⁻⁶ s, which gives 31,7098·10⁻¹⁵ years.
    const Case cases[] = {
        {"47 µF in giga", "Præfikser", 47e-6, "F", 0, 7, "47·10⁻¹⁵ GF"},
        {"47 µF in micro", "Præfikser", 47e-6, "F", 0, 2, "47 µF"},
        {"huge in pico", "Præfikser", 1e300, "F", 0, 0, "for stort til at regne med"},
        {"tiniest in giga", "Præfikser", 5e-324, "F", 0, 7, "for lille til at regne med"},
        {"a millijoule in MWh", "Energi", 1e-3, "", 0, 5, "277,778·10⁻¹⁵"},
        {"a second in years", "Tid", 1e-6, "", 0, 5, "31,7098·10⁻¹⁵"},
        {"huge years in seconds", "Tid", 1e301, "", 5, 0, "for stort til at regne med"},
        {"thin wire", "Tværsnit og diameter", NAN, "", 0, 0, "7,854·10⁻¹⁵ mm²"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The circle takes its input from the diameter and not from value, so only that case gets
        // one. π/4 · (10⁻⁷)² is 7,854·10⁻¹⁵ mm².
        const double d = c.category == "Tværsnit og diameter" ? 1e-7 : NAN;
        const auto rows =
            readTable(fl::enhederConvert(c.category, c.value, c.unit, c.index, d, NAN));
        // Stops the test before a missing row is read.
        ASSERT_GT(rows.size(), c.row);
        EXPECT_EQ(rows[c.row].second, c.want);
    }
}

TEST(EnhederConvert, TemperatureAndCircleRoundTrips) {
    SettingsGuard guard;
    fl::settings().decimalComma = false;
    for (double c0 : {-40.0, 0.0, 21.5, 100.0, 1234.5}) {
        // The value goes from °C to K, on to °F and back to °C, each step starting from the
        // rounded text of the one before. For example 100 °C gives 373.15 K, then 212 °F, then 100
        // °C.
        const auto fromC = readTable(fl::enhederConvert("Temperatur", c0, "", 0, NAN, NAN));
        const auto fromK = readTable(
            fl::enhederConvert("Temperatur", readShown(fromC[1].second), "", 1, NAN, NAN));
        const auto fromF = readTable(
            fl::enhederConvert("Temperatur", readShown(fromK[2].second), "", 2, NAN, NAN));
        // The tolerance leaves room for the rounding in each of the three shown numbers.
        EXPECT_NEAR(readShown(fromF[0].second), c0, 1e-2) << c0;
    }
    // These are cut from the end of the shown text. Their size counts bytes, which keeps the cut
    // right although ² takes more than one.
    const std::string mm2 = " mm²", mm = " mm";
    for (double d : {0.5, 1.38, 2.0, 11.3}) {
        // The diameter gives a cross-section, whose shown text must lead back to the same
        // diameter. For d = 2 that is about 3.1416 mm² and back to 2 mm.
        const auto q = readTable(fl::enhederConvert("Tværsnit og diameter", NAN, "", 0, d, NAN));
        const std::string qText = q[0].second.substr(0, q[0].second.size() - mm2.size());
        const auto back = readTable(
            fl::enhederConvert("Tværsnit og diameter", NAN, "", 0, NAN, readShown(qText)));
        const std::string dText = back[0].second.substr(0, back[0].second.size() - mm.size());
        EXPECT_NEAR(readShown(dText), d, d * 1e-4) << d;
        // The second row of the first conversion is the radius.
        EXPECT_NEAR(readShown(q[1].second.substr(0, q[1].second.size() - mm.size())), d / 2,
                    d * 1e-4);
    }
}

// A prefix written in the unit is read: 350 with "mA" is 0,35 A, the rows carry the plain unit
// (no "kmA"), and a note says how the unit was read. A squared unit's prefix counts twice.
// Units that only begin with a prefix letter ("m", "min") are left as they are.
TEST(EnhederConvert, PrefixInTheUnitIsRead) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    struct Case {
        double value;
        const char* unit;
        std::size_t row; // of prefixRows
        const char* want;
        const char* note; // "" for none
    };
    // 350 mA is first 0,35 A, and dividing by 1000 gives 350·10⁻⁶ kA. For squares the prefix is
    // squared: 1,5 mm² is 1,5·10⁻⁶ m², and 3 m² is 3·10⁻⁶ km² because a km² is 10⁶ m². A u is
    // accepted for µ and shown as µ. The numbers in the note follow the same format as the rows.
    const Case cases[] = {
        {350, "mA", 4, "0,35 A", "350 mA = 0,35 A"},
        {350, "mA", 3, "350 mA", "350 mA = 0,35 A"},
        {350, "mA", 5, "350·10⁻⁶ kA", "350 mA = 0,35 A"},
        {4.7, "kΩ", 4, "4700 Ω", "4,7 kΩ = 4700 Ω"},
        {47, "uF", 2, "47 µF", "47 µF = 47·10⁻⁶ F"},
        {1.5, "mm²", 4, "1,5·10⁻⁶ m²", "1,5 mm² = 1,5·10⁻⁶ m²"},
        {1.5, "mm²", 3, "1,5 mm²", "1,5 mm² = 1,5·10⁻⁶ m²"},
        {2, "m", 5, "0,002 km", ""},
        {3, "m²", 5, "3·10⁻⁶ km²", ""},
        {2, "min", 4, "2 min", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " row " + std::to_string(c.row));
        const std::string html = fl::enhederConvert("Præfikser", c.value, c.unit, 0, NAN, NAN);
        const auto rows = readTable(html);
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_EQ(rows[c.row].second, c.want);
        // The note is a paragraph of class hint0, so a unit that was left alone must give HTML
        // without that name.
        if (*c.note)
            EXPECT_NE(html.find(c.note), std::string::npos) << html;
        else
            EXPECT_EQ(html.find("hint0"), std::string::npos) << html;
    }
    // No row names a unit with two prefixes.
    for (const auto& [label, shown] :
         readTable(fl::enhederConvert("Præfikser", 350, "mA", 0, NAN, NAN)))
        for (const char* doubled : {"kmA", "mmA", "pmA", "MmA", "µmA"})
            EXPECT_EQ(shown.find(doubled), std::string::npos) << shown;
}

// With diameter and cross-section both filled, the one typed last is used and the sheet says so.
TEST(EnhederConvert, CircleFromTheFieldTypedLast) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    const std::string fromArea =
        fl::enhederConvert("Tværsnit og diameter", NAN, "", 0, 2, 10, true);
    EXPECT_NE(fromArea.find("regnet ud fra tværsnittet, som du skrev sidst"), std::string::npos);
    const auto rows = readTable(fromArea);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "Diameter d = √(4 · q / π)");
    EXPECT_EQ(rows[0].second, fl::fmtValUnit(std::sqrt(40 / M_PI), "mm"));
    // One field alone needs no note, whichever was typed last.
    EXPECT_EQ(fl::enhederConvert("Tværsnit og diameter", NAN, "", 0, NAN, 10, false).find("hint0"),
              std::string::npos);
    // With the cross-section empty the diameter is used, even though the flag points to the other
    // field.
    EXPECT_EQ(fl::enhederConvert("Tværsnit og diameter", NAN, "", 0, 2, NAN, true).find("hint0"),
              std::string::npos);
}

} // namespace

// A value typed with its unit in the value field is told where the unit goes; text that is not
// a number followed by a unit gets no such line.
TEST(EnhederConvert, AUnitInTheValueFieldIsSentToItsPlace) {
    SettingsGuard guard;
    fl::settings().decimalComma = true;
    // The advice repeats the number in the sheet's own format: 1,5e3 becomes 1500 and a typed
    // hyphen becomes a minus sign. For Præfikser the unit is sent to the field Enhed, for the
    // others to an entry in the list under Fra. The words dage and timer lead to the entries døgn
    // and h, while uger has no entry and gets the general wording. An empty want means that no
    // advice is given.
    const struct {
        const char* category;
        const char* typed;
        const char* want;
    } cases[] = {
        {"Præfikser", "4,7 kV", "skriv kun tallet her (fx 4,7) og kV i feltet Enhed"},
        {"Præfikser", "50µF", "skriv kun tallet her (fx 50) og µF i feltet Enhed"},
        {"Præfikser", "2,5 mm²", "skriv kun tallet her (fx 2,5) og mm² i feltet Enhed"},
        {"Tid", "365 dage", "skriv kun tallet her (fx 365) og vælg „døgn“ under Fra"},
        {"Tid", "5 timer", "skriv kun tallet her (fx 5) og vælg „h“ under Fra"},
        {"Tid", "2 uger", "skriv kun tallet her (fx 2) og vælg enheden under Fra"},
        {"Tid", "2 døgn", "skriv kun tallet her (fx 2) og vælg „døgn“ under Fra"},
        {"Energi", "1,5 kWh", "skriv kun tallet her (fx 1,5) og vælg „kWh“ under Fra"},
        {"Effekt", "3 hk", "skriv kun tallet her (fx 3) og vælg „hk (hestekraft)“ under Fra"},
        {"Vinkel", "90°", "skriv kun tallet her (fx 90) og vælg „grader (°)“ under Fra"},
        {"Temperatur", "-5 °C", "skriv kun tallet her (fx −5) og vælg „°C“ under Fra"},
        {"Længde", "1,5e3 km", "skriv kun tallet her (fx 1500) og vælg „km“ under Fra"},
        // A symbol that is a unit of the list and a prefix is the unit: 5 m is no 5 milli.
        {"Længde", "5 m", "skriv kun tallet her (fx 5) og vælg „m“ under Fra"},
        {"Længde", "5m", "skriv kun tallet her (fx 5) og vælg „m“ under Fra"},
        {"Længde", "5 mm", "skriv kun tallet her (fx 5) og vælg „mm“ under Fra"},
        {"Tid", "3 h", "skriv kun tallet her (fx 3) og vælg „h“ under Fra"},
        {"Tid", "3 s", "skriv kun tallet her (fx 3) og vælg „s“ under Fra"},
        {"Effekt", "2 W", "skriv kun tallet her (fx 2) og vælg „W“ under Fra"},
        {"Energi", "2 J", "skriv kun tallet her (fx 2) og vælg „J“ under Fra"},
        {"Temperatur", "2 K", "skriv kun tallet her (fx 2) og vælg „K“ under Fra"},
        {"Præfikser", "2 T", "skriv kun tallet her (fx 2) og T i feltet Enhed"},
        // A prefix that is no unit of the list is part of the number: "4,7k" is 4700.
        {"Præfikser", "4,7k", ""},
        {"Præfikser", "5 m", ""},
        {"Længde", "2 k", ""},
        {"Tid", "5 m", ""},
        {"Effekt", "3 M", ""},
        // Not a unit after a number: the general line stays.
        {"Præfikser", "abc", ""},
        {"Præfikser", "2x3", ""},
        {"Præfikser", "2+", ""},
        {"Tid", "5 min 3", ""},
        {"Tid", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::unitInValueText(c.category, c.typed), c.want) << c.typed;
}
