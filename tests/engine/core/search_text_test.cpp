#include <string>

#include <gtest/gtest.h>

#include "core/search_text.h"

namespace {

TEST(SearchForm, SymbolsMarkupAndSpellingsComeOutAlike) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        // A symbol as shown, as stored and as typed.
        {"Z<sub>s</sub>", "zs"},
        {"R<SUB>ISO", "riso"},
        {"Z_s", "zs"},
        {"ZS", "zs"},
        {"U₀", "u0"},
        {"U<sub>0</sub> / I<sub>a</sub>", "u0 / ia"},
        {"X_L", "xl"},
        {"cos φ", "cos phi"},
        {"COS Φ", "cos phi"},
        {"IΔn", "ideltan"},
        {"mm²", "mm2"},
        {"10⁻³", "103"},
        {"ρ · l / q", "rho · l / q"},
        {"µF", "uf"},
        // Hyphens, dashes and blanks.
        {"IP-kode", "ipkode"},
        {"T-568B", "t568b"},
        {"Kredsløb – fremgangsmåde", "kredsløb fremgangsmåde"},
        {"  a \t b&nbsp;&nbsp;c  ", "a b c"},
        // Markup between words still parts them; entities read as their signs.
        {"fase<br>nul", "fase nul"},
        {"<p class=\"x\">Ohm</p>", "ohm"},
        {"R &amp; X", "r & x"},
        {"a < b > c", "a < b > c"},
        {"1<2", "1<2"},
        // German and Swedish keys for æ and ø; accents fall away.
        {"Spänding", "spænding"},
        {"strÖm", "strøm"},
        {"idé", "ide"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::searchForm(c.in), c.want) << c.in;
}

TEST(SearchForm, ContainsTakesTheKeyboardSpellingsOfDanishLetters) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool contains;
        bool equals;
    };
    const Case cases[] = {
        {"spændingsfald", "spaendingsfald", true, true},
        {"spændingsfald", "spændingsfald", true, true},
        {"fejlstrømsafbryder", "fejlstrom", true, false},
        {"fejlstrømsafbryder", "fejlstroemsafbryder", true, true},
        {"måling", "maaling", true, true},
        {"måling", "maling", true, true},
        {"øvelser", "ovelser", true, true},
        {"kapslingsklasse", "klasse", true, false},
        // Only the haystack's letters have other spellings: "ae" in a text stays "ae".
        {"michael", "michæl", false, false},
        {"spændingsfald", "spandingsfald", false, false},
        {"strøm", "strøms", false, false},
        {"fejlstrøm", "", false, false},
        {"", "a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fl::searchFormContains(c.haystack, c.needle), c.contains)
            << c.haystack << " / " << c.needle;
        EXPECT_EQ(fl::searchFormEquals(c.haystack, c.needle), c.equals)
            << c.haystack << " / " << c.needle;
    }
}

TEST(SearchForm, MalformedBytesNeitherCrashNorMatchLetters) {
    const std::string broken = std::string("ab\xC3") + "\xFF" + "cd\xE2\x82";
    EXPECT_EQ(fl::searchForm(broken), std::string("ab\xC3\xFF"
                                                  "cd\xE2\x82"));
    EXPECT_TRUE(fl::searchFormContains(fl::searchForm(broken), "cd"));
    EXPECT_FALSE(fl::searchFormContains(fl::searchForm(broken), "abc"));
}

} // namespace
