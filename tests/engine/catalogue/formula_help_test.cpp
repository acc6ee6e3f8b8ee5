/*
 * Tests the Danish help texts of the formulas: the lookup by id, the agreement with the formula
 * catalogue, the length and form of the texts, and selected wording. Most tests fetch an entry
 * through fl::formulaHelp, which gives null for an unknown id, and therefore assert the pointer
 * before they read from it. The variables of an entry are held in the same order as in the
 * catalogue and are compared by position. Two tests fill a table of their own instead.
 */
#include "catalogue/formula_help.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"

namespace {

// Characters, not bytes: Danish letters and signs take two or three bytes each.
size_t charCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        // In UTF-8 every byte after the first of a character has the form 10xxxxxx, and those are
        // skipped. "å" is C3 A5: C3 counts and A5 does not, so the result is 1.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// Only <sub>…</sub> is allowed as markup.
bool onlySubTags(const std::string& s) {
    for (size_t at = s.find('<'); at != std::string::npos; at = s.find('<', at + 1)) {
        // Each '<' must begin one of the two tags, so a bare less-than sign fails too. compare()
        // stops at the end of the string, which makes a '<' in the last place a plain mismatch.
        if (s.compare(at, 5, "<sub>") != 0 && s.compare(at, 6, "</sub>") != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(FormulaHelp, OhmInFull) {
    const fl::FormelHelp* h = fl::formulaHelp("ohm");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->useText,
              "Ohms lov er grundformlen i al el-lære. Den bruges, hver gang du kender to af "
              "størrelserne spænding, strøm og modstand og skal finde den tredje – fx hvor stor "
              "strøm en modstand trækker ved 230 V, eller hvilken modstand der skal til for at "
              "begrænse strømmen til 20 mA. Den gælder for ohmske komponenter (modstande, "
              "varmelegemer, glødetråde) i jævnstrøm og for effektværdier i vekselstrøm. I "
              "vekselstrøm med spoler og kondensatorer bruges impedansen Z i stedet for R.");
    // Symbols, texts and order are all compared, so swapping two variables fails as well.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"U", "Spændingen over komponenten – ikke nødvendigvis kildens spænding, hvis der sidder "
              "flere komponenter i serie. Måles i volt."},
        {"I", "Strømmen gennem komponenten. Den er den samme hele vejen rundt i en "
              "serieforbindelse. Måles i ampere; skriv fx 20m for 20 mA."},
        {"R", "Komponentens modstand i ohm. Skriv 4,7k for 4,7 kΩ."}};
    EXPECT_EQ(h->vars, want);
}

TEST(FormulaHelp, WireAndHeronInFull) {
    const fl::FormelHelp* wire = fl::formulaHelp("wire");
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->useText,
              "Bruges til at finde modstanden i et kabel ud fra materiale, længde og tværsnit – "
              "første skridt i en spændingsfaldsberegning. Husk, at strømmen skal frem og "
              "tilbage, så længden normalt er to gange kabellængden. Med kendt modstand kan man "
              "gå baglæns og finde det tværsnit, der holder spændingsfaldet under grænsen.");
    // The size is asserted first because the lines below index into the vector.
    ASSERT_EQ(wire->vars.size(), 4u);
    EXPECT_EQ(wire->vars[1].second, "Resistiviteten (den specifikke modstand) for materialet: "
                                    "kobber 0,0175, aluminium 0,0287 Ω·mm²/m.");
    EXPECT_EQ(wire->vars[2].second,
              "Lederlængden i meter – ved en enfaset ledning 2 × kabellængden, fordi strømmen "
              "løber ud i den ene leder og hjem i den anden.");

    const fl::FormelHelp* heron = fl::formulaHelp("heron");
    ASSERT_NE(heron, nullptr);
    EXPECT_EQ(heron->useText,
              "Bruges til arealet af en trekant, når man kun kender de tre sider og hverken "
              "højde eller vinkler. Man regner først den halve omkreds s = (a + b + c) / 2 og "
              "sætter ind. Praktisk til grunde og tagflader, hvor man kan måle siderne men ikke "
              "højden.");
    ASSERT_EQ(heron->vars.size(), 4u);
    EXPECT_EQ(heron->vars[0].second,
              "Arealet i kvadratenheder (m², cm² eller mm²) – samme enhed som siderne, i anden.");
    EXPECT_EQ(heron->vars[3].second, "Side c. Tilsammen skal to sider altid være længere end den "
                                     "tredje, ellers findes trekanten ikke.");
}

TEST(FormulaHelp, LookupIsExact) {
    // The lookup neither ignores case nor trims spaces, and it does not accept an id that merely
    // begins with a known one.
    for (const char* id : {"Ohm", "ohm ", " ohm", "", "ohmx"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fl::formulaHelp(id), nullptr);
    }
    // Two lookups must give the same address, so the pointer refers to a stored entry and not to
    // one built for the call.
    EXPECT_EQ(fl::formulaHelp("ohm"), fl::formulaHelp("ohm"));
}

TEST(FormulaHelp, TableMatchesCatalogue) {
    fl::FormelHelpTable table;
    fl::formelHelpCatalogue(table);
    // The loop below finds a text for every formula; the equal sizes add that no text is left over
    // without one.
    ASSERT_EQ(table.size(), fl::formulaCatalogue().size());
    size_t descriptions = 0;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        const fl::FormelHelp* h = fl::formulaHelp(e.id);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->vars.size(), e.vars.size());
        for (size_t i = 0; i < e.vars.size(); ++i) {
            // The position matters here: the description at index i has to belong to the variable
            // at index i.
            EXPECT_EQ(h->vars[i].first, e.vars[i].symbol);
        }
        descriptions += h->vars.size();
    }
    // The total over all formulas changes with the catalogue; a new formula with three variables
    // makes it 363.
    EXPECT_EQ(descriptions, 360u);
}

TEST(FormulaHelp, TextsKeepTheirShape) {
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        const fl::FormelHelp* h = fl::formulaHelp(e.id);
        ASSERT_NE(h, nullptr);
        // Tags count as characters too: "R<sub>e</sub>" counts as 13. The limits below hold for
        // the text as stored, not as shown.
        const size_t n = charCount(h->useText);
        EXPECT_GE(n, 122u);
        EXPECT_LE(n, 634u);
        EXPECT_TRUE(onlySubTags(h->useText));
        // These two begin with the name of their law; every other text has to begin with the word
        // "Bruges".
        if (e.id == "ohm") {
            EXPECT_TRUE(h->useText.starts_with("Ohms lov"));
        } else if (e.id == "power") {
            EXPECT_TRUE(h->useText.starts_with("Effektloven"));
        } else {
            EXPECT_TRUE(h->useText.starts_with("Bruges")) << h->useText;
        }
        for (const auto& [symbol, text] : h->vars) {
            // This adds the symbol to the formula id already traced, so a failure names both.
            SCOPED_TRACE(symbol);
            EXPECT_GE(charCount(text), 11u);
            EXPECT_LE(charCount(text), 151u);
            EXPECT_TRUE(onlySubTags(text));
            EXPECT_TRUE(text.ends_with(".")) << text;
        }
    }
}

TEST(FormulaHelp, AddReplacesAnEntry) {
    fl::FormelHelpTable table;
    fl::addFormelHelp(table, "x", "første", {{"a", "A"}});
    // The second call replaces the whole entry. If the variables were added to the old ones, there
    // would be three instead of two.
    fl::addFormelHelp(table, "x", "anden", {{"b", "B"}, {"c", "C"}});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table["x"].useText, "anden");
    EXPECT_EQ(table["x"].vars.size(), 2u);
}

// Texts that once taught something false: the earth resistance does not make the RCD trip, no
// voltage is used up on the way along a cable, and the drop limit is that of table G.52.1.
TEST(FormulaHelp, PhysicsTheRightWayRound) {
    // Each row holds a phrase that must be present and one that must not appear in the help for
    // that formula.
    const struct {
        const char* id;
        const char* says;
        const char* never;
    } cases[] = {
        {"instRe", "Kravet R<sub>e</sub> · IΔn ≤ U<sub>L</sub> sikrer, at berøringsspændingen",
         "får RCD'en til at slå fra"},
        {"vd1", "den del af den, der ligger over kablets modstand", "forsvinder"},
        {"vd2", "den del af spændingen, der ligger over kablet", "forsvinder"},
        {"vd3", "højst 3 % for belysning, 5 % for andre grupper (Tabel G.52.1)", "4–5 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const fl::FormelHelp* h = fl::formulaHelp(c.id);
        ASSERT_NE(h, nullptr);
        // The main text and the descriptions are joined, so the right phrase may stand in any of
        // them while the wrong one is barred from all. The space keeps the last word of one text
        // apart from the first word of the next.
        std::string all = h->useText;
        for (const auto& [symbol, text] : h->vars)
            all += " " + text;
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
        EXPECT_EQ(all.find(c.never), std::string::npos) << all;
    }
}
