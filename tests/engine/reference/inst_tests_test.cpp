/*
 * Holds the installation test descriptions returned by fl::instTests() to their Danish wording,
 * order and numbers. The first test walks the table by index and pins headings, short limits and
 * step counts; the others fetch an entry by id through findTest and look at its prose. Limits are
 * compared word for word, and so is the rest of the "pe" entry, while the remaining entries have
 * to contain certain phrases. The expected values are written out here and not read from the
 * table, so a changed safety limit has to be changed in both places.
 */
#include "reference/inst_tests.h"

#include "limit_texts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Returns a pointer into the table itself, so it is usable as long as that table lives;
// OrderHeadingsAndShortLimits checks that repeated calls give the same object. An unknown id gives
// nullptr, which is why callers use ASSERT_NE before they dereference. With a duplicated id the
// first entry would win.
const fl::InstTest* findTest(const std::string& id) {
    for (const auto& t : fl::instTests())
        if (t.id == id)
            return &t;
    return nullptr;
}

TEST(InstTests, OrderHeadingsAndShortLimits) {
    struct Row {
        const char *id, *title, *section, *state, *limitShort;
        size_t steps;
    };
    // The order of these rows is the required order of the table, since row i is compared with
    // entry i. The limits for "re" follow from 50 V: 50 / 0.03 ≈ 1667 Ω and 50 / 0.3 ≈ 167 Ω, the
    // same figures as in LimitsInFull, so the short and the full text must change together.
    const Row rows[] = {
        {"pe", "Beskyttelsesledernes og udligningens forbindelse", "6.4.3.2", "Spændingsløs",
         "Lav – brøkdele af en ohm (instrumentgrænse 2 Ω)", 6},
        {"iso", "Isolationsmodstand", "6.4.3.3 og 6.4.3.4 (SELV, PELV og separate strømkredse)",
         "Spændingsløs", "≥ 1 MΩ ved 500 V · SELV/PELV ≥ 0,5 MΩ ved 250 V", 6},
        {"pol", "Polaritetsprøve", "6.4.3.6", "Med spænding",
         "Fase og nul rigtigt alle steder · L–N ≈ 230 V", 6},
        {"rcd", "Fejlstrømsafbryder (RCD-test)", "6.4.3.7", "Med spænding",
         "≤ 300 ms ved IΔn · ≤ 40 ms ved 5 · IΔn · ikke ved ½ · IΔn", 6},
        {"re", "Overgangsmodstand til jord med hjælpeelektroder", "6.4.3.7.2",
         "Spændingsløs jordleder",
         "R<sub>e</sub> ≤ U<sub>L</sub> / IΔn · 1667 Ω ved 30 mA, 167 Ω ved 300 mA", 6},
        {"zs", "Jordsløjfeimpedans (uden hjælpeelektroder)", "6.4.3.7.2 og 6.4.3.7.3",
         "Med spænding",
         "Z<sub>s</sub> ≤ U<sub>0</sub> / I<sub>a</sub> · instrumentet viser grænsen", 6},
        {"faser", "Fasefølge", "6.4.3.9", "Med spænding", "Samme rotationsretning overalt", 5},
        {"fald", "Spændingsfald", "6.4.3.11", "Med spænding (eller beregning)",
         "≤ 3 % belysning · ≤ 5 % andre grupper", 6},
    };
    const auto& tests = fl::instTests();
    // Equal addresses show that the table is not rebuilt per call, which the pointers from
    // findTest depend on.
    EXPECT_EQ(&tests, &fl::instTests());
    // A fatal check, because the loop indexes tests by the length of rows; with a shorter table
    // tests[i] would read past its end.
    ASSERT_EQ(tests.size(), std::size(rows));
    std::set<std::string> ids;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        const auto& t = tests[i];
        ids.insert(t.id);
        EXPECT_EQ(t.id, rows[i].id);
        EXPECT_EQ(t.title, rows[i].title);
        EXPECT_EQ(t.section, rows[i].section);
        EXPECT_EQ(t.state, rows[i].state);
        EXPECT_EQ(t.limitShort, rows[i].limitShort);
        EXPECT_EQ(t.steps.size(), rows[i].steps);
        // Every prose field is written and every step is a sentence of its own.
        for (const auto* text : {&t.where, &t.why, &t.limit, &t.judge, &t.tip})
            EXPECT_GT(text->size(), 40u);
        for (const auto& step : t.steps) {
            EXPECT_FALSE(step.empty());
            // Looks at the last byte, which is enough because the full stop is plain ASCII even
            // when the sentence has UTF-8 letters.
            EXPECT_EQ(step.back(), '.') << step;
        }
        // Only subscripts as markup, and every tag closed.
        for (const auto& text : {t.where, t.why, t.limit, t.judge, t.tip, t.limitShort}) {
            // A bare less-than sign in the prose would be taken for the start of a tag and fail,
            // so comparisons are written in words or with signs such as ≤.
            EXPECT_TRUE(reftest::tagsBalanced(text)) << text;
            EXPECT_EQ(text.find('&'), std::string::npos) << text;
        }
    }
    // The set drops duplicates, so equal sizes mean that each id occurs once and findTest is
    // unambiguous.
    EXPECT_EQ(ids.size(), tests.size());
}

TEST(InstTests, LimitsInFull) {
    struct Row {
        const char *id, *limit;
    };
    // The figures in these texts can be worked out again when a value changes. For "re", 25 / 0.03
    // ≈ 833 Ω and 25 / 0.3 ≈ 83 Ω; for "zs", 230 / 0.03 ≈ 7667 Ω, given as 7,7 kΩ, and 230 / 130 ≈
    // 1.77 Ω; for "fald", 3 % and 5 % of 230 V are 6.9 V and 11.5 V.
    const Row rows[] = {
        {"pe",
         "Modstanden skal være lav, typisk under 1 Ω til et almindeligt udtag. Instrumentet sættes "
         "op med en grænse på 2 Ω (vejledningens værdi); en lang kabelvej må give lidt mere, men "
         "en værdi på flere ohm eller ∞ betyder, at PE er brudt eller ikke tilsluttet."},
        {"iso",
         "Testspænding og mindste tilladte isolationsmodstand: SELV og PELV: 250 V og 0,5 MΩ. "
         "Kredse til og med 500 V samt FELV: 500 V og 1 MΩ. Kredse over 500 V: 1000 V og 1 MΩ. I "
         "praksis viser en sund ny installation mange hundrede MΩ eller \">999 MΩ\"."},
        {"pol", "Fase og nul skal sidde, som tegningen og reglerne foreskriver, i alle udtag. "
                "Spændingen L–N og L–PE skal være ca. 230 V, N–PE tæt på 0 V."},
        {"rcd",
         "Udløsetid ved mærkeudløserstrømmen IΔn: højst 300 ms (0,3 s) for en almindelig RCD "
         "(type G); ved 5 · IΔn højst 40 ms. Selektiv RCD (S): 130–500 ms ved IΔn. Ved ½ · IΔn "
         "må den ikke udløse. Mærkeudløserstrøm: 30 mA til beskyttelse af personer "
         "(stikkontakter, badeværelse), 300 mA til brandbeskyttelse."},
        {"re", "R<sub>e</sub> ≤ U<sub>L</sub> / IΔn. Med 30 mA: 50 / 0,03 = 1667 Ω. Med 300 mA: "
               "50 / 0,3 = 167 Ω. Med 25 V som grænse: 833 Ω henholdsvis 83 Ω. I praksis "
               "stræber man efter langt lavere værdier (under 100 Ω), fordi jordmodstanden "
               "stiger i tørke og frost."},
        {"zs",
         "Beskyttelsen skal udløse inden for den krævede tid: Z<sub>s</sub> ≤ U<sub>0</sub> / "
         "I<sub>a</sub>, hvor I<sub>a</sub> er den strøm, der får beskyttelsesudstyret til at "
         "udløse i tide (for en RCD er I<sub>a</sub> = IΔn, så grænsen bliver 230 / 0,03 ≈ 7,7 "
         "kΩ; for en 13 A automatsikring type C ca. 130 A, så Z<sub>s</sub> ≤ 1,77 Ω). "
         "Instrumentet regner selv grænsen ud, når type og IΔn er indtastet."},
        {"faser", "Samme rotationsretning (\"højre\"/\"1.2.3\") overalt i installationen."},
        {"fald", "Højst 3 % for belysning, 5 % for andre grupper (Tabel G.52.1) – ved 230 V altså "
                 "6,9 V henholdsvis 11,5 V."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto* t = findTest(row.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->limit, row.limit);
    }
}

// The limit of "pe" is pinned in LimitsInFull, so it is left out here, and
// WrittenTextsCoverTheirSubject has no rows for this id.
TEST(InstTests, ProtectiveConductorInFull) {
    const auto* t = findTest("pe");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->where,
              "Fra tavlens jordklemme til beskyttelseslederen (PE) i alle tilslutningssteder – "
              "stikkontakter, udtag, lampeudtag – og til alle udsatte ledende dele "
              "(metalkabinetter, ovne, radiatorer med el) og til den beskyttende "
              "potentialudligning (vandrør, gasrør, armering, metalkonstruktioner).");
    EXPECT_EQ(t->why,
              "Beskyttelseslederen er det, der redder liv ved en fejl: når en fase rører en "
              "metalkappe, skal fejlstrømmen have en lav modstand hjem til tavlen, så sikringen "
              "eller fejlstrømsafbryderen afbryder, og metallet ikke bliver farligt at røre ved. "
              "Testen beviser, at PE faktisk er ført igennem og forbundet alle steder – en løs "
              "skrue i en samledåse kan ikke ses udefra.");
    EXPECT_EQ(t->judge, "En lav værdi (få tiendedele ohm) = PE er hel. En værdi, der svinger, "
                        "når man rykker i ledningen = løs forbindelse. ∞ eller \"OL\" = PE "
                        "mangler, og installationen må ikke sættes i drift, før fejlen er fundet.");
    // Adjacent literals join into one string, so the commas alone separate the steps. Losing one
    // would merge two steps and leave five strings where the first test counts six.
    const std::vector<std::string> steps = {
        "Gør installationen spændingsløs, og sikr mod genindkobling (afbryd hovedafbryderen, lås "
        "eller mærk).",
        "Vælg kontinuitetsmåling (lav ohm, på Metrel: Single test → R LOW → R200). "
        "Prøvestrømmen skal være mindst 200 mA.",
        "Sæt prøvepindene sammen og nulstil (kalibrer), så prøveledningernes egen modstand "
        "trækkes fra. Symbolet skal skifte til et grønt flueben.",
        "Sæt den ene prøvepind på jordklemmen i tavlen og den anden på beskyttelseslederen i "
        "tilslutningsstedet eller på den metalliske del. En lang måleledning (tromle) er "
        "praktisk.",
        "Tryk på testknappen, aflæs modstanden, og notér den i rapporten for hvert sted.",
        "Gentag for alle tilslutningssteder, alle udsatte ledende dele og alle "
        "udligningsforbindelser."};
    EXPECT_EQ(t->steps, steps);
    EXPECT_EQ(t->tip, "Mål altid fra samme punkt (tavlens jordklemme), så værdierne kan "
                      "sammenlignes. Skru om nødvendigt afdækningen af, så du måler på selve "
                      "PE-klemmen og ikke på en lakeret overflade.");
}

// What each written test must tell the student, in its own words but with these values.
TEST(InstTests, WrittenTextsCoverTheirSubject) {
    struct Row {
        const char *id, *field, *want;
    };
    // The search is byte for byte: case matters, and "N–PE" has an en dash, so a hyphen in the
    // text would not match. The words around a phrase may change as long as the phrase itself
    // survives.
    const Row rows[] = {
        {"iso", "where", "kortsluttet"},
        {"iso", "steps", "frakobl følsomt udstyr"},
        {"iso", "judge", "fugt"},
        {"iso", "tip", "500 V"},
        {"pol", "judge", "byttet om"},
        {"pol", "judge", "PE mangler"},
        {"pol", "why", "midterkontakten"},
        {"pol", "steps", "N–PE"},
        {"pol", "tip", "topolet"},
        {"rcd", "steps", "selektivitet"},
        {"rcd", "steps", "grøn til N"},
        {"rcd", "steps", "egen testknap"},
        {"rcd", "tip", "type B"},
        {"rcd", "judge", "lækstrøm"},
        {"re", "where", "TT-systemer"},
        {"re", "why", "50 V"},
        {"re", "why", "25 V"},
        {"re", "judge", "100 Ω"},
        {"re", "steps", "afbryd jordlederen"},
        {"re", "steps", "tilslut jordlederen igen"},
        {"re", "tip", "tørt vejr"},
        {"zs", "where", "TN-systemer"},
        {"zs", "why", "I<sub>fejl</sub> = U<sub>0</sub> / Z<sub>s</sub>"},
        {"zs", "steps", "kortslutningsstrømsfaktoren 1"},
        {"zs", "steps", "fjerneste udtag"},
        {"zs", "tip", "sikringer"},
        {"faser", "where", "CEE"},
        {"faser", "why", "L1-L2-L3"},
        {"faser", "judge", "to faser"},
        {"faser", "steps", "\"kontrolleret\""},
        {"faser", "tip", "fasefølgeindikator"},
        {"fald", "where", "fjerneste"},
        {"fald", "judge", "dårlig samling"},
        {"fald", "steps", "beregne faldet"},
        {"fald", "tip", "dimensioneret"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.field);
        const auto* t = findTest(row.id);
        ASSERT_NE(t, nullptr);
        const std::string field = row.field;
        // "steps" falls through to the empty string and is filled in below. A misspelt field ends
        // there too and then fails, because no phrase is found in an empty text.
        std::string text = field == "where"   ? t->where
                           : field == "why"   ? t->why
                           : field == "judge" ? t->judge
                           : field == "tip"   ? t->tip
                                              : "";
        // The newline after each step keeps a phrase from being found across the end of one step
        // and the start of the next, since no wanted phrase contains one.
        if (field == "steps")
            for (const auto& s : t->steps)
                text += s + "\n";
        EXPECT_NE(text.find(row.want), std::string::npos) << text;
    }
}

} // namespace
