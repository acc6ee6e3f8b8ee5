#include "circuit/circuit_json.h"

#include "circuit/circuit_edit.h"
#include "circuit/circuit_store.h"
#include "circuit_fixture.h"
#include "core/json.h"

#include <string>

namespace {

fl::JsonValue parsed(const std::string& text) {
    fl::JsonValue v;
    EXPECT_TRUE(fl::parseJson(text, v)) << text;
    return v;
}

// A document whose root holds the given node objects.
std::string docWith(const std::string& children, const std::string& rootExtra = "") {
    return R"({"mode":"dc","src":{},"root":{"k":"S","id":"root",)" + rootExtra + R"("ch":[)" +
           children + "]}}";
}

std::string leafJson(const std::string& kind, const std::string& id) {
    return R"({"k":")" + kind + R"(","id":")" + id + R"("})";
}

// Groups nested depth deep below the root, a resistor in the innermost.
std::string nestedGroups(int depth) {
    std::string inner = leafJson("R", "n1");
    for (int d = depth; d >= 1; --d)
        inner = R"({"k":"S","id":"n)" + std::to_string(100 + d) + R"(","ch":[)" + inner + "]}";
    return inner;
}

std::string nestedDoc(int depth) {
    return docWith(nestedGroups(depth));
}

// count resistors, n1 to n + count.
std::string leaves(int count) {
    std::string ch;
    for (int i = 1; i <= count; ++i)
        ch += (i > 1 ? "," : "") + leafJson("R", "n" + std::to_string(i));
    return ch;
}

} // namespace

TEST_F(CircuitTest, NewCircuitJsonIsExact) {
    EXPECT_EQ(fl::circuitToJson(fl::newCircuit()).dump(0),
              R"({"mode":"dc","root":{"I":"","P":"","R":"","U":"","ch":[{"I":"","P":"","U":"",)"
              R"("id":"n1","k":"R","r":"","v":""}],"id":"root","k":"S"},"sel":null,)"
              R"("src":{"I":"","P":"","R":"","U":"","Z":"","cos":"","f":"50"}})");
}

TEST_F(CircuitTest, JsonRoundTrip) {
    auto l = leaf("L", "n3");
    l->value = "0,2";
    l->ownR = "?";
    l->givenU = "12";
    l->label = "L1";
    l->box = {1, 2, 3};
    auto c = leaf("C", "n4");
    c->value = "4,7u";
    c->givenI = "<b>\"";
    auto p = group("P", "n2", {l, c});
    p->givenR = "";
    p->givenP = "100";
    auto r = leaf("R", "n1");
    r->value = "=R2";
    fl::Circuit orig = circuitOf({r, p}, "ac");
    orig.src["U"] = "230";
    orig.src["extra"] = "x";
    orig.sel = "n4";

    const std::string text = fl::circuitToJson(orig).dump(0);
    fl::Circuit back;
    ASSERT_TRUE(fl::circuitFromJson(parsed(text), back));
    EXPECT_EQ(back.mode, "ac");
    EXPECT_EQ(back.src, orig.src);
    EXPECT_EQ(back.sel, "n4");
    EXPECT_FALSE(back.rootReplaced);
    EXPECT_EQ(fl::circuitToJson(back).dump(0), text);
    const auto& bl = back.root->children[1]->children[0];
    EXPECT_EQ(bl->ownR, "?");
    EXPECT_EQ(bl->givenU, "12");
    EXPECT_EQ(bl->label, ""); // not carried
    EXPECT_EQ(bl->box.width, 0);
    EXPECT_EQ(back.root->children[1]->children[1]->givenI, "<b>\"");

    // A group has "R" even when empty, and no "v" or "r"; a leaf has no "R".
    const fl::JsonValue pj = fl::nodeToJson(p);
    EXPECT_EQ(pj.member("R").kind, fl::JsonValue::String);
    EXPECT_EQ(pj.objectValue.count("v") + pj.objectValue.count("r"), 0u);
    EXPECT_EQ(fl::nodeToJson(r).objectValue.count("R"), 0u);
}

TEST_F(CircuitTest, JsonReadingFillsGaps) {
    struct Case {
        const char* name;
        std::string doc;
        const char* mode;
        const char* u;
        const char* sel;
    };
    const Case cases[] = {
        {"no mode", R"({"src":{"U":"230"},"root":{"ch":[]}})", "dc", "230", ""},
        {"mode in capitals", R"({"mode":"AC","src":{},"root":{"ch":[]},"sel":null})", "AC", "", ""},
        {"mode no string", R"({"mode":3,"src":{"U":5},"root":{"ch":[]},"sel":"n9"})", "dc", "",
         "n9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fl::Circuit out;
        ASSERT_TRUE(fl::circuitFromJson(parsed(c.doc), out));
        EXPECT_EQ(out.mode, c.mode);
        EXPECT_EQ(out.src.at("U"), c.u);
        EXPECT_EQ(out.src.at("f"), "50");
        EXPECT_EQ(out.src.at("cos"), "");
        EXPECT_EQ(out.sel, c.sel);
    }

    // The root is always the series group "root", whatever the document calls it.
    fl::Circuit out;
    ASSERT_TRUE(fl::circuitFromJson(parsed(R"({"src":{},"root":{"id":"x","ch":[]}})"), out));
    EXPECT_EQ(out.root->id, "root");
    EXPECT_EQ(out.root->kind, "S");
    EXPECT_TRUE(out.root->isGroup);
    EXPECT_TRUE(out.root->children.empty());

    // Members of the wrong type read as empty texts.
    const auto n = fl::nodeFromJson(parsed(R"({"k":"R","id":"n1","v":12,"U":null,"r":["x"]})"));
    EXPECT_EQ(n->value, "");
    EXPECT_EQ(n->ownR, "");
    EXPECT_FALSE(n->isGroup);
}

TEST_F(CircuitTest, ParallelRootBecomesABranchSetInASeriesRoot) {
    fl::Circuit out;
    const std::string doc = R"({"src":{},"root":{"k":"P","id":"root","ch":[)" +
                            leafJson("R", "n1") + "," + leafJson("R", "n2") + "]}}";
    ASSERT_TRUE(fl::circuitFromJson(parsed(doc), out));
    EXPECT_EQ(out.root->kind, "S");
    ASSERT_EQ(out.root->children.size(), 1u);
    const auto& p = out.root->children[0];
    EXPECT_EQ(p->kind, "P");
    EXPECT_TRUE(p->isGroup);
    EXPECT_EQ(p->id, "n3"); // a fresh id, above those read
    EXPECT_EQ(p->children.size(), 2u);
}

TEST_F(CircuitTest, CounterContinuesAfterTheHighestId) {
    fl::Circuit out;
    ASSERT_TRUE(fl::circuitFromJson(
        parsed(docWith(leafJson("R", "n7") + "," + leafJson("R", "n12"))), out));
    EXPECT_EQ(fl::makeNode("R")->id, "n13");

    // Never lowered by a document with smaller ids.
    ASSERT_TRUE(fl::circuitFromJson(parsed(docWith(leafJson("R", "n2"))), out));
    EXPECT_EQ(fl::makeNode("R")->id, "n14");

    // The largest number allowed: counting on would make an id the reader refuses, so the
    // counter starts again at 1, past the numbers of the tree a node joins.
    ASSERT_TRUE(fl::circuitFromJson(parsed(docWith(leafJson("R", "n999999999"))), out));
    EXPECT_EQ(fl::nextNodeIdNumber(), 1000000000);
    EXPECT_EQ(fl::makeNode("R")->id, "n1");
    ASSERT_TRUE(fl::circuitFromJson(parsed(docWith(leafJson("R", "n1") + "," + leafJson("R", "n2") +
                                                   "," + leafJson("R", "n999999999"))),
                                    out));
    EXPECT_EQ(fl::makeNode("R", out.root)->id, "n3");
}

// The reader's wrap of a parallel root, then every edit, after any circuit read before: what
// is written reads back as the same circuit. The first document leaves the node-id counter at
// the reader's limit, as a pasted circuit can.
TEST_F(CircuitTest, WhatIsWrittenReadsBackWhateverWasReadBefore) {
    const std::string highIds[] = {
        docWith(leafJson("R", "n999999999")),
        docWith(leafJson("R", "n1") + "," + leafJson("R", "n999999999")),
    };
    const std::string parallelRoot = R"({"mode":"dc","root":{"k":"P","id":"root","ch":[)" +
                                     leafJson("R", "n1") + "," + leafJson("R", "n2") +
                                     R"(]},"src":{"U":"12"}})";
    const auto readsBack = [](const fl::Circuit& c) {
        const std::string written = fl::circuitToJson(c).dump(0);
        fl::Circuit back;
        EXPECT_TRUE(fl::circuitFromJson(parsed(written), back)) << written;
        EXPECT_EQ(fl::circuitToJson(back).dump(0), written);
    };
    for (const std::string& first : highIds)
        for (const std::string& second : {parallelRoot, first}) {
            SCOPED_TRACE(first + " then " + second);
            fl::resetCircuitState();
            fl::Circuit read;
            ASSERT_TRUE(fl::circuitFromJson(parsed(first), read));
            ASSERT_TRUE(fl::circuitFromJson(parsed(second), read));
            readsBack(read);
            // Each command at each node in turn, on what the one before left.
            fl::setCurrentCircuit(read);
            for (const char* command : {"par", "up", "ser", "del"}) {
                std::vector<std::string> ids;
                fl::forEachNode(fl::currentCircuit().root,
                                [&ids](const fl::CNodePtr& n) { ids.push_back(n->id); });
                for (const std::string& id : ids) {
                    fl::currentCircuit().sel = id;
                    EXPECT_EQ(fl::applyEdit(command, "L"), "");
                    readsBack(fl::currentCircuit());
                }
            }
        }
}

TEST_F(CircuitTest, RefusedDocumentsLeaveTheCircuitAlone) {
    const std::string r1 = leafJson("R", "n1");
    struct Case {
        const char* name;
        std::string doc;
        fl::CircuitRefusal why = fl::CircuitRefusal::notACircuit;
    };
    const Case cases[] = {
        {"not an object", "[1,2]"},
        {"no root", R"({"src":{}})"},
        {"root without ch", R"({"src":{},"root":{"k":"S"}})"},
        {"root ch not an array", R"({"src":{},"root":{"ch":{}}})"},
        {"no src", R"({"root":{"ch":[]}})"},
        {"src not an object", R"({"src":"x","root":{"ch":[]}})"},
        {"kind outside the seven", docWith(leafJson("X", "n1"))},
        {"kind in lower case", docWith(leafJson("r", "n1"))},
        {"kind missing", docWith(R"({"id":"n1"})")},
        {"leaf with a group kind", docWith(leafJson("S", "n1"))},
        {"group with a leaf kind", docWith(R"({"k":"R","id":"n1","ch":[]})")},
        {"root of a leaf kind", R"({"src":{},"root":{"k":"R","ch":[]}})"},
        {"child not an object", docWith("\"R\"")},
        {"id not n + digits", docWith(leafJson("R", "x5"))},
        {"id n alone", docWith(leafJson("R", "n"))},
        {"id with a sign", docWith(leafJson("R", "n-3"))},
        {"id with blanks", docWith(leafJson("R", "n 3"))},
        {"id root below the root", docWith(leafJson("R", "root"))},
        {"id missing", docWith(R"({"k":"R"})")},
        {"id beyond the counter's range", docWith(leafJson("R", "n99999999999"))},
        {"id far beyond", docWith(leafJson("R", "n" + std::string(40, '9')))},
        {"duplicate ids", docWith(r1 + "," + r1)},
        {"duplicate ids in groups",
         docWith(R"({"k":"P","id":"n2","ch":[)" + r1 + "," + leafJson("L", "n3") + "]}," + r1)},
        {"65 nested groups", nestedDoc(65), fl::CircuitRefusal::nestedTooDeep},
        // Over the limit, but no circuit anyway: the shape is what is wrong.
        {"501 resistors, the last of kind X", docWith(leaves(500) + "," + leafJson("X", "n501"))},
        {"501 resistors, the last a duplicate", docWith(leaves(500) + "," + r1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fl::Circuit out = fl::newCircuit();
        out.mode = "ac";
        out.sel = "n1";
        const auto root = out.root;
        const long long counter = fl::nextNodeIdNumber();
        EXPECT_FALSE(fl::circuitFromJson(parsed(c.doc), out));
        EXPECT_EQ(fl::readCircuitJson(parsed(c.doc), out), c.why);
        EXPECT_EQ(out.root, root);
        EXPECT_EQ(out.mode, "ac");
        EXPECT_EQ(out.sel, "n1");
        EXPECT_EQ(fl::nextNodeIdNumber(), counter);
    }

    fl::Circuit out;
    EXPECT_TRUE(fl::circuitFromJson(parsed(nestedDoc(64)), out));
}

// The limits count what the student sees, the root not included, and a parallel root counts
// as the series root and parallel group it is read as. A refusal says which limit broke and,
// for the number of nodes, how many the document has.
TEST_F(CircuitTest, ReaderLimitsCountAsTheTreeIsMeasured) {
    using fl::CircuitRefusal;
    const std::string parallelRoot = R"({"src":{},"root":{"k":"P","id":"root","ch":[)";
    struct Case {
        const char* name;
        std::string doc;
        CircuitRefusal why;
        int nodes; // of the tree read, or counted in a document with too many
        int depth;
    };
    const Case cases[] = {
        {"500 resistors", docWith(leaves(500)), CircuitRefusal::none, 500, 0},
        {"501 resistors", docWith(leaves(501)), CircuitRefusal::tooManyNodes, 501, 0},
        {"10 000 resistors", docWith(leaves(10000)), CircuitRefusal::tooManyNodes, 10000, 0},
        {"499 resistors in a parallel root", parallelRoot + leaves(499) + "]}}",
         CircuitRefusal::none, 500, 1},
        {"500 resistors in a parallel root", parallelRoot + leaves(500) + "]}}",
         CircuitRefusal::tooManyNodes, 501, 0},
        {"64 nested groups", nestedDoc(64), CircuitRefusal::none, 65, 64},
        {"65 nested groups", nestedDoc(65), CircuitRefusal::nestedTooDeep, 0, 0},
        {"63 nested groups beside a resistor in a parallel root",
         parallelRoot + leafJson("R", "n2") + "," + nestedGroups(63) + "]}}", CircuitRefusal::none,
         66, 64},
        {"64 nested groups beside a resistor in a parallel root",
         parallelRoot + leafJson("R", "n2") + "," + nestedGroups(64) + "]}}",
         CircuitRefusal::nestedTooDeep, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fl::Circuit out;
        const bool read = c.why == CircuitRefusal::none;
        ASSERT_EQ(fl::circuitFromJson(parsed(c.doc), out), read);
        int counted = 0;
        fl::Circuit again;
        ASSERT_EQ(fl::readCircuitJson(parsed(c.doc), again, &counted), c.why);
        if (!read) {
            EXPECT_EQ(counted, c.nodes);
            continue;
        }
        EXPECT_EQ(counted, 0); // told only for a refusal
        const fl::CircuitSize size = fl::measureCircuit(out.root);
        EXPECT_EQ(size.nodes, c.nodes);
        EXPECT_EQ(size.groupDepth, c.depth);
        // What was read is written and read again the same.
        const std::string text = fl::circuitToJson(out).dump(0);
        ASSERT_TRUE(fl::circuitFromJson(parsed(text), again));
        EXPECT_EQ(fl::circuitToJson(again).dump(0), text);
    }
}

TEST_F(CircuitTest, DeepJsonIsRefusedWithoutCrashing) {
    // Far past the group limit and close to the JSON reader's own.
    fl::Circuit out;
    EXPECT_FALSE(fl::circuitFromJson(parsed(nestedDoc(120)), out));
    EXPECT_FALSE(out.root);
}

TEST_F(CircuitTest, CircuitWithoutRootIsWrittenWithAnEmptyOne) {
    const fl::JsonValue j = fl::circuitToJson(fl::Circuit{});
    fl::Circuit back;
    ASSERT_TRUE(fl::circuitFromJson(j, back));
    EXPECT_TRUE(back.root->children.empty());
}
