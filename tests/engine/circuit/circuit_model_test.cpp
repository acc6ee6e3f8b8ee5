/*
 * Checks the circuit tree and the working circuit: name and unit tables, ids of new nodes, deep
 * copies, the depth-first walk and lookup by id. Small trees come from the fixture's helpers with
 * ids chosen by hand, while makeNode and makeGroup draw theirs from a shared counter. findNode
 * takes no circuit and searches the working one, so setCurrentCircuit has to run before it.
 */
#include "circuit/circuit_model.h"

#include "circuit/circuit_store.h"
#include "circuit_fixture.h"

#include <string>
#include <vector>

using fl::CNodePtr;

namespace {

// Ids of a subtree in walk order, groups as "id{" … "}".
std::string shape(const CNodePtr& n) {
    // A leaf gives just its kind, so a parallel group of L and C becomes P{L,C}.
    if (!n->isGroup)
        return n->kind;
    std::string out = n->kind + "{";
    for (std::size_t i = 0; i < n->children.size(); ++i)
        out += (i ? "," : "") + shape(n->children[i]);
    return out + "}";
}

} // namespace

TEST(CircuitKinds, TablesHoldTheSevenKinds) {
    EXPECT_EQ(fl::kindNames().size(), 7u);
    EXPECT_EQ(fl::kindNames().at("C"), "Kondensator");
    EXPECT_EQ(fl::kindNames().at("P"), "Parallelgruppe");
    EXPECT_EQ(fl::kindUnits().size(), 5u);
    EXPECT_EQ(fl::kindUnits().at("R"), "\u03a9");
    // S is a group kind without a unit, so a unit lookup has to allow for a missing entry.
    EXPECT_EQ(fl::kindUnits().count("S"), 0u);
}

TEST_F(CircuitTest, NodesTakeIdsFromOneCounter) {
    EXPECT_EQ(fl::makeNode("R")->id, "n1");
    EXPECT_EQ(fl::makeNode("R")->id, "n2");
    const auto g = fl::makeGroup("P", {fl::makeNode("L"), fl::makeNode("C")});
    EXPECT_EQ(g->id, "n5"); // children are made first
    EXPECT_TRUE(g->isGroup);
    EXPECT_EQ(shape(g), "P{L,C}");
    // An unknown kind is kept as it stands and makes a leaf.
    const auto odd = fl::makeNode("X");
    EXPECT_EQ(odd->kind, "X");
    EXPECT_FALSE(odd->isGroup);
    // n1 and n2 went to the resistors, n3 to n5 to the group with its leaves and n6 to X, so 7 is
    // next.
    EXPECT_EQ(fl::nextNodeIdNumber(), 7);
}

TEST_F(CircuitTest, ClonesAreDeep) {
    auto r = leaf("R", "n1");
    r->value = "10";
    r->label = "R1";
    r->box = {116, 112, 38};
    r->z = {10, 2};
    fl::Circuit c = circuitOf({group("P", "n2", {r, leaf("C", "n3")})}, "ac");
    c.sel = "n1";
    c.src["U"] = "230";
    c.rootReplaced = true;

    const fl::Circuit copy = fl::cloneCircuit(c);
    EXPECT_EQ(copy.mode, "ac");
    EXPECT_EQ(copy.sel, "n1");
    EXPECT_EQ(copy.src.at("U"), "230");
    EXPECT_TRUE(copy.rootReplaced);
    const CNodePtr r2 = copy.root->children[0]->children[0];
    // Compares the pointers: the id is the same, but the node must be another object.
    EXPECT_NE(r2, r);
    EXPECT_EQ(r2->id, "n1");
    EXPECT_EQ(r2->label, "R1");
    EXPECT_EQ(r2->box.height, 112);
    EXPECT_EQ(r2->z, std::complex<double>(10, 2));
    // Changing the source after the copy would show through if the two trees shared this leaf.
    r->value = "20";
    EXPECT_EQ(r2->value, "10");
    EXPECT_EQ(fl::cloneNode(nullptr), nullptr);
}

TEST_F(CircuitTest, SetCurrentCircuitCopiesTheTree) {
    // An exercise keeps its circuit; the user's edits of the working circuit must not reach it.
    fl::Circuit exercise = circuitOf({leaf("R", "n1")});
    fl::setCurrentCircuit(exercise);
    // Both a leaf and the root's list are changed: a copy of the root alone would protect the list
    // but still share the leaf.
    fl::currentCircuit().root->children[0]->value = "47";
    fl::currentCircuit().root->children.push_back(leaf("L", "n2"));
    EXPECT_EQ(exercise.root->children.size(), 1u);
    EXPECT_EQ(exercise.root->children[0]->value, "");
    EXPECT_TRUE(fl::circuitLoaded());
}

TEST_F(CircuitTest, CircuitWithoutRootGetsAnEmptyOne) {
    fl::setCurrentCircuit(fl::Circuit{});
    const fl::Circuit& c = fl::currentCircuit();
    ASSERT_TRUE(c.root);
    EXPECT_EQ(c.root->id, "root");
    EXPECT_EQ(c.root->kind, "S");
    EXPECT_TRUE(c.root->isGroup);
    EXPECT_TRUE(c.root->children.empty());
    fl::saveCurrentCircuit(); // must not crash
    fl::NodeAndParent found;
    EXPECT_TRUE(fl::findNode("root", found));
}

TEST_F(CircuitTest, WalkIsDepthFirstAndToleratesChanges) {
    // root{R n1, P n2{L n3, C n4}, R n5}
    const auto n2 = group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")});
    fl::Circuit c = circuitOf({leaf("R", "n1"), n2, leaf("R", "n5")});
    std::vector<std::string> order;
    fl::forEachNodeWithParent(c.root, [&](const CNodePtr& n, const CNodePtr& parent) {
        order.push_back(n->id + "<" + (parent ? parent->id : "-"));
        // Index 2 is n5, a sibling the walk has yet to reach.
        if (n->id == "n1") {
            // Changing an ancestor's list: a removed child is still visited, an added one not.
            c.root->children.erase(c.root->children.begin() + 2);
            c.root->children.push_back(leaf("V", "n9"));
        }
        if (n->id == "n2") // this node's own list is copied after fn ran
            n->children.push_back(leaf("A", "n8"));
    });
    // n5 stays although it was erased, n8 comes after n4 as the new last child of n2, and n9 is
    // absent.
    const std::vector<std::string> want = {"root<-", "n1<root", "n2<root", "n3<n2",
                                           "n4<n2",  "n8<n2",   "n5<root"};
    EXPECT_EQ(order, want);

    int count = 0;
    fl::forEachNode(nullptr, [&](const CNodePtr&) { ++count; });
    EXPECT_EQ(count, 0);
}

TEST_F(CircuitTest, FindNodeGivesNodeAndParent) {
    const auto n3 = leaf("L", "n3");
    const auto n2 = group("P", "n2", {n3, leaf("C", "n4")});
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), n2}));
    fl::NodeAndParent out;
    ASSERT_TRUE(fl::findNode("n3", out));
    EXPECT_EQ(out.node->kind, "L");
    EXPECT_EQ(out.parent->id, "n2");
    ASSERT_TRUE(fl::findNode("root", out));
    EXPECT_EQ(out.parent, nullptr);

    // A failed lookup leaves the node of the last hit in place, so callers must go by the return
    // value.
    const fl::NodeAndParent before = out;
    EXPECT_FALSE(fl::findNode("n7", out));
    EXPECT_FALSE(fl::findNode("", out));
    EXPECT_EQ(out.node, before.node);
}
