#pragma once

// The circuits the sheet programs show and print, each made current, solved and written as the
// circuit page's worksheet.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_walks.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/explain_keys.h"

namespace benchcircuit {

// A letter and a number ("R12"), built without the string concatenation GCC 12 warns about.
inline std::string numbered(char letter, int number) {
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

inline fl::CNodePtr node(const std::string& kind, std::vector<fl::CNodePtr> children = {}) {
    static int next = 1;
    auto n = std::make_shared<fl::CNode>();
    n->kind = kind;
    n->id = numbered('n', next++);
    n->isGroup = kind == "S" || kind == "P";
    n->children = std::move(children);
    return n;
}

// The parts in series under the root, and the values given.
struct Circuit {
    std::string mode;
    std::vector<fl::CNodePtr> row;
    fl::ValuesMap given;
};

inline std::string worksheet(const Circuit& circuit) {
    fl::Circuit c;
    c.mode = circuit.mode;
    c.root = node("S", circuit.row);
    c.root->id = "root";
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    const bool ac = circuit.mode == "ac";
    std::set<std::string> degrees{"phi"};
    fl::forEachNode(fl::currentCircuit().root,
                    [&](const fl::CNodePtr& n) { fl::collectAngleKeys(n, degrees); });
    const fl::CNodePtr top = ac ? fl::topParallelGroup() : nullptr;
    fl::CircuitSteps out = fl::buildCircuitSteps(!ac   ? "dc"
                                                 : top ? "par"
                                                       : "mixed",
                                                 top, circuit.given, degrees, {});
    std::vector<fl::SheetStep> steps = out.solved;
    if (ac)
        for (auto& s : fl::acClosingRows(out.values, degrees, out.info))
            steps.push_back(std::move(s));
    std::set<std::string> givenKeys;
    std::vector<std::string> lines;
    for (const auto& [key, value] : circuit.given) {
        givenKeys.insert(key);
        lines.push_back(fl::knownRow(key, "", value, key == "f" ? "Hz" : fl::unitOfKey(key), ""));
    }
    return fl::circuitWorksheet(out.values, givenKeys, lines, steps, out.notFound, {}, out.stopped,
                                out.info, {}, {});
}

inline Circuit rlcParallel() {
    return {"ac",
            {node("P", {node("R"), node("L"), node("C")})},
            {{"U", 230}, {"f", 50}, {"R1", 150}, {"L1", 0.2}, {"C1", 30e-6}}};
}

// Eight resistors of 10–80 Ω in series with six parallel branches of two each (90–200 Ω), at
// 230 V.
inline Circuit mixedDc20() {
    Circuit c{"dc", {}, {{"U", 230}}};
    for (int i = 0; i < 8; ++i)
        c.row.push_back(node("R"));
    std::vector<fl::CNodePtr> branches;
    for (int i = 0; i < 6; ++i)
        branches.push_back(node("S", {node("R"), node("R")}));
    c.row.push_back(node("P", branches));
    for (int i = 1; i <= 20; ++i)
        c.given[numbered('R', i)] = 10.0 * i;
    return c;
}

// 35 resistors of 20–360 Ω, at 230 V: five in series, three branches each with parallel groups
// nested three deep, three more in series and three in parallel at the end.
inline Circuit nested35() {
    Circuit c{"dc", {}, {{"U", 230}}};
    const auto r = [] { return node("R"); };
    for (int i = 0; i < 5; ++i)
        c.row.push_back(r());
    std::vector<fl::CNodePtr> branches;
    for (int b = 0; b < 3; ++b) {
        fl::CNodePtr inner = node("P", {r(), r()});
        fl::CNodePtr middle = node("P", {node("S", {r(), r(), inner}), node("S", {r(), r()})});
        branches.push_back(node("S", {r(), r(), middle}));
    }
    c.row.push_back(node("P", branches));
    for (int i = 0; i < 3; ++i)
        c.row.push_back(r());
    c.row.push_back(node("P", {r(), r(), r()}));
    for (int i = 1; i <= 35; ++i)
        c.given[numbered('R', i)] = 20.0 + 10.0 * ((i * 7) % 35);
    return c;
}

// 15 parts at 230 V 50 Hz: R, L and C in series, then two parallel groups of series branches;
// 7 resistors, 4 coils and 4 capacitors.
inline Circuit ac15() {
    Circuit c{"ac", {}, {{"U", 230}, {"f", 50}}};
    c.row = {node("R"), node("L"), node("C"),
             node("P", {node("S", {node("R"), node("L"), node("C")}),
                        node("S", {node("R"), node("C")}), node("S", {node("R"), node("L")})}),
             node("P", {node("S", {node("R"), node("L")}), node("S", {node("R"), node("C")}),
                        node("R")})};
    for (int i = 1; i <= 7; ++i)
        c.given[numbered('R', i)] = 40.0 + 20.0 * i;
    for (int i = 1; i <= 4; ++i) {
        c.given[numbered('L', i)] = 0.05 * i;
        c.given[numbered('C', i)] = 10e-6 * i;
    }
    return c;
}

inline Circuit parallel400() {
    Circuit c{"dc", {}, {{"U", 230}}};
    std::vector<fl::CNodePtr> resistors;
    for (int i = 1; i <= 400; ++i) {
        resistors.push_back(node("R"));
        c.given[numbered('R', i)] = 1000.0 + i;
    }
    c.row.push_back(node("P", resistors));
    return c;
}

} // namespace benchcircuit
