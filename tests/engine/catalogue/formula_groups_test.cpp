/*
 * Tests the tree that sorts the formulas into topics and sub-topics: its shape, its references to
 * formulas and pages, the lookup by path, and which groups are open. walk() visits the tree from
 * the root and builds the same slash-separated paths that fl::findFormulaGroup takes. The tests of
 * open groups keep an AreasLockScope alive while they call isOpen(), because the answer depends on
 * the areas that are switched off.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_groups.h"
#include "catalogue/search_index.h"

namespace {

// Calls the visitor for every group with its path and depth (root 0).
void walk(const fl::FormulaGroup& group, const std::string& path, int depth,
          const std::function<void(const fl::FormulaGroup&, const std::string&, int)>& visit) {
    // The parent comes before its children, and the children in their own order, so lists gathered
    // by a visitor follow the order of the tree.
    visit(group, path, depth);
    for (const fl::FormulaGroup& child : group.children)
        walk(child, path.empty() ? child.id : path + "/" + child.id, depth + 1, visit);
}

TEST(GroupsTree, RootAndTopics) {
    const fl::FormulaGroup& root = fl::formulaGroups();
    EXPECT_EQ(root.id, "");
    EXPECT_EQ(root.title, "Formelfinder");
    EXPECT_EQ(root.blurb, "");
    EXPECT_EQ(root.icon, "finder");
    std::vector<std::string> topics;
    for (const fl::FormulaGroup& topic : root.children)
        topics.push_back(topic.id);
    // A vector is compared, so the order of the topics counts as well as their ids.
    EXPECT_EQ(topics, (std::vector<std::string>{"dc", "ac", "tf", "energi", "inst", "ma"}));
    // Addresses are compared: the empty path must lead to the root object itself, not to an equal
    // copy.
    EXPECT_EQ(fl::findFormulaGroup(""), &root);
}

TEST(GroupsTree, ShapeCountsAndLocks) {
    int nodes = 0;
    std::size_t formulaRefs = 0;
    std::vector<std::string> locked;
    walk(fl::formulaGroups(), "", 0,
         [&](const fl::FormulaGroup& g, const std::string& path, int depth) {
             ++nodes;
             // References are counted, not different formulas, so a formula that stands in two
             // groups adds two.
             formulaRefs += g.formulaIds.size();
             EXPECT_LE(depth, 2) << path;
             if (!g.lockFeature.empty())
                 locked.push_back(path + "=" + g.lockFeature);
             for (const std::string& pageId : g.pageIds)
                 EXPECT_NE(fl::findSearchEntry(pageId), nullptr) << path << ": " << pageId;
             // The set starts afresh for each parent, as ids need to differ only among siblings;
             // "effekt" stands under both "ac" and "tf".
             std::set<std::string> siblings;
             for (const fl::FormulaGroup& child : g.children)
                 EXPECT_TRUE(siblings.insert(child.id).second) << path << ": " << child.id;
         });
    EXPECT_EQ(nodes, 32);
    EXPECT_EQ(formulaRefs, 144u);
    // The root and the sub-topics have no lock of their own; only the topic "tf" carries one.
    EXPECT_EQ(locked, (std::vector<std::string>{"tf=ac_trefase"}));
}

TEST(GroupsTree, ReferencesResolveAndCoverTheCatalogue) {
    std::set<std::string> referenced;
    walk(fl::formulaGroups(), "", 0, [&](const fl::FormulaGroup& g, const std::string& path, int) {
        for (const std::string& id : g.formulaIds) {
            EXPECT_NE(fl::findFormula(id), nullptr) << path << ": " << id;
            referenced.insert(id);
        }
    });
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue())
        EXPECT_TRUE(referenced.contains(entry.id)) << entry.id << " stands in no group";
    // Every reference resolves and every entry is referenced, so the sizes can differ only if the
    // catalogue holds the same id twice.
    EXPECT_EQ(referenced.size(), fl::formulaCatalogue().size());
}

TEST(GroupsTree, OneSubTopicInFull) {
    const fl::FormulaGroup* serie = fl::findFormulaGroup("ac/serie");
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->title, "Seriekredsløb (R, L, C i serie)");
    EXPECT_EQ(serie->blurb, "Reaktans, impedans, spændingstrekant, spændinger over spole og "
                            "kondensator og resonans");
    EXPECT_EQ(serie->icon, "ac");
    EXPECT_EQ(serie->formulaIds,
              (std::vector<std::string>{"XL", "XC", "ZRL", "ZRC", "ZRLC", "Zcoil", "URL", "URC",
                                        "URLC", "ULX", "UCX", "reson"}));
    EXPECT_EQ(serie->pageIds, (std::vector<std::string>{"ac", "kredsac"}));
    EXPECT_TRUE(serie->children.empty());
    EXPECT_EQ(serie->lockFeature, "");
}

TEST(GroupsFind, ByPath) {
    struct Case {
        const char* path;
        const char* wantTitle; // null: no group
    };
    // A path must match from the root, letter for letter. A sub-topic's id alone, a slash at
    // either end, a further step below a leaf, capitals and a leading space all give null.
    const Case cases[] = {
        {"ac/serie", "Seriekredsløb (R, L, C i serie)"},
        {"tf/effekt", "Trefaset effekt"},
        {"ac/effekt", "Effekt og cos φ"},
        {"ac", "Vekselstrøm"},
        {"dc/ohm", "Ohms lov og effekt"},
        {"inst/fald", "Ledninger og spændingsfald"},
        {"ma/vektor", "Vektorer"},
        {"ac/serie/x", nullptr},
        {"serie", nullptr},
        {"effekt", nullptr},
        {"dc/", nullptr},
        {"/dc", nullptr},
        {"dc/ohm/x", nullptr},
        {"energi/x", nullptr},
        {"AC", nullptr},
        {" ac", nullptr},
        {"/", nullptr},
    };
    for (const Case& c : cases) {
        const fl::FormulaGroup* group = fl::findFormulaGroup(c.path);
        if (!c.wantTitle) {
            EXPECT_EQ(group, nullptr) << '"' << c.path << '"';
            continue;
        }
        ASSERT_NE(group, nullptr) << '"' << c.path << '"';
        EXPECT_EQ(group->title, c.wantTitle) << '"' << c.path << '"';
    }
    // The last id is the same in both paths, so the topic in front must decide which group is
    // found.
    EXPECT_NE(fl::findFormulaGroup("ac/effekt"), fl::findFormulaGroup("tf/effekt"));
}

TEST(GroupsConstruct, SplitsTheFormulaIdText) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
    };
    // Spaces separate the ids, and extra ones before, between or after them must not produce empty
    // ids: "ohm  power " gives exactly two.
    const Case cases[] = {
        {"ohm  power ", {"ohm", "power"}}, {"", {}}, {"   ", {}}, {" ohm", {"ohm"}},
        {"XL XC", {"XL", "XC"}},
    };
    for (const Case& c : cases) {
        const fl::FormulaGroup g("x", "X", "", "formel", c.text, {"res"}, {});
        EXPECT_EQ(g.formulaIds, c.want) << '"' << c.text << '"';
        EXPECT_EQ(g.pageIds, std::vector<std::string>{"res"});
        // The lock argument is left out in the call above, and the group then has no lock.
        EXPECT_EQ(g.lockFeature, "");
    }
}

TEST(GroupsOpen, FollowsTheSwitchedOffAreas) {
    // teacher holds the areas switched off for the case; open and closed hold paths to ask about
    // while they are off.
    struct Case {
        std::set<std::string> teacher;
        std::vector<std::string> open;
        std::vector<std::string> closed;
    };
    // A group and its sub-topics may differ. With ac_trefase off, "tf" is closed by its lock while
    // "tf/motor" stays open; with udregnere off, "dc" is open although "dc/ohm" is closed, since
    // "dc/mod" is still open.
    const Case cases[] = {
        {{"ac_trefase"},
         {"", "dc", "ac", "tf/motor", "tf/komp", "inst"},
         {"tf", "tf/yd", "tf/effekt", "tf/fejl"}},
        {{"udregnere"},
         {"", "ma", "ma/tri", "ma/vektor", "dc/mod", "energi", "inst", "tf"},
         {"ma/areal", "ma/poly", "ma/cirkel", "dc/ohm", "dc/maal", "dc/bat", "ac/effekt"}},
        {{"udregnere", "smaa"}, {"dc"}, {"ma", "ma/tri", "energi"}},
        {{"udregnere", "vaerktoj", "ac_trefase"},
         {"dc/mod", "inst/fald", "ac", "ac/serie"},
         {"tf", "ac/komp", "ac/sinus", "dc/led"}},
        // Every page and formula of the tree closed.
        {{"udregnere", "vaerktoj", "kreds", "veksel", "ac_sinus", "kredsguide", "jaevn", "smaa",
          "install", "insttest"},
         {},
         {"", "dc", "ac", "tf", "energi", "inst", "ma"}},
    };
    for (const Case& c : cases) {
        // The scope belongs to one round of the loop, so each case gets its own set of areas and
        // the calls to isOpen() fall within its lifetime.
        AreasLockScope scope(c.teacher);
        for (const std::string& path : c.open) {
            const fl::FormulaGroup* g = fl::findFormulaGroup(path);
            ASSERT_NE(g, nullptr) << path;
            EXPECT_TRUE(g->isOpen()) << '"' << path << "\" should be open";
        }
        for (const std::string& path : c.closed) {
            const fl::FormulaGroup* g = fl::findFormulaGroup(path);
            ASSERT_NE(g, nullptr) << path;
            EXPECT_FALSE(g->isOpen()) << '"' << path << "\" should be closed";
        }
    }
}

TEST(GroupsOpen, EverythingOpenWithoutAPolicyAndAnEmptyGroupClosed) {
    AreasLockScope scope({});
    // With no areas switched off, even "tf" with its lock must be open.
    walk(fl::formulaGroups(), "", 0, [](const fl::FormulaGroup& g, const std::string& path, int) {
        EXPECT_TRUE(g.isOpen()) << '"' << path << '"';
    });
    // A group without formulas, pages and children has nothing to show, so it counts as closed
    // even when no area is switched off.
    EXPECT_FALSE(fl::FormulaGroup().isOpen());
    EXPECT_FALSE(fl::FormulaGroup("x", "X", "", "formel", "", {}, {}).isOpen());
}

} // namespace
