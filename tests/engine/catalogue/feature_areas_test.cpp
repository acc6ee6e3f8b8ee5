/*
 * Checks the table of areas that can be switched off and the lookups that tell which area closes a
 * page, a formula or a piece of content. The settings hold two sets of switched-off area ids, and
 * AreasLockScope replaces both for as long as it lives. lockReason() answers for page and formula
 * ids and lockingFeature() for content keys; both name an area, or give an empty text when nothing
 * closes the id. When several areas close the same thing the earliest in the table is named, so
 * the order of the table is part of the behaviour.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"

namespace {

// Gives a set as text for the failure trace, such as "{ac_trefase,udregnere}", in sorted order
// because std::set keeps it so. An empty set gives "{}".
std::string joined(const std::set<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids)
        out += (out.empty() ? "" : ",") + id;
    return "{" + out + "}";
}

// The order is checked as well as the ids, because it decides which area is named when two close
// the same page.
TEST(AreasTable, HoldsTheTwentyFiveAreasInOrder) {
    const std::vector<std::string> want = {
        "udregnere", "kreds",     "kredsguide", "jaevn",      "opgaver",
        "vaerktoj",  "calc",      "smaa",       "ovelser",    "tekstopgaver",
        "eksamen",   "statistik", "opgaveark",  "formelkort", "ordliste",
        "install",   "insttest",  "minform",    "veksel",     "ac_sinus",
        "ac_rlc",    "ac_komp",   "ac_trafo",   "ac_motor",   "ac_trefase"};
    const auto& areas = fl::featureAreas();
    // Must stop the test on a mismatch: the loop indexes the table by the length of the wanted
    // list and would read past the end of a shorter one.
    ASSERT_EQ(areas.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(areas[i].id, want[i]) << "position " << i;

    // Positions count from zero, so 2 is "kredsguide", 5 is "vaerktoj" and 20 is "ac_rlc".
    EXPECT_EQ(areas[2].title, "Kredsløb – fremgangsmåde");
    EXPECT_EQ(areas[5].title, "Værktøjer");
    EXPECT_EQ(areas[20].description,
              "R, L og C i serie og parallel, reaktans, impedans, effekt og cos φ – udregnerne, "
              "Vekselstrømskreds (R, L, C i serie), øvelser og tekstopgaver");
    EXPECT_EQ(areas[5].pageIds,
              (std::vector<std::string>{"trafo", "trefase", "motor", "komp", "kabel", "sf1", "sf3",
                                        "ikmax", "ikmin", "ac", "res", "acdemo"}));
}

// A key that ends in "|" covers whatever follows the bar, while any other key must match in full.
// "circ:dc|" thus covers "circ:dc|Serieforbindelse", but "tekst:varme3" covers only itself.
TEST(AreasTable, ContentKeysOfTheEightAreasThatHaveAny) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> want = {
        {"jaevn", {"circ:dc|"}},
        {"veksel", {"circ:ac|"}},
        {"ac_sinus", {"sub:El-lære|Vekselspænding", "gl:Vekselstrøm|Sinuskurven"}},
        {"ac_rlc",
         {"sub:El-lære|Vekselstrøm", "sub:El-lære|Parallel vekselstrøm", "tekst:spole", "tekst:rc",
          "gl:Vekselstrøm|Komponenter", "gl:Vekselstrøm|Serie og parallel",
          "gl:Vekselstrøm|Effekt og cos φ"}},
        {"ac_komp",
         {"sub:El-lære|Kompensering", "circ:ac|Kompensering", "tekst:komp", "gle:Kompensering",
          "gle:Overkompensering"}},
        {"ac_trafo", {"sub:El-lære|Transformer", "tekst:trafo", "gl:Vekselstrøm|Transformer"}},
        {"ac_motor", {"sub:El-lære|Motorer", "tekst:motor", "gl:Vekselstrøm|Motorer"}},
        {"ac_trefase", {"sub:Trefaset|", "tekst:varme3", "gl:Trefaset|"}},
    };
    // Collected from the whole table rather than looked up by id, so an area that gains keys
    // without being listed above fails the test too.
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (const fl::FeatureArea& area : fl::featureAreas())
        if (!area.contentKeys.empty())
            got.emplace_back(area.id, area.contentKeys);
    EXPECT_EQ(got, want);
}

// The table and the search index are compared both ways: a page id in the table must exist in the
// index, and an index page that no area lists must be one of the three named. A new page left out
// of the table therefore turns up in the last check. A page may stand in several areas, as "trafo"
// does, and the set merges these.
TEST(AreasTable, PagesAreThoseOfTheIndexAndOnlyThreeStandInNoArea) {
    std::set<std::string> listed;
    for (const fl::FeatureArea& area : fl::featureAreas()) {
        for (const std::string& pageId : area.pageIds) {
            EXPECT_NE(fl::findSearchEntry(pageId), nullptr) << area.id << ": " << pageId;
            listed.insert(pageId);
        }
    }
    std::set<std::string> unlisted;
    for (const fl::SearchEntry& entry : fl::searchIndex())
        if (!listed.contains(entry.pageId))
            unlisted.insert(entry.pageId);
    EXPECT_EQ(unlisted, (std::set<std::string>{"hjem", "laast", "minedata"}));
}

TEST(AreasFind, FindsByExactId) {
    const fl::FeatureArea* kreds = fl::findFeature("kreds");
    ASSERT_NE(kreds, nullptr);
    EXPECT_EQ(kreds->title, "Tegn et kredsløb");
    // The same address means that the lookup returns the entry in the table itself and not a copy.
    EXPECT_EQ(kreds, &fl::featureAreas()[1]);
    // Wrong case, a leading space, an empty text and an unknown id all give null.
    for (const char* id : {"Kreds", " kreds", "", "xyz"})
        EXPECT_EQ(fl::findFeature(id), nullptr) << '"' << id << '"';
}

TEST(AreasLocked, EitherSetSwitchesAnAreaOff) {
    // Giving the second set replaces its default, so "opgaver" has to be named again to stay
    // closed.
    AreasLockScope scope({"jaevn", "nosuch"}, {"opgaver", "calc"});
    EXPECT_TRUE(fl::isFeatureLocked("jaevn"));
    EXPECT_TRUE(fl::isFeatureLocked("opgaver"));
    EXPECT_TRUE(fl::isFeatureLocked("calc"));
    EXPECT_FALSE(fl::isFeatureLocked("kreds"));
    EXPECT_FALSE(fl::isFeatureLocked("Jaevn"));
    EXPECT_EQ(fl::lockReason("calc"), "calc");
    // An unknown id in a set closes nothing.
    EXPECT_EQ(fl::lockReason("xyz"), "");
}

TEST(AreasLockReason, PagesAndFormulas) {
    // The wanted value is the id of the area that closes the page or formula, or an empty text
    // when it is open.
    struct Case {
        std::set<std::string> teacher;
        const char* id;
        const char* want;
    };
    // With each area of the table off, only ids that belong to no area can still be open, which
    // the "hjem", "laast" and "minedata" rows use.
    std::set<std::string> everything;
    for (const fl::FeatureArea& area : fl::featureAreas())
        everything.insert(area.id);
    // The page "kreds" is closed by "jaevn" alone, but with both areas off "kreds" is named, as it
    // stands earlier in the table. The formula "tfS" falls under "ac_trefase" through its
    // category, "sub:Trefaset|Trefaset effekt", yet "udregnere" is named when both are off, for
    // the same reason.
    const Case cases[] = {
        {{}, "opgaver", "opgaver"},
        {{}, "kreds", ""},
        {{}, "ohm", ""},
        {everything, "hjem", ""},
        {everything, "laast", ""},
        {everything, "minedata", ""},
        {everything, "xyz", ""},
        {everything, "", ""},
        {{"jaevn"}, "kreds", "jaevn"},
        {{"kreds", "jaevn"}, "kreds", "kreds"},
        {{"jaevn"}, "kredsac", ""},
        {{"jaevn"}, "kredsguide", "jaevn"},
        {{"veksel"}, "kredsguideac", "veksel"},
        {{"vaerktoj", "ac_trafo"}, "trafo", "vaerktoj"},
        {{"ac_trafo"}, "trafo", "ac_trafo"},
        {{"ac_trefase"}, "sf3", "ac_trefase"},
        {{"ac_trefase"}, "sf1", ""},
        {{"udregnere"}, "ohm", "udregnere"},
        {{"udregnere"}, "finder", "udregnere"},
        {{"ac_rlc"}, "XL", "ac_rlc"},
        {{"ac_rlc"}, "ohm", ""},
        {{"ac_trefase"}, "tfS", "ac_trefase"},
        {{"ac_trefase", "udregnere"}, "tfS", "udregnere"},
        {{"ac_motor"}, "motSlip", "ac_motor"},
        {{"ac_sinus"}, "eff", "ac_sinus"},
        // Formula ids are never looked up as pages: area "vaerktoj" lists no formulas.
        {{"vaerktoj"}, "trU", ""},
        {{"opgaver"}, "Ohm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " with " + joined(c.teacher) + " off");
        // One scope for each row, so the sets of one case do not leak into the next. Only the
        // first set is given; the second keeps "opgaver" closed, which is why the first row
        // expects a reason with nothing else off.
        AreasLockScope scope(c.teacher);
        EXPECT_EQ(fl::lockReason(c.id), c.want);
        // A page counts as open exactly when there is no reason, so an unknown or empty id is
        // open.
        EXPECT_EQ(fl::pageUnlocked(c.id), std::string(c.want).empty());
    }
}

TEST(AreasLockReason, NoPolicyLeavesOnlyOpgaverClosed) {
    // The empty set is the first one; the default second set still holds "opgaver", and no other
    // page of the index may be closed.
    AreasLockScope scope({});
    for (const fl::SearchEntry& entry : fl::searchIndex())
        EXPECT_EQ(fl::pageUnlocked(entry.pageId), entry.pageId != "opgaver") << entry.pageId;
}

TEST(AreasFeatureOf, IgnoresTheLockedSets) {
    struct Case {
        const char* id;
        const char* want;
    };
    const Case cases[] = {
        {"ohm", "udregnere"},
        {"tfS", "udregnere"},
        {"kreds", "kreds"},
        {"kredsguide", "kredsguide"},
        {"sf3", "vaerktoj"},
        {"opgaver", "opgaver"},
        {"hjem", ""},
        {"xyz", ""},
        {"", ""},
    };
    // These two would change the answers if the locks counted: lockReason() would name "jaevn" for
    // "kreds" and "ac_trefase" for "tfS".
    AreasLockScope scope({"jaevn", "ac_trefase"});
    for (const Case& c : cases)
        EXPECT_EQ(fl::featureOf(c.id), c.want) << c.id;
}

TEST(AreasFormula, CategoryKeyAndFormulaUnlocked) {
    // An entry without a category falls back to "Andet" under its group, so its key still has the
    // form "sub:", group, "|", category.
    fl::FormulaEntry noCategory;
    noCategory.group = "El-lære";
    EXPECT_EQ(fl::formulaCategory(noCategory), "sub:El-lære|Andet");

    const fl::FormulaEntry* ohm = fl::findFormula("ohm");
    const fl::FormulaEntry* xl = fl::findFormula("XL");
    const fl::FormulaEntry* tfS = fl::findFormula("tfS");
    // Stops here if a lookup failed, since the pointers are dereferenced from now on.
    ASSERT_TRUE(ohm && xl && tfS);
    EXPECT_EQ(fl::formulaCategory(*ohm), "sub:El-lære|Jævnstrøm");
    EXPECT_EQ(fl::formulaCategory(*xl), "sub:El-lære|Vekselstrøm");
    EXPECT_EQ(fl::formulaCategory(*tfS), "sub:Trefaset|Trefaset effekt");

    {
        // Switching the calculators off does not take formulas out of practice.
        AreasLockScope scope({"udregnere"});
        // The two questions differ: pageUnlocked() also counts the area that lists the
        // calculators, while formulaUnlocked() goes by the category key, and
        // "sub:El-lære|Jævnstrøm" is no key of "udregnere".
        EXPECT_FALSE(fl::pageUnlocked("ohm"));
        EXPECT_TRUE(fl::formulaUnlocked(*ohm));
    }
    {
        // The category of "XL" equals a whole key of this area. Those of "ohm" and "tfS" match
        // none of its keys, so both stay open.
        AreasLockScope scope({"ac_rlc"});
        EXPECT_FALSE(fl::formulaUnlocked(*xl));
        EXPECT_TRUE(fl::formulaUnlocked(*ohm));
        EXPECT_TRUE(fl::formulaUnlocked(*tfS));
    }
    {
        // Here the prefix "sub:Trefaset|" does the closing, without the category "Trefaset effekt"
        // being named in the table.
        AreasLockScope scope({"ac_trefase"});
        EXPECT_FALSE(fl::formulaUnlocked(*tfS));
        EXPECT_TRUE(fl::formulaUnlocked(*xl));
    }
}

TEST(AreasContent, PrefixKeysAndExactKeys) {
    struct Case {
        std::set<std::string> teacher;
        const char* key;
        const char* want;
    };
    // "circ:dc|" closes the bare prefix itself but not "circ:dc", which lacks the bar.
    // "gle:Kompensering" has no bar at its end, so the longer "gle:Kompenseringsanlæg" stays open.
    // Case and leading spaces count, and an empty key is closed by nothing.
    const Case cases[] = {
        {{}, "circ:dc|Serieforbindelse", ""},
        {{"jaevn"}, "circ:dc|Serieforbindelse", "jaevn"},
        {{"jaevn"}, "circ:dc|", "jaevn"},
        {{"jaevn"}, "circ:dc", ""},
        {{"jaevn"}, "circ:ac|Serieforbindelse", ""},
        {{"ac_komp"}, "gle:Kompensering", "ac_komp"},
        {{"ac_komp"}, "gle:kompensering", ""},
        {{"ac_komp"}, "gle:Kompenseringsanlæg", ""},
        {{"ac_komp"}, " gle:Kompensering", ""},
        {{"ac_komp"}, "circ:ac|Kompensering", "ac_komp"},
        {{"ac_komp"}, "circ:ac|Serieforbindelse", ""},
        // Both close the key; the earlier area in the table is named.
        {{"ac_komp", "veksel"}, "circ:ac|Kompensering", "veksel"},
        {{"ac_trefase"}, "sub:Trefaset|Fejl", "ac_trefase"},
        {{"ac_trefase"}, "sub:Trefaset|", "ac_trefase"},
        {{"ac_trefase"}, "sub:Trefaset", ""},
        {{"ac_trefase"}, "gl:Trefaset|Stjerne", "ac_trefase"},
        {{"ac_trefase"}, "tekst:varme3", "ac_trefase"},
        {{"ac_trefase"}, "tekst:varme", ""},
        {{"ac_rlc"}, "gl:Vekselstrøm|Effekt og cos φ", "ac_rlc"},
        {{"ac_rlc"}, "sub:El-lære|Vekselstrømme", ""},
        {{"ac_sinus"}, "sub:El-lære|Vekselspænding", "ac_sinus"},
        // Areas whose pages are closed close no content of their own.
        {{"udregnere", "vaerktoj", "kreds"}, "sub:El-lære|Jævnstrøm", ""},
        {{}, "", ""},
        {{"jaevn"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + joined(c.teacher) + " off");
        AreasLockScope scope(c.teacher);
        EXPECT_EQ(fl::lockingFeature(c.key), c.want);
        // contentUnlocked() must agree with lockingFeature() in each row: open exactly when no
        // area is named.
        EXPECT_EQ(fl::contentUnlocked(c.key), std::string(c.want).empty());
    }
}

// An id that does not match to the letter gives an empty label. That includes "prøve", which is
// spelled like the label and not like the id "proeve".
TEST(AreasProfile, LabelsMatchExactly) {
    struct Case {
        const char* id;
        const char* want;
    };
    const Case cases[] = {
        {"proeve", "Prøve"},
        {"hjemme", "Hjemmearbejde"},
        {"jaevnstrom", "Kun jævnstrøm"},
        {"egen", "Egen"},
        {"Proeve", ""},
        {"", ""},
        {"proeve ", ""},
        {"prøve", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::profileLabel(c.id), c.want) << '"' << c.id << '"';
}

} // namespace
