#include <string>
#include <vector>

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

TEST(SearchForm, FitTellsAWholeWordFromAWordStartAndFromInsideAWord) {
    struct Case {
        const char* haystack; // both in the form the search fields compare
        std::vector<const char*> needles;
        fl::WordFit want;
    };
    using enum fl::WordFit;
    const Case cases[] = {
        {"installation ledere fase nul jord pe pen", {"pe"}, Whole},
        {"kompensering faseforbedring", {"pe"}, Inside},
        {"impedans", {"pe"}, Inside},
        {"stikkontakt med jord", {"stik"}, WordStart},
        // A word bent as Danish bends it is still the word; a short needle is not bent.
        {"ohms lov", {"ohm"}, Whole},
        {"modstande i serie", {"modstand"}, Whole},
        {"stikkontakten", {"stikkontakt"}, Whole},
        {"ledernes farver", {"leder"}, Whole},
        {"stikledning", {"stik"}, WordStart},
        {"fase nul pen", {"pe"}, WordStart},
        {"dobbelt stikkontakt", {"kontakt"}, Inside},
        // Brackets, signs and the text's ends part words; the best place counts.
        {"fejlstrømsafbryder (rcd)", {"rcd"}, Whole},
        {"trykknap (impulstryk)", {"tryk"}, WordStart},
        {"øvelser eksamen", {"eksamen"}, Whole},
        {"u0 / ia", {"ia"}, Whole},
        {"xl = 2 · pi · f · l", {"pi"}, Whole},
        // Danish letters typed without them, and non-ASCII letters inside a word.
        {"spændingsfald 1faset", {"spaendingsfald"}, Whole},
        {"måling", {"maling"}, Whole},
        {"målekategori", {"kategori"}, Inside},
        {"støv", {"stov"}, Whole},
        {"støv", {"tov"}, Inside},
        {"støv", {"tav"}, None},
        // Any of several names: the closest fit of all.
        {"hpfiafbryder til rcd", {"hpfi", "rcd"}, Whole},
        {"hpfiafbryder", {"hpfi", "rcd"}, WordStart},
        {"fejlstrøm", {"xyz"}, None},
        {"", {"a"}, None},
        {"abc", {""}, None},
    };
    for (const Case& c : cases) {
        std::vector<std::u32string> needles;
        for (const char* needle : c.needles)
            needles.push_back(fl::searchCodes(needle));
        EXPECT_EQ(fl::searchCodesFit(fl::searchCodes(c.haystack), needles), c.want)
            << c.haystack << " / " << c.needles.front();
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
