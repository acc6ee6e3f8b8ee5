/*
 * Exercises the commands that add, delete and select nodes in the working circuit, the tidying
 * that follows an edit, and the links that write a value into a field. Trees are written as short
 * texts: parseTree turns one into a circuit, a command runs on it, and printCurrent turns the
 * result back into text for comparison. Longer runs of commands push a circuit to its size limits
 * and check that the JSON reader draws the same line as the editor.
 */
#include "circuit/circuit_edit.h"

#include "circuit/circuit_json.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_store.h"
#include "circuit_fixture.h"

#include <string>

using fl::CNodePtr;

namespace {

// Trees written as S{R1,P{R2,R3}}; "*" marks the selected node. Named leaves keep their name
// as value text; a node the edit added has none and prints as N.
struct Notation {
    std::string text;
    // Shared by the whole recursion: each call leaves it just past the node it read.
    std::size_t pos = 0;
    std::string sel;

    // Reads one node by recursive descent and leaves the separating comma to the caller. The text
    // must be well formed, since a group is read until its closing brace turns up.
    CNodePtr node(bool isRoot) {
        // The star has to be stepped over first, because the tests below expect the kind letter at
        // pos.
        const bool selected = text[pos] == '*';
        if (selected)
            ++pos;
        CNodePtr n;
        if (text[pos + 1] == '{') {
            // The root is built by hand with its fixed id, while other groups come from makeGroup.
            n = isRoot ? std::make_shared<fl::CNode>()
                       : fl::makeGroup(std::string(1, text[pos]), {});
            n->kind = std::string(1, text[pos]);
            n->isGroup = true;
            if (isRoot)
                n->id = "root";
            pos += 2;
            while (text[pos] != '}') {
                n->children.push_back(node(false));
                if (text[pos] == ',')
                    ++pos;
            }
            ++pos;
        } else {
            // A leaf's name runs to the next comma or closing brace. In S{R1,R2}, the first leaf
            // is R1 and pos stops on the comma.
            const auto end = text.find_first_of(",}", pos);
            n = fl::makeNode(text.substr(pos, 1));
            n->value = text.substr(pos, end - pos);
            pos = end;
        }
        // Noted only now, when the node exists and has its id.
        if (selected)
            sel = n->id;
        return n;
    }
};

fl::Circuit parseTree(const std::string& text) {
    Notation p;
    p.text = text;
    fl::Circuit c;
    c.root = p.node(true);
    c.sel = p.sel;
    return c;
}

// The reverse of parseTree. A selection that names no node in the tree prints like no selection,
// since no id matches it.
std::string printTree(const CNodePtr& n, const std::string& sel) {
    std::string out = n->id == sel ? "*" : "";
    if (!n->isGroup)
        return out + (n->value.empty() ? "N" : n->value);
    out += n->kind + "{";
    for (std::size_t i = 0; i < n->children.size(); ++i)
        out += (i ? "," : "") + printTree(n->children[i], sel);
    return out + "}";
}

std::string printCurrent() {
    const fl::Circuit& c = fl::currentCircuit();
    return printTree(c.root, c.sel);
}

} // namespace

TEST_F(CircuitTest, EditCommands) {
    struct Case {
        const char* before;
        const char* command;
        const char* after;
    };
    // The expected texts include the tidying after an edit. Deleting R2 in S{P{S{R1,*R2},R3}}
    // leaves the inner group with R1 alone, so the group gives way to it and the result is
    // S{P{R1,R3}}. A group that lands inside one of its own kind merges with it.
    const Case cases[] = {
        // Adding at the root.
        {"*S{R1}", "ser", "S{R1,*N}"},
        {"*S{R1}", "par", "S{P{R1,*N}}"},
        {"*S{R1,R2}", "par", "S{P{S{R1,R2},*N}}"},
        {"*S{}", "par", "S{*N}"},
        {"*S{}", "ser", "S{*N}"},
        {"*S{P{R1,R2}}", "par", "S{P{R1,R2,*N}}"}, // the former circuit merges into the new set
        // Adding beside a component.
        {"S{*R1,R2}", "ser", "S{R1,*N,R2}"},
        {"S{*R1,R2}", "par", "S{P{R1,*N},R2}"},
        {"S{P{*R1,R2}}", "par", "S{P{R1,*N,R2}}"},
        {"S{P{*R1,R2}}", "ser", "S{P{S{R1,*N},R2}}"},
        {"S{P{S{R1,*R2},R3}}", "par", "S{P{S{R1,P{R2,*N}},R3}}"},
        {"S{*R1}", "xyz", "S{P{R1,*N}}"}, // unknown commands add in parallel
        // Adding beside a group.
        {"S{*P{R1,R2}}", "par", "S{P{R1,R2,*N}}"},
        {"S{*P{R1,R2}}", "ser", "S{P{R1,R2},*N}"},
        {"S{R1,*P{R2,R3}}", "par", "S{R1,P{R2,R3,*N}}"},
        // Deleting.
        {"S{P{R1,*R2}}", "del", "S{R1}"},
        {"S{P{R1,R2,*R3}}", "del", "S{*P{R1,R2}}"},
        {"S{*R1,R2}", "del", "S{R2}"},
        {"*S{R1,R2}", "del", "S{}"},
        {"S{P{S{R1,*R2},R3}}", "del", "S{P{R1,R3}}"},
        {"S{R1,*P{R2,R3},R4}", "del", "S{R1,R4}"},
        // Selecting the parent, without tidying.
        {"S{*R1}", "up", "*S{R1}"},
        {"*S{R1}", "up", "*S{R1}"},
        {"S{P{*R1,R2}}", "up", "S{*P{R1,R2}}"},
        {"S{S{*R1}}", "up", "S{*S{R1}}"},
        // No selection: nothing at all.
        {"S{R1}", "ser", "S{R1}"},
        {"S{R1}", "del", "S{R1}"},
        {"S{S{R1}}", "up", "S{S{R1}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.command);
        fl::setCurrentCircuit(parseTree(c.before));
        fl::applyEdit(c.command, "R");
        EXPECT_EQ(printCurrent(), c.after);
    }
}

TEST_F(CircuitTest, EditSelectionThatNamesNoNodeDoesNothing) {
    fl::Circuit c = parseTree("S{R1,R2}");
    c.sel = "n999";
    fl::setCurrentCircuit(c);
    // Compared again at the end: a command that does nothing must not use up an id either.
    const long long counter = fl::nextNodeIdNumber();
    for (const char* command : {"up", "del", "ser", "par"})
        fl::applyEdit(command, "R");
    EXPECT_EQ(printCurrent(), "S{R1,R2}");
    EXPECT_EQ(fl::currentCircuit().sel, "n999");
    EXPECT_EQ(fl::nextNodeIdNumber(), counter);
}

TEST_F(CircuitTest, EditAddsTheGivenKindWithAFreshId) {
    fl::setCurrentCircuit(parseTree("S{*R1}"));
    // Read before the edit, because the new node takes this number and the parallel group around
    // it the next.
    const long long counter = fl::nextNodeIdNumber();
    fl::applyEdit("par", "C");
    fl::NodeAndParent at;
    ASSERT_TRUE(fl::findNode(fl::currentCircuit().sel, at));
    EXPECT_EQ(at.node->kind, "C");
    EXPECT_FALSE(at.node->isGroup);
    // The node, then the wrapper group that tidying removes: ids need not be consecutive.
    EXPECT_EQ(at.node->id, "n" + std::to_string(counter));
    EXPECT_EQ(at.parent->id, "n" + std::to_string(counter + 1));
    EXPECT_EQ(fl::currentCircuit().root->id, "root");
}

// Built command by command past the limits of the circuit JSON: the edit that would pass one
// is refused with its reason and changes nothing, and what was built reads back whole; one
// node or level more, written by hand, the reader refuses.
TEST_F(CircuitTest, EditsKeepWithinWhatReadsBack) {
    struct Case {
        const char* name;
        std::vector<const char*> commands; // taken in turn, always beside the newest node
        // More steps than can succeed, so that the refusal is certain to be reached.
        int steps;
        int doneSteps;
        const char* refusal;
        fl::CircuitSize size;
    };
    // The root does not count. In series, R1 and 499 additions make 500 nodes. Alternating, each
    // of 64 edits adds a component and a group: 1 + 2 · 64 = 129 nodes, 64 deep. In the third case
    // the first round takes the count from 1 to 5 and later rounds add 3, so 166 rounds of 4
    // commands, 664 in all, give 5 + 3 · 165 = 500.
    const Case cases[] = {
        {"520 in series",
         {"ser"},
         520,
         499,
         "Kredsløbet kan højst have 500 komponenter, målere og grupper. Slet noget, før du "
         "tilføjer mere.",
         {500, 0}},
        {"80 alternately in parallel and in series",
         {"par", "ser"},
         80,
         64,
         "Der kan højst ligge 64 grupper inde i hinanden. Vælg en gruppe længere ude, og "
         "tilføj dér.",
         {129, 64}},
        // Each round a branch of two in series: three nodes, one of them a group.
        {"branches of two added to a parallel group",
         {"par", "ser", "up", "up"},
         700,
         664,
         "Kredsløbet kan højst have 500 komponenter, målere og grupper. Slet noget, før du "
         "tilføjer mere.",
         {500, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fl::setCurrentCircuit(parseTree("S{*R1}"));
        int done = 0;
        std::string refusal;
        // Stops at the first refusal, so done counts the edits that went through before it.
        for (int i = 0; i < c.steps && refusal.empty(); ++i) {
            // The circuit as text before the edit, to show that a refusal leaves it as it was.
            const std::string before = fl::circuitToJson(fl::currentCircuit()).dump(0);
            refusal = fl::applyEdit(c.commands[std::size_t(i) % c.commands.size()], "R");
            if (refusal.empty())
                ++done;
            else
                EXPECT_EQ(fl::circuitToJson(fl::currentCircuit()).dump(0), before);
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(done, c.doneSteps);
        const fl::CircuitSize size = fl::measureCircuit(fl::currentCircuit().root);
        EXPECT_EQ(size.nodes, c.size.nodes);
        EXPECT_EQ(size.groupDepth, c.size.groupDepth);

        const fl::JsonValue written = fl::circuitToJson(fl::currentCircuit());
        fl::Circuit back;
        ASSERT_TRUE(fl::circuitFromJson(written, back));
        // Reading back must lose nothing: writing the circuit again has to give the same text.
        EXPECT_EQ(fl::circuitToJson(back).dump(0), written.dump(0));

        // At a limit, one more of what it counts is too many for the reader as well.
        fl::JsonValue more = written;
        auto& rootChildren = more["root"]["ch"].arrayValue;
        // The wording of the refusal decides which limit to pass, so a change to that message has
        // to be made here too.
        if (std::string(c.refusal).find("grupper inde i") != std::string::npos) {
            fl::JsonValue wrapper = fl::JsonValue::makeObject();
            wrapper["k"] = "S";
            wrapper["id"] = "n999999";
            // Copies the children into one more group before the root's list is replaced by it.
            // That makes 65 levels but only 130 nodes, so the depth alone is over the limit.
            wrapper["ch"] = more["root"]["ch"];
            rootChildren = {wrapper};
        } else {
            // One more component beside the others gives 501 nodes without making the tree deeper.
            fl::JsonValue extra = fl::JsonValue::makeObject();
            extra["k"] = "R";
            extra["id"] = "n999999";
            rootChildren.push_back(extra);
        }
        EXPECT_FALSE(fl::circuitFromJson(more, back));
    }
}

TEST(CircuitNormalize, TidiesWithoutTouchingLeavesOrTheRoot) {
    auto leafNode = std::make_shared<fl::CNode>();
    leafNode->kind = "R";
    // Compared as pointers: tidying hands back the same node, not a copy.
    EXPECT_EQ(fl::normalizeTree(leafNode), leafNode);
    EXPECT_EQ(fl::normalizeTree(nullptr), nullptr);

    // A lone child gives way; a root never does.
    auto inner = std::make_shared<fl::CNode>();
    inner->kind = "P";
    inner->id = "n2";
    inner->isGroup = true;
    inner->children = {leafNode};
    EXPECT_EQ(fl::normalizeTree(inner), leafNode);
    // A copy of the group above with nothing changed but its id, which shows that the id is what
    // marks a root.
    auto root = std::make_shared<fl::CNode>(*inner);
    root->id = "root";
    EXPECT_EQ(fl::normalizeTree(root), root);

    // An empty non-root group stays.
    auto empty = std::make_shared<fl::CNode>();
    empty->kind = "S";
    empty->id = "n3";
    empty->isGroup = true;
    EXPECT_EQ(fl::normalizeTree(empty), empty);
}

TEST_F(CircuitTest, FixLinks) {
    struct Case {
        const char* link;
        const char* u;     // src "U" afterwards
        const char* cos;   // src "cos" afterwards
        const char* value; // value of n1 afterwards
        // Whether the drawing was written to the store, which can happen even when no field
        // changed.
        bool stored;
    };
    // A link needs three parts divided by bars: target, field or node id, and value. An empty
    // value clears the field, while a link without that part does nothing. Parts after the third
    // are ignored, and a first word other than src is taken as a component link. An id that
    // matches no node changes nothing but still stores the drawing.
    const Case cases[] = {
        {"src|cos|0.85", "", "0.85", "", true},
        {"src|U", "", "", "", false},
        {"src|U|", "", "", "", true},
        {"src|U|230|ignored", "230", "", "", true},
        {"comp|n1|4,7u", "", "", "4,7u", true},
        {"comp|n99|5", "", "", "", true},
        {"any|n1|10", "", "", "10", true},
        {"", "", "", "", false},
        {"comp", "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Removes what the previous case stored, so that the last check speaks for this link
        // alone.
        store().remove("kreds");
        fl::setCircuitMode("dc");
        fl::Circuit start = circuitOf({leaf("R", "n1"), leaf("L", "n2")});
        // Starting values that differ from the results, so that a cleared field can be told from
        // an untouched one.
        start.src["U"] = "12";
        start.src["cos"] = "x";
        fl::setCurrentCircuit(start);
        fl::renumberCircuit();
        fl::applyFixLink(c.link);
        const fl::Circuit& now = fl::currentCircuit();
        const bool wasSet = std::string(c.link).starts_with("src|U|");
        EXPECT_EQ(now.src.at("U"), wasSet ? c.u : "12");
        EXPECT_EQ(now.src.at("cos"), std::string(c.link).starts_with("src|cos|") ? c.cos : "x");
        EXPECT_EQ(now.root->children[0]->value, c.value);
        EXPECT_EQ(now.root->children[0]->label, "R1"); // labels and other fields stay
        EXPECT_EQ(now.root->children[1]->value, "");
        // The fallback is a null value, so an object here means that a drawing was saved.
        EXPECT_EQ(store().get("kreds", {}).kind == fl::JsonValue::Object, c.stored);
    }
}

TEST_F(CircuitTest, FixLinkWhileTheRootIsReplacedStoresNothing) {
    fl::setCircuitMode("dc");
    // While this flag is set, the link still changes the circuit in memory, but the drawing in the
    // store is left alone.
    fl::currentCircuit().rootReplaced = true;
    fl::applyFixLink("src|U|230");
    EXPECT_EQ(fl::currentCircuit().src.at("U"), "230");
    EXPECT_EQ(store().get("kreds", {}).kind, fl::JsonValue::Null);
}
