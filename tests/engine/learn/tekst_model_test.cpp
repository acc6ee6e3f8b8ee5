/*
 * Pins down the plain records behind the text tasks and the registry that lists the task types.
 * The first tests build a given, a step and empty records and read the fields back, so a changed
 * default or field order shows up here. The later ones walk fl::tekstRegistry() with areas locked,
 * first for its order and titles, then for the area that closes each type's content key.
 */
#include "learn/tekst_task.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "learn/tekst_given.h"

namespace {

TEST(TekstModel, GivenHoldsUnitValueSymbolInOrder) {
    const fl::TekstGiven g{"kr/kWh", 2.5, "k_el"};
    EXPECT_EQ(g.unit, "kr/kWh");
    EXPECT_EQ(g.value, 2.5);
    EXPECT_EQ(g.symbol, "k_el");
    EXPECT_EQ(fl::TekstGiven{}.value, 0);
}

TEST(TekstModel, StepFromItsFiveTextsHasEveryOtherFieldAtItsDefault) {
    const fl::TekstStep s("Hvor stor er strømmen?", "I", "P/U", "A", "I = P / U.");
    EXPECT_EQ(s.question, "Hvor stor er strømmen?");
    EXPECT_EQ(s.key, "I");
    EXPECT_EQ(s.expression, "P/U");
    EXPECT_EQ(s.unit, "A");
    EXPECT_EQ(s.hint, "I = P / U.");
    EXPECT_FALSE(s.explain);
    EXPECT_EQ(s.label, "");
    EXPECT_EQ(s.value, 0);
    // Scale is the one default in this list that is not empty, zero or false.
    EXPECT_EQ(s.scale, 1.0);
    EXPECT_EQ(s.displayUnit, "");
    EXPECT_EQ(s.workedHtml, "");
    EXPECT_EQ(s.answerText, "");
    EXPECT_EQ(s.feedbackHtml, "");
    EXPECT_FALSE(s.counted);
    EXPECT_FALSE(s.solved);
}

TEST(TekstModel, DefaultRecordsAreEmpty) {
    const fl::TekstGen g;
    EXPECT_TRUE(g.values.empty() && g.givens.empty() && g.story.empty() && g.steps.empty());
    const fl::TekstEntry e;
    // An empty entry has no maker to call, whereas idsAndTitles demands one of each registered
    // type.
    EXPECT_TRUE(e.id.empty() && e.title.empty() && !e.make);
    const fl::TekstTask t;
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.id.empty() && t.title.empty() && t.story.empty() && t.givens.empty() &&
                t.steps.empty());
    EXPECT_TRUE(t.images.figures.empty() && t.images.formulas.empty());
}

std::vector<std::string> idsAndTitles() {
    std::vector<std::string> out;
    for (const auto& e : fl::tekstRegistry()) {
        // Joining id and title lets a single vector comparison check the order, the ids and the
        // titles together.
        out.push_back(e.id + "=" + e.title);
        EXPECT_TRUE(e.make) << e.id;
    }
    return out;
}

TEST(TekstModel, RegistryHasTheEightTypesInOrderUnderAnyPolicy) {
    const std::vector<std::string> want{"kedel=Elkedel",
                                        "kabel=Kabel til carport",
                                        "spole=Spole med tab",
                                        "komp=Kompensering af en motor",
                                        "varme3=Trefaset varmelegeme",
                                        "motor=Motorens mærkeplade",
                                        "rc=Modstand og kondensator i serie",
                                        "trafo=Transformer til lamper"};
    EXPECT_EQ(idsAndTitles(), want);
    std::set<std::string> all;
    for (const auto& a : fl::featureAreas())
        all.insert(a.id);
    // The list is read again while this scope is alive, so a registry that filtered by policy
    // would fail the second comparison.
    AreasLockScope everythingOff(all, all);
    EXPECT_EQ(idsAndTitles(), want);
    // Comparing addresses shows that two calls return the same object and not equal copies.
    EXPECT_EQ(&fl::tekstRegistry(), &fl::tekstRegistry());
}

// Only six types belong to an area a teacher can switch off; kettle and cable never close.
TEST(TekstModel, ContentKeysOfTheTypesAndTheAreasThatCloseThem) {
    struct Case {
        const char* id;
        const char* area;
    };
    // Spole and rc share ac_rlc, so the six closable types map to five areas.
    static const Case cases[] = {{"kedel", ""},
                                 {"kabel", ""},
                                 {"spole", "ac_rlc"},
                                 {"komp", "ac_komp"},
                                 {"varme3", "ac_trefase"},
                                 {"motor", "ac_motor"},
                                 {"rc", "ac_rlc"},
                                 {"trafo", "ac_trafo"}};
    std::set<std::string> all;
    for (const auto& a : fl::featureAreas())
        all.insert(a.id);
    AreasLockScope everythingOff(all, {});
    // With all areas closed, an empty answer means that no area governs the key at all.
    for (const Case& c : cases)
        EXPECT_EQ(fl::lockingFeature(std::string("tekst:") + c.id), c.area) << c.id;
}

} // namespace
