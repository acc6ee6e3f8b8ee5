/*
 * Pins down two text functions of the solver. theoryText picks a Danish explanation for a step
 * heading by searching it for keys in a fixed order, with a fallback that depends on whether the
 * circuit is AC or DC. extractEquations cuts the equation rows and hints out of a step's HTML. The
 * key list is shared by the test that every rule can be reached and the test of the texts' form,
 * so both cover the same rules. Expected strings are compared whole in most places, so a change of
 * wording in the engine has to be made here as well.
 */
#include "sheet_text.h"
#include "solve/theory_texts.h"

#include <cmath>
#include <complex>
#include <set>

using fl::containsIgnoreCase;
using fl::extractEquations;
using fl::theoryText;

namespace {

// The keys in the order they are tried: a heading that is exactly one rule's key gets that
// rule's text, so every rule is reachable and the more special keys come first.
const char* const ruleKeys[] = {"Serieforbindelse",
                                "Parallelforbindelse",
                                "Serie: strømmen",
                                "Parallel: spændingen",
                                "Ohms lov for hele kredsen",
                                "Ohms lov med impedans",
                                "Ohms lov",
                                "Kirchhoffs 2. lov",
                                "Kirchhoffs 1. lov",
                                "Effektloven",
                                "P = I²·R",
                                "P = U²/R",
                                "Effekterne lægges sammen",
                                "kapacitive reaktans",
                                "induktive reaktans",
                                "Spolens impedans",
                                "Samlet impedans: I = U / z",
                                "modstandstrekanten",
                                "Effekt og effektfaktor",
                                "Effektfaktor",
                                "Faseforskydningsvinkel",
                                "Spænding over",
                                "Strømmen i",
                                "Seriekreds i grenen",
                                "strømtrekanten",
                                "reaktive strømme sammen",
                                "Aktiv effekt ud fra den aktive strøm",
                                "Effekt (tab) i spolen",
                                "Effekt i R1 (cos φ = 1)",
                                "Aktiv effekt ud fra strøm og modstand",
                                "Reaktiv effekt",
                                "Aktiv effekt",
                                "Tilsyneladende effekt",
                                "hele kredsen regnes igennem",
                                "ikke opgivet",
                                "kan ikke isoleres",
                                "Reaktanserne",
                                "hjælpespænding",
                                "Spændingen: U = I · Z",
                                "Impedans og vinkel",
                                "Impedans",
                                "strøm og effekt",
                                "Grenene lagt sammen",
                                "Effekten for hele kredsen",
                                "Grenenes effekter",
                                "komplekse tal",
                                "er ens",
                                "Måler",
                                "Spændingstrekant"};

// Compared for equality with what theoryText returns, so it must match the engine's wording to the
// byte. It also serves as the value a key must not produce, which is how a rule that never fires
// is noticed.
const std::string acFallback = "Brug formlen med de værdier, du allerede kender eller har fundet "
                               "i trinnene ovenfor. Husk at vinkler og reaktanser skal med, når "
                               "strøm og spænding er forskudt.";
// The DC wording leaves out angles and reactances and tells the reader to isolate the unknown
// first. The two fallbacks must differ, or a mixed-up circuit flag would go unseen.
const std::string dcFallback =
    "Brug formlen med de værdier, du allerede kender eller har fundet "
    "i trinnene ovenfor. Isolér den størrelse, du mangler, før du sætter "
    "tal ind.";

} // namespace

// The match is a substring search in which A–Z equals a–z and other bytes must be identical.
// "Amperemåler" contains "måler" because å is written the same in both, while "MÅLER" fails on Å
// against å although its other letters fold.
TEST(ContainsIgnoreCase, FoldsAsciiLettersOnly) {
    struct Case {
        const char* text;
        const char* key;
        bool want;
    };
    // An empty key is found in any text, even an empty one, and a key longer than the text is not
    // found. Spaces count: the key "Effekt i " matches "Effekt i R1" but not "Effekt iR1", which
    // lets a key end at a word boundary.
    const Case cases[] = {
        {"Ohms lov", "OHMS LOV", true},
        {"Amperemåler A1", "måler", true},
        {"MÅLER", "måler", false},
        {"Æble", "æble", false},
        {"", "", true},
        {"abc", "", true},
        {"ab", "abc", false},
        {"Reaktiv effekt", "aktiv effekt", true},
        {"Effekt i R1", "effekt i ", true},
        {"Effekt iR1", "Effekt i ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsIgnoreCase(c.text, c.key), c.want) << c.text << " / " << c.key;
}

// Feeding each key in as a whole heading shows both that its rule exists and that no earlier rule
// takes it. If "Ohms lov" were tried before "Ohms lov med impedans", both headings would give the
// same text and the second insert into the set would fail.
TEST(TheoryText, EveryRuleHasItsOwnTextInTableOrder) {
    std::set<std::string> seen;
    for (const char* key : ruleKeys) {
        const std::string text = theoryText(key, true);
        // A key that no rule knows would end in the fallback, so this separates a missing rule
        // from a shadowed one.
        EXPECT_NE(text, acFallback) << key;
        EXPECT_TRUE(seen.insert(text).second) << "text shared or rule shadowed: " << key;
        // Both kinds of circuit get the rule's text; only the fallback depends on the kind.
        EXPECT_EQ(theoryText(key, false), text) << key;
    }
    // Adding or removing a rule means changing the key list and this count together.
    EXPECT_EQ(seen.size(), 49u);
}

// The headings carry extra words before or after the key, as in "Strøm – Ohms lov", so the rules
// are shown to match anywhere in a heading and not just at its start.
TEST(TheoryText, QuotedTextsExactly) {
    struct Case {
        const char* heading;
        const char* text;
    };
    // "Amperemåler A1" reaches the meter rule from inside a word: the key "Måler" is found because
    // its M folds to m. The HTML tags in the texts are part of the comparison.
    const Case cases[] = {
        {"Serieforbindelse A",
         "I en serieforbindelse sidder komponenterne efter hinanden på én strømvej, så den samme "
         "strøm løber gennem dem alle, og modstandene lægges bare sammen. <b>Sådan:</b> læg "
         "værdierne for de komponenter, der sidder i serie, sammen – resultatet er gruppens "
         "samlede "
         "modstand."},
        {"Strøm – Ohms lov",
         "Ohms lov binder spænding, strøm og modstand sammen: U = I · R. Kender du to af dem for "
         "den samme komponent, finder du den tredje. <b>Sådan:</b> isolér den størrelse, du "
         "mangler "
         "(I = U/R eller R = U/I), og sæt de to kendte ind."},
        {"Samlet impedans: I = U / z",
         "Den samlede strøm findes af Ohms lov med den samlede impedans. <b>Sådan:</b> I = U / Z, "
         "hvor Z er hele kredsens impedans fra trinnet før."},
        {"Seriekreds i grenen B",
         "Grenen er selv en seriekreds: find dens impedans og vinkel som for en seriekreds, før "
         "grenen lægges sammen med de andre."},
        {"I fra strømtrekanten",
         "I en parallelkreds er grenstrømmene forskudt i forhold til hinanden: strømmen i "
         "modstanden er i fase med spændingen, spolens strøm er 90° bagud, kondensatorens 90° "
         "foran. <b>Sådan:</b> læg dem sammen som sider i en retvinklet trekant: I = "
         "√(I<sub>R</sub>² + (I<sub>L</sub> − I<sub>C</sub>)²)."},
        {"R2 kan ikke isoleres",
         "Her hænger de ukendte sammen gennem hele kredsen, så de kan ikke findes én ad gangen. På "
         "papir gør du det samme som programmet: gæt på den ukendte, regn kredsen igennem, og ret "
         "gættet, til de udregnede tal passer med de opgivne – eller opstil to ligninger og løs "
         "dem "
         "sammen."},
        {"Amperemåler A1",
         "Et amperemeter sidder i serie og viser strømmen i grenen; et voltmeter sidder parallelt "
         "og viser spændingen over det, det er sat over. <b>Sådan:</b> brug målerens visning som "
         "en kendt strøm eller spænding på det sted i kredsen."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(theoryText(c.heading, false), c.text) << c.heading;
}

// Since the first matching rule wins, the place of a rule in the table is part of its meaning.
// These checks use headings that hold several keys at once, or none of the keys listed above for
// the rule they should reach.
TEST(TheoryText, OrderAlternativesAndRequiredPairs) {
    // A key contained in a later key, ignoring case, loses to the earlier rule.
    EXPECT_EQ(theoryText("Reaktiv effekt Q", true), theoryText("Reaktiv effekt", true));
    // "Reaktiv effekt" holds "aktiv effekt" from its third letter on, so with the two rules
    // swapped every reactive power step would be explained as active power.
    EXPECT_NE(theoryText("Reaktiv effekt Q", true), theoryText("Aktiv effekt", true));
    // The same key at the start and at the end of a heading must lead to the same rule.
    EXPECT_EQ(theoryText("Ohms lov med impedans", true),
              theoryText("Strømmen – Ohms lov med impedans", true));
    // The heading also contains "Ohms lov", so the impedance rule has to come first; the next
    // check makes sure the text that wins really speaks of Z.
    EXPECT_NE(theoryText("Ohms lov med impedans", true), theoryText("Ohms lov", true));
    EXPECT_TRUE(has(theoryText("Ohms lov med impedans", true), "impedansen Z"));
    // Folding makes "effektfaktor" in this heading a hit for the key "Effektfaktor" too, so the
    // combined rule must be tried before it.
    EXPECT_NE(theoryText("Effekt og effektfaktor i B", true), theoryText("Effektfaktor", true));
    // Either alternative key fires its rule.
    EXPECT_EQ(theoryText("Spændingen over R1", false), theoryText("Spænding over", false));
    // The heading begins with "Aktiv effekt" and lacks the words "ud fra den aktive strøm".
    // Without an alternative key it would fall through to the general rule for active power. The
    // plural "modstandene" and the singular "modstanden" must both work.
    EXPECT_EQ(theoryText("Aktiv effekt – kun modstandene bruger aktiv effekt", true),
              theoryText("Aktiv effekt ud fra den aktive strøm", true));
    EXPECT_EQ(theoryText("Aktiv effekt – kun modstanden bruger aktiv effekt", true),
              theoryText("Aktiv effekt ud fra den aktive strøm", true));
    // The words "komplekse tal" do not occur here, so this heading too depends on an alternative
    // key.
    EXPECT_EQ(theoryText("Parallel (B): z = …", true), theoryText("komplekse tal", true));
    // The required pair fires only with both keys.
    const std::string resistorPower = theoryText("Effekt i R1 (P = U · I – i en modstand er "
                                                 "cos φ = 1)",
                                                 true);
    EXPECT_TRUE(has(resistorPower, "cos φ = 1"));
    // Each of these two headings holds one half of the pair: the first has cos φ = 1 but no
    // "Effekt i", the second the reverse. Neither may get the resistor text, since the claim that
    // cos φ is 1 holds for a resistor and not for any component.
    EXPECT_NE(theoryText("Vinkel med cos φ = 1", true), resistorPower);
    EXPECT_NE(theoryText("Effekt i R1", true), resistorPower);
}

TEST(TheoryText, ParallelStepsAreNotExplainedByTheSeriesRules) {
    // Headings as the parallel workings write them, with what their text must and must not say.
    struct Case {
        const char* heading;
        const char* must;
        // A phrase from the series explanation that would be wrong or misleading for a parallel
        // circuit, or nullptr when there is nothing to rule out.
        const char* mustNot;
    };
    const Case cases[] = {
        {"Reaktanserne: X<sub>L</sub> = 2 · π · f · L og X<sub>C</sub> = 1 / (2 · π · f · C)",
         "grenen med den mindste reaktans får den største strøm", "X<sub>L</sub> − X<sub>C</sub>"},
        {"Parallel (parallelgruppe A): samme spænding over alle grene, og I = U / Z i hver gren",
         "I = U / Z for hver parallel gren", nullptr},
        {"Effektfaktor: cos φ = I<sub>R</sub> / I", "i en parallelkreds cos φ = I<sub>R</sub>/I",
         "cos φ = P/S eller cos φ = R/Z"},
        {"Aktiv effekt", "I² · R for hver ohmsk modstand med strømmen gennem netop den modstand",
         "P = I² · R med den ohmske modstand"},
    };
    for (const Case& c : cases) {
        const std::string text = theoryText(c.heading, true);
        EXPECT_TRUE(has(text, c.must)) << c.heading << "\n" << text;
        // The null check must come before the search, because one case has no forbidden phrase.
        if (c.mustNot) {
            EXPECT_FALSE(has(text, c.mustNot)) << c.heading;
        }
    }
    // Ruling out the difference of the reactances must not cost the text its two basic formulas,
    // so they are looked for separately.
    const std::string reactances = theoryText("Reaktanserne", true);
    EXPECT_TRUE(has(reactances, "X<sub>L</sub> = 2 · π · f · L"));
    EXPECT_TRUE(has(reactances, "X<sub>C</sub> = 1 / (2 · π · f · C)"));

    // R ∥ L ∥ C at 50 Hz with X_L = 62,8 Ω and X_C = 159 Ω: the coil's branch, of the smaller
    // reactance, carries the larger current, and the circuit is inductive (the admittance's
    // imaginary part is negative), as the text says; X_L − X_C of a series circuit would have
    // called it capacitive.
    const double f = 50, l = 0.2, c = 20e-6, r = 100, u = 230;
    // With these values X_L = 2π · 50 · 0,2 ≈ 62,83 Ω and X_C = 1 / (2π · 50 · 20e-6) ≈ 159,15 Ω.
    // This part does not call the engine; it checks by calculation that the rule stated in the
    // text is true.
    const double xl = 2 * M_PI * f * l, xc = 1 / (2 * M_PI * f * c);
    EXPECT_NEAR(xl, 62.83, 0.01);
    EXPECT_NEAR(xc, 159.15, 0.01);
    // In a parallel circuit admittances add: 1/R is real, the coil gives −j/X_L and the capacitor
    // +jωC. The imaginary part is about −0,0159 + 0,0063 = −0,0096 S.
    const std::complex<double> y =
        1.0 / r + 1.0 / std::complex<double>(0, xl) + std::complex<double>(0, 2 * M_PI * f * c);
    // 230 / 62,83 ≈ 3,66 A in the coil against 230 / 159,15 ≈ 1,45 A in the capacitor.
    EXPECT_GT(u / xl, u / xc);
    EXPECT_LT(y.imag(), 0);
    EXPECT_LT(xl - xc, 0);
}

// A heading without any key falls through the whole table, and only then does the circuit flag
// choose the text. The empty heading is the simplest such case.
TEST(TheoryText, FallbacksByCircuitKind) {
    EXPECT_EQ(theoryText("", true), acFallback);
    EXPECT_EQ(theoryText("", false), dcFallback);
    EXPECT_EQ(theoryText("Vinkelfrekvens", false), dcFallback);
    // Danish letters are not folded: "MÅLER" is not "Måler".
    EXPECT_EQ(theoryText("MÅLER", true), acFallback);
    // The counterpart to the check above: only the ASCII letter m differs here, so the rule still
    // fires.
    EXPECT_EQ(theoryText("måler", true), theoryText("Måler", true));
}

// These headings say "Amperemeteret" and "Voltmeteret", which do not contain "måler", so the meter
// rule needs further keys. They also hold markup and words such as "strømmen" and "spændingen",
// and no earlier rule may catch them because of those.
TEST(TheoryText, MeterRowsGetTheMeterText) {
    const std::string meter = theoryText("Måler", true);
    EXPECT_TRUE(has(meter, "amperemeter"));
    for (const char* heading :
         {"Amperemeteret <span class=\"v\">A<sub>1</sub></span> sidder i serie og viser strømmen "
          "dér",
          "Voltmeteret <span class=\"v\">V<sub>1</sub></span> sidder parallelt og viser spændingen "
          "dér",
          "Amperemeteret <span class=\"v\">A<sub>1</sub></span> (med indre modstand) viser"})
        EXPECT_EQ(theoryText(heading, false), meter) << heading;
}

// Checks the form of the texts and not their content, so a newly written rule is held to the same
// limits as soon as its key is in the list.
TEST(TheoryText, EveryTextIsShortTaggedDanish) {
    for (const char* key : ruleKeys) {
        const std::string text = theoryText(key, true);
        // size() counts bytes, and in UTF-8 letters such as æ, ø and å take two each, so the limit
        // of 520 is reached with fewer visible characters.
        EXPECT_GT(text.size(), 60u) << key;
        EXPECT_LT(text.size(), 520u) << key;
        EXPECT_EQ(text.back(), '.') << key;
        // Balanced inline tags.
        for (const char* tag : {"b", "sub", "sup", "i"}) {
            // The tag is searched for with its angle brackets, so "<b>" is not found inside
            // "<sub>". An opening tag with attributes would not be counted while its closing tag
            // would, so the texts must use plain tags.
            const std::string open = std::string("<") + tag + ">";
            const std::string close = std::string("</") + tag + ">";
            std::size_t opens = 0;
            std::size_t closes = 0;
            for (std::size_t p = text.find(open); p != std::string::npos;
                 p = text.find(open, p + 1))
                ++opens;
            for (std::size_t p = text.find(close); p != std::string::npos;
                 p = text.find(close, p + 1))
                ++closes;
            // Compares totals only; the order and nesting of the tags are not checked.
            EXPECT_EQ(opens, closes) << key << " <" << tag << ">";
        }
    }
}

namespace {

// Builds one row in the four-cell layout: left side, equals sign, right side and note. Whether the
// left cell is blank decides if extractEquations keeps the row.
std::string row(const std::string& left, const std::string& right) {
    return "<tr><td class=\"l\">" + left + "</td><td class=\"m\">=</td><td class=\"r\">" + right +
           "</td><td class=\"n\"></td></tr>";
}

// Only the opening tag, so that a case can leave out the closing one and test an unterminated
// table.
const std::string eqs = "<table class=\"eqs\">";

} // namespace

// The result is the input's hints and equation tables in their original order with the rest
// removed. A row survives if its left cell names something, so "I = U / R" stays, while the lines
// with inserted numbers and the result are dropped.
TEST(ExtractEquations, Cases) {
    struct Case {
        const char* name;
        std::string in;
        std::string want;
    };
    const std::string formula = row("<span class=\"v\">I</span>", "U / R");
    const std::string numbers = row("", "230 / 10");
    // The left cell holds a single space, which must count as blank just like an empty one.
    const std::string result = row(" ", "23 A");
    const std::string hint = "<p class=\"hint0\">Strømmen er den samme.</p>";
    const std::string picture = "<p class=\"hint0\">Se <img src=\"f:0\"></p>";
    // The named row sits inside the left cell of another row. A search that stopped at the first
    // closing row tag would cut the outer row in half.
    const std::string nested = "<table class=\"eqs\"><tr><td class=\"l\"><table><tr><td "
                               "class=\"l\">x</td></tr></table></td><td>1</td></tr></table>";
    // The inner row is copied once, as part of the outer row.
    const std::string outer = "<tr><td><table><tr><td class=\"l\">x</td></tr></table></td></tr>";
    // A table left without rows disappears along with its tags, and an unterminated one gets a
    // closing tag added. A hint needs its closing tag: without one it runs on through the next
    // hint's, and if none follows it is dropped. Rows in a table of another class are dropped even
    // when their left side is filled.
    const Case cases[] = {
        {"empty", "", ""},
        {"keeps rows with a left side", eqs + formula + numbers + result + "</table>",
         eqs + formula + "</table>"},
        {"blank left sides give no table", eqs + numbers + result + "</table>", ""},
        {"hints stay in place", hint + eqs + formula + "</table>" + hint,
         hint + eqs + formula + "</table>" + hint},
        {"hint with a picture dropped", picture + eqs + formula + "</table>",
         eqs + formula + "</table>"},
        {"other markup dropped",
         "<p>Tekst</p><table class=\"dataTable\">" + formula + "</table><div>x</div>" + hint, hint},
        {"unterminated table read to the end", eqs + formula + numbers, eqs + formula + "</table>"},
        {"a hint runs to the next </p>", "<p class=\"hint0\">uden slut" + hint,
         "<p class=\"hint0\">uden slut" + hint},
        {"unterminated last hint", hint + "<p class=\"hint0\">uden slut", hint},
        {"nested table rows are not the table's rows", eqs + outer + formula + "</table>",
         eqs + outer + formula + "</table>"},
        {"a row holding a nested table is copied whole", nested, nested},
        {"a table of blank rows beside a kept one",
         eqs + formula + "</table>" + eqs + numbers + "</table>", eqs + formula + "</table>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractEquations(c.in), c.want) << c.name;
}
