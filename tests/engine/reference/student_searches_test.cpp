// What a student types into the search fields: Danish letters spelled without æ, ø and å,
// symbols as they are shown or typed, and the common names of things. The page search, the
// glossary (the glossary page searches whole entries, the home page terms and symbols) and the
// formula search must each find what the row names.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "catalogue/search_query.h"
#include "reference/inst_tests.h"
#include "reference/ordliste.h"
#include "reference/symbols.h"

namespace {

struct Case {
    const char* typed;
    std::vector<std::string> pages;
    std::vector<std::string> glossaryEntries; // found by the glossary page
    std::vector<std::string> glossaryTerms;   // found by term or symbol, as on the home page
    std::vector<std::string> formulas;
};

std::vector<std::string> pagesFound(const char* typed) {
    std::vector<std::string> ids;
    for (const fl::SearchEntry* entry : fl::searchPages(typed))
        ids.push_back(entry->pageId);
    return ids;
}

std::vector<std::string> formulasFound(const char* typed) {
    std::vector<std::string> ids;
    for (const fl::FormulaEntry* entry : fl::searchFormulas(typed))
        ids.push_back(entry->id);
    return ids;
}

std::vector<std::string> glossaryFound(const char* typed, bool wholeEntry) {
    const fl::SearchQuery query = fl::searchQuery(typed);
    std::vector<std::string> terms;
    for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue())
        if (wholeEntry ? fl::ordlisteEntryMatches(entry, query)
                       : fl::ordlisteTermMatches(entry, query))
            terms.push_back(entry.term);
    return terms;
}

void expectAmong(const std::vector<std::string>& found, const std::vector<std::string>& want,
                 const char* field, const char* typed) {
    for (const std::string& w : want)
        EXPECT_NE(std::find(found.begin(), found.end(), w), found.end())
            << field << " finds no \"" << w << "\" for \"" << typed << "\"";
}

TEST(StudentSearches, SpellingsSymbolsAndNamesFindPageGlossaryAndFormula) {
    const std::string rcd = "Fejlstrømsafbryder (RCD)";
    const std::string loop = "Jordsløjfeimpedans";
    const Case cases[] = {
        // Danish letters typed without them.
        {"spaendingsfald",
         {"kabel", "sf1", "sf3", "insttest"},
         {"Spændingsfald"},
         {"Spændingsfald", "Spændingsfald (test)"},
         {"vd1"}},
        {"fejlstrom", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"fejlstroemsafbryder", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"maaling", {"install"}, {"Multimeter"}, {}, {}},
        {"ovelser", {"ovelser"}, {}, {}, {}},
        {"omsaetningsforhold", {"trafo"}, {"Omsætningsforhold"}, {"Omsætningsforhold"}, {"trR"}},
        // Symbols as they are shown or typed.
        {"Zs", {"insttest", "install"}, {loop}, {loop}, {"instZs"}},
        {"Z_s", {"insttest"}, {loop}, {loop}, {"instZs"}},
        {"U0", {}, {}, {}, {"instZs"}},
        {"Ia", {}, {"Udløsestrøm"}, {"Udløsestrøm"}, {"instIa", "instZs"}},
        {"XL", {}, {"Induktiv reaktans"}, {"Induktiv reaktans"}, {"XL", "ULX", "ZRL"}},
        {"X_L", {}, {"Induktiv reaktans"}, {"Induktiv reaktans"}, {"XL"}},
        {"cos phi", {"komp"}, {"Effektfaktor"}, {"Effektfaktor"}, {"cosZ", "cosP"}},
        {"cos φ", {"komp"}, {"Effektfaktor"}, {"Effektfaktor"}, {"cosZ", "cosP"}},
        {"cosphi", {"komp"}, {"Effektfaktor"}, {"Effektfaktor"}, {"cosZ"}},
        {"R_iso", {}, {"Isolationsmodstand"}, {"Isolationsmodstand"}, {}},
        // The common names of a residual-current device, and what it guards against.
        {"HPFI", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"RCD", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"fejlstrømsafbryder", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"jordfejlsafbryder", {"insttest"}, {rcd}, {rcd}, {"instRe"}},
        {"jordfejl", {"insttest"}, {rcd}, {rcd}, {}},
        // Installation words.
        {"jordspyd",
         {"insttest"},
         {"Jordelektrode og hjælpeelektroder"},
         {"Jordelektrode og hjælpeelektroder"},
         {}},
        {"RJ45", {"install"}, {}, {}, {}},
        {"netværk", {"install"}, {}, {}, {}},
        {"IP44", {"install"}, {}, {}, {}},
        {"ipx4", {"install"}, {}, {}, {}},
        {"IP-kode", {"install"}, {}, {}, {}},
        {"sløjfeimpedans", {"insttest", "install"}, {loop}, {loop}, {"instZs"}},
        {"målekategori", {"install"}, {"Målekategori (CAT)"}, {"Målekategori (CAT)"}, {}},
    };
    AreasLockScope scope({});
    for (const Case& c : cases) {
        expectAmong(pagesFound(c.typed), c.pages, "the page search", c.typed);
        expectAmong(glossaryFound(c.typed, true), c.glossaryEntries, "the glossary", c.typed);
        expectAmong(glossaryFound(c.typed, false), c.glossaryTerms, "the home page's glossary",
                    c.typed);
        expectAmong(formulasFound(c.typed), c.formulas, "the formula search", c.typed);
    }
}

// The glossary page's order: the same ranks the page sorts by.
std::vector<std::string> glossaryRanked(const char* typed) {
    const fl::SearchQuery query = fl::searchQuery(typed);
    std::vector<std::pair<fl::SearchRank, const fl::OrdlisteEntry*>> hits;
    for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue())
        if (const fl::SearchRank rank = fl::ordlisteEntryRank(entry, query); rank.hit())
            hits.emplace_back(rank, &entry);
    std::vector<std::string> terms;
    for (const fl::OrdlisteEntry* entry : fl::inRankOrder(std::move(hits)))
        terms.push_back(entry->term);
    return terms;
}

std::string firstOf(const std::vector<std::string>& found) {
    return found.empty() ? std::string("(none)") : found.front();
}

TEST(StudentSearches, WhatTheStudentNamedComesFirst) {
    // A hit whose title, term or symbols hold the query as a word comes before one that holds it
    // inside a longer word; an empty column asks nothing of that search.
    struct First {
        const char* typed;
        const char* page;
        const char* glossaryEntry;
        const char* formula;
    };
    const First cases[] = {
        // Protective earth, not "impedans" or "kompensering".
        {"PE", "install", "", ""},
        {"pe", "install", "", ""},
        // The symbols on the installation page.
        {"stikkontakt", "install", "", ""},
        {"LYSDÆMPER", "install", "", ""},
        // The page named, not one that lists it among its words.
        {"Eksamen", "eksamen", "", ""},
        {"  EKSAMEN ", "eksamen", "", ""},
        {"spændingsfald", "sf1", "Spændingsfald", ""},
        // Power typed bare is the active power P (here P = I²·R, named "Effekt"), and with
        // three phases their P; the other powers when their own word is typed.
        {"effekt", "", "", "powerR"},
        {"EFFEKT", "", "", "powerR"},
        {"effekt trefase", "", "", "tfP"},
        {"trefaset effekt", "", "", "tfP"},
        {"effekt 3-faset", "", "", "tfP"},
        {"tilsyneladende effekt", "", "", "S"},
        {"tilsyneladende effekt trefase", "", "", "tfS"},
        {"reaktiv effekt trefase", "", "", "tfQ"},
        {"effektfaktor", "", "", "cosZ"},
        // The device named, before entries that only mention it.
        {"RCD", "insttest", "Fejlstrømsafbryder (RCD)", "instRe"},
        {"hpfi", "insttest", "Fejlstrømsafbryder (RCD)", ""},
        // A word bent as Danish bends it is the word; inside a longer word it is not.
        {"impedans", "kredsac", "Impedans", "ZRL"},
        {"spole", "", "Spole", ""},
        {"trekant", "trefase", "Trekant (Δ)", "t45"},
        {"frekvens", "", "Frekvens", "acT"},
        // A symbol named: the formulas with that quantity, not those that only mention it.
        {"P", "", "", "power"},
        {"E", "", "", "batt"},
    };
    AreasLockScope scope({});
    for (const First& c : cases) {
        if (*c.page) {
            EXPECT_EQ(firstOf(pagesFound(c.typed)), c.page) << "pages for \"" << c.typed << '"';
        }
        if (*c.glossaryEntry) {
            EXPECT_EQ(firstOf(glossaryRanked(c.typed)), c.glossaryEntry)
                << "glossary for \"" << c.typed << '"';
        }
        if (*c.formula) {
            EXPECT_EQ(firstOf(formulasFound(c.typed)), c.formula)
                << "formulas for \"" << c.typed << '"';
        }
    }
}

// Several words find what holds every one of them, anywhere and in any order; what holds them
// together as typed comes first.
TEST(StudentSearches, EveryWordAnywhereInAnyOrder) {
    AreasLockScope scope({});
    const struct {
        const char* typed;
        const char* formula; // the first formula found, "" for none
    } cases[] = {
        {"reaktiv effekt", "Qac"},     {"sin phi", "Qac"},
        {"reaktiv sin", "Qac"},        {"reaktiv effekt sin phi", "Qac"},
        {"sin reaktiv", "Qac"},        {"phi sin effekt reaktiv", "Qac"},
        {"  REAKTIV   sin φ ", "Qac"}, {"reaktiv xyzzy", ""},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> found = formulasFound(c.typed);
        EXPECT_EQ(found.empty() ? std::string() : found.front(), c.formula) << c.typed;
    }
    // Pages and glossary entries alike; a name of a thing among the words looks for all its
    // names.
    EXPECT_EQ(firstOf(pagesFound("trefaset spændingsfald")), "sf3");
    EXPECT_EQ(firstOf(pagesFound("spændingsfald trefaset")), "sf3");
    const std::vector<std::string> rcd = glossaryFound("hpfi test", true);
    EXPECT_NE(std::find(rcd.begin(), rcd.end(), "Fejlstrømsafbryder (RCD)"), rcd.end());
    // Words together as typed rank before the same words apart.
    const fl::SearchQuery query = fl::searchQuery("effekt reaktiv");
    const fl::SearchRank apart =
        fl::searchRank(query, fl::searchCodes("x"), fl::searchCodes("reaktiv effekt"));
    const fl::SearchRank together =
        fl::searchRank(query, fl::searchCodes("x"), fl::searchCodes("effekt reaktiv"));
    EXPECT_TRUE(apart.hit());
    EXPECT_FALSE(apart.together);
    EXPECT_TRUE(together.before(apart));
}

// A symbol or abbreviation that names an entry whole puts it first: the protective conductor's
// PE, not "Periode"; every name of a residual-current device.
TEST(StudentSearches, AnAbbreviationNamesItsEntryFirst) {
    AreasLockScope scope({});
    for (const char* typed : {"PE", "pe", " PE "})
        EXPECT_EQ(firstOf(glossaryRanked(typed)), "Beskyttelsesleder-kontinuitet") << typed;
    for (const char* typed : {"HPFI", "RCD", "hfi", "fejlstrømsafbryder"})
        EXPECT_EQ(firstOf(glossaryRanked(typed)), "Fejlstrømsafbryder (RCD)") << typed;
    EXPECT_EQ(fl::indexAbbreviations("R<sub>PE</sub>"), " PE");
    EXPECT_EQ(fl::indexAbbreviations("U<sub>AB</sub> + I<sub>k</sub> + R<sub>iso</sub>"), " AB");
    EXPECT_EQ(fl::indexAbbreviations("R"), "");
}

TEST(StudentSearches, EveryWordOfTheInstallationSymbolsFindsThatPage) {
    AreasLockScope scope({});
    for (const auto* symbols : {&fl::planSymbols, &fl::circuitSymbols})
        for (const fl::InstSymbol& symbol : *symbols) {
            std::string word;
            for (const char c : symbol.name + " ") {
                if (std::string_view(" ()/-").find(c) == std::string_view::npos) {
                    word += c;
                    continue;
                }
                if (word.size() >= 3 && word != "med" && word != "eller") {
                    const std::vector<std::string> found = pagesFound(word.c_str());
                    EXPECT_NE(std::find(found.begin(), found.end(), "install"), found.end())
                        << word << " (" << symbol.name << ")";
                }
                word.clear();
            }
        }
}

TEST(StudentSearches, OtherNamesAreOnlyAddedForAWholeName) {
    // "hpfi" looks for every name of the device; "hp" or "hpfix" is only itself.
    const fl::SearchQuery whole = fl::searchQuery(" HPFI ");
    EXPECT_NE(std::find(whole.needles.begin(), whole.needles.end(), "fejlstrømsafbryder"),
              whole.needles.end());
    EXPECT_NE(std::find(whole.needles.begin(), whole.needles.end(), "rcd"), whole.needles.end());
    EXPECT_EQ(fl::searchQuery("hp").needles, std::vector<std::string>{"hp"});
    EXPECT_EQ(fl::searchQuery("hpfix").needles, std::vector<std::string>{"hpfix"});
    EXPECT_TRUE(fl::searchQuery("  ").empty());
    EXPECT_TRUE(fl::searchQuery("-").empty());
    EXPECT_FALSE(fl::searchQuery("").matches("noget"));
    // A protection code also looks for the page that reads it; "ip4" is no code yet.
    const fl::SearchQuery code = fl::searchQuery("IP2X");
    EXPECT_NE(std::find(code.needles.begin(), code.needles.end(), "ipkode"), code.needles.end());
    EXPECT_EQ(fl::searchQuery("ip4").needles, std::vector<std::string>{"ip4"});
}

TEST(StudentSearches, APastedPageIsCutToItsFirstCharacters) {
    // Every row is searched on every keystroke; a pasted text must not make that take minutes.
    const std::string page(100000, 'a');
    const fl::SearchQuery query = fl::searchQuery(page);
    ASSERT_EQ(query.needles.size(), 1u);
    EXPECT_EQ(query.needles[0], std::string(120, 'a'));
    std::string danish;
    for (int i = 0; i < 200; ++i)
        danish += "ø";
    EXPECT_EQ(fl::searchQuery(danish).codes.at(0).size(), 120u);
    EXPECT_TRUE(fl::searchPages(page).empty());
}

TEST(StudentSearches, InstallationTestsMatchTitleAndPlace) {
    const auto ids = [](const char* typed) {
        const fl::SearchQuery query = fl::searchQuery(typed);
        std::vector<std::string> out;
        for (const fl::InstTest& test : fl::instTests())
            if (fl::instTestMatches(test, query))
                out.push_back(test.id);
        return out;
    };
    EXPECT_EQ(ids("HPFI"), std::vector<std::string>{"rcd"});
    EXPECT_EQ(ids("CEE"), std::vector<std::string>{"faser"});
    EXPECT_EQ(ids("polaritetsprove"), std::vector<std::string>{"pol"});
    EXPECT_TRUE(ids("xyzzy").empty());
}

} // namespace

namespace {

// The glossary page's order: entries ranked as the page ranks them.
std::string firstGlossaryHit(const char* typed) {
    const fl::SearchQuery query = fl::searchQuery(typed);
    std::vector<std::pair<fl::SearchRank, const fl::OrdlisteEntry*>> ranked;
    for (const fl::OrdlisteEntry& entry : fl::ordlisteCatalogue())
        if (const fl::SearchRank rank = fl::ordlisteEntryRank(entry, query); rank.hit())
            ranked.emplace_back(rank, &entry);
    const std::vector<const fl::OrdlisteEntry*> hits = fl::inRankOrder(std::move(ranked));
    return hits.empty() ? "" : hits.front()->term;
}

} // namespace

// Every field a card shows is searched, and for several words a name that holds them all
// comes first.
TEST(StudentSearches, FirstHitOfSeveralWords) {
    AreasLockScope open({});
    const struct {
        const char* typed;
        const char* glossary; // first entry on the glossary page
    } glossary[] = {
        {"spænding fald", "Spændingsfald"}, // the title holds both words
        {"fald spænding", "Spændingsfald"},
        {"spændingsfald", "Spændingsfald"},
    };
    // "Reaktiv effekt" holds "sin" only in its formula line, Q = U · I · sin φ.
    const std::vector<std::string> reactive = glossaryFound("reaktiv sin", true);
    std::printf("glossary %-22s -> %s, ... (%zu hits)\n", "reaktiv sin",
                firstGlossaryHit("reaktiv sin").c_str(), reactive.size());
    expectAmong(reactive, {"Reaktiv effekt"}, "glossary", "reaktiv sin");
    for (const auto& c : glossary) {
        const std::string first = firstGlossaryHit(c.typed);
        std::printf("glossary %-22s -> %s\n", c.typed, first.c_str());
        EXPECT_EQ(first, c.glossary) << c.typed;
    }
    const struct {
        const char* typed;
        const char* formula; // first formula found
    } formulas[] = {
        {"effekt trefase", "tfP"},
        {"aktiv effekt trefase", "tfP"},
        {"reaktiv effekt trefase", "tfQ"},
    };
    for (const auto& c : formulas) {
        const std::vector<std::string> found = formulasFound(c.typed);
        std::printf("formulas %-22s -> %s\n", c.typed, found.empty() ? "" : found.front().c_str());
        ASSERT_FALSE(found.empty()) << c.typed;
        EXPECT_EQ(found.front(), c.formula) << c.typed;
    }
}
