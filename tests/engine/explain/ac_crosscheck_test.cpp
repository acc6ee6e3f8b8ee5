// Every AC explanation path (branch working, parallel step list, complex-number working),
// followed by the branch rows as the solver adds them, against the whole-circuit computation
// and an independent complex-impedance computation of the same circuits.

#include "circuit/circuit_compute.h"
#include "circuit/circuit_walks.h"
#include "explain/circuit_steps.h"
#include "explain/explain_keys.h"
#include "explain_fixture.h"

#include <cmath>
#include <complex>
#include <functional>

using fl::CNodePtr;
using fl::ValuesMap;
using Cx = std::complex<double>;

namespace {

// The impedance of a node computed here on its own, from the component values.
Cx ownImpedance(const CNodePtr& n, const ValuesMap& v) {
    const double w = 2 * M_PI * v.at("f");
    // A series group adds impedances; a parallel group adds the reciprocals and inverts the sum.
    // The recursion handles nesting to any depth. A parallel group whose reciprocals cancel, such
    // as a lossless coil and capacitor at resonance, has no finite result, so the cases must avoid
    // it.
    if (n->isGroup) {
        if (n->kind == "S") {
            Cx z = 0;
            for (const auto& c : n->children)
                z += ownImpedance(c, v);
            return z;
        }
        Cx y = 0;
        for (const auto& c : n->children)
            y += 1.0 / ownImpedance(c, v);
        return 1.0 / y;
    }
    if (n->kind == "R")
        return v.at(n->label);
    if (n->kind == "C")
        return Cx(0, -1 / (w * v.at(n->label)));
    // What is left here is treated as a coil. One with its own resistance needs an "R_" + label
    // entry, such as R_L1, and at() throws when that is missing.
    const double r = fl::hasOwnResistance(n) ? v.at("R_" + n->label) : 0;
    return Cx(r, w * v.at(n->label));
}

// The circuit is stored as a function so that each run can build its own nodes. The components
// hold neither U nor I, because the test adds the source value that its variant calls for.
struct AcCase {
    const char* name;
    std::function<fl::Circuit()> circuit;
    ValuesMap components; // with "f"
};

} // namespace

class AcCrossCheck : public ExplainTest {
protected:
    static std::set<std::string> degrees() {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }

    // The chooser, then the branch rows and component powers as the solver adds them.
    static fl::CircuitSteps explain(const ValuesMap& given) {
        // The shape text and the group pointer passed below come from the same test and must
        // agree: "par" goes with a non-null group, "mixed" with null.
        const std::string shape = fl::topParallelGroup() ? "par" : "mixed";
        fl::CircuitSteps out =
            fl::buildCircuitSteps(shape, fl::topParallelGroup(), given, degrees(), {});
        // Runs last, since it takes the finished values and adds the branch rows that expectWhole
        // looks up afterwards.
        fl::acClosingRows(out.values, degrees(), out.info);
        return out;
    }

    // Every value the explanation must reach, checked by the sign rules of the lists.
    static void expectWhole(const fl::CircuitSteps& out, const ValuesMap& given) {
        // The ASSERTs return from this helper only, not from the calling test, so the loop over
        // the cases goes on after a failure.
        ASSERT_FALSE(out.needsSearch);
        ASSERT_FALSE(out.stopped);
        EXPECT_TRUE(out.mismatches.empty())
            << out.mismatches.size() << " mismatches, first "
            << (out.mismatches.empty()
                    ? ""
                    : out.mismatches[0].step.key + " = " + out.mismatches[0].step.formula);
        // The caller passes the full component set with U here, even when the explanation was
        // given less. Both this computation and ownImpedance need the components, including a
        // resistor the explanation had to find.
        const ValuesMap whole = fl::computeWholeCircuit(given, true);
        const ValuesMap& v = out.values;
        // A fatal failure leaves just this lambda, so one missing key is reported and the
        // remaining keys are still compared.
        auto expectKey = [&](const std::string& key, double want) {
            ASSERT_TRUE(v.count(key) && std::isfinite(v.at(key))) << key << " not found";
            EXPECT_TRUE(near(v.at(key), want)) << key << ": " << v.at(key) << " want " << want;
        };
        const Cx z = ownImpedance(root(), given);
        const double u = whole.at("U"), i = whole.at("I");
        // Compares the two reference computations with each other first; if they differ, the fault
        // is not in the explanation.
        EXPECT_TRUE(near(std::abs(z), whole.at("Z")));
        for (const char* key : {"U", "I", "Z", "cosphi", "P"})
            expectKey(key, whole.at(key));
        // The circuit's own phi and Q are sizes without a sign, so the angle is made positive
        // before either is derived from it.
        const double phi = std::abs(std::arg(z));
        expectKey("phi", phi * degreesPerRadian);
        expectKey("Q", u * i * std::sin(phi));
        expectKey("S", u * i);
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (n->id == "root")
                return;
            expectKey(fl::voltageKey(n), whole.at(fl::voltageKey(n)));
            expectKey(fl::currentKey(n), whole.at(fl::currentKey(n)));
            if (!n->isGroup)
                return;
            const Cx zn = ownImpedance(n, given);
            expectKey("Z_" + n->label, std::abs(zn));
            expectKey("R_" + n->label, zn.real());
            // A group that is not in the map counts as +1, and its X is compared with its sign. A
            // marked group holds X as a positive size, so the sign is turned before comparing: an
            // impedance of 30 − i47.95 Ω must then be stored as X = 47.95.
            const auto mark = out.info.capacitiveBranches.find(n->label);
            const int sign = mark != out.info.capacitiveBranches.end() ? mark->second : 1;
            if (sign < 0) {
                EXPECT_LT(zn.imag(), 0) << n->label << " marked capacitive";
            }
            expectKey("X_" + n->label, sign * zn.imag());
        });
        // The top group's branch powers add up to P and, signed, to Q.
        const CNodePtr top = root()->children.size() == 1 ? root()->children[0] : nullptr;
        // Found from the root's children and not through topParallelGroup(), so these branch
        // checks also cover a group for which that function returns null.
        if (top && top->isGroup && top->kind == "P") {
            double p = 0, q = 0;
            for (const auto& b : top->children) {
                const Cx zb = ownImpedance(b, given);
                // The full source voltage lies over each branch here, so its current is u / |zb|
                // and its active power u times that current times cos of the branch angle.
                expectKey("P_" + b->label, u * std::abs(u / zb) * std::cos(std::arg(zb)));
                // A group worked with complex numbers keeps its signed angle.
                const bool signedAngle = b->isGroup && !fl::topParallelGroup();
                expectKey("phi_" + b->label,
                          (signedAngle ? std::arg(zb) : std::abs(std::arg(zb))) * degreesPerRadian);
                p += v.at("P_" + b->label);
                // Q of a branch is stored as a size, so a capacitive one is subtracted. For R || L
                // || C below, the coil has 561 VAr and the capacitor 366 VAr, which leaves 196
                // VAr.
                q += (zb.imag() < 0 ? -1 : 1) * v.at("Q_" + b->label);
            }
            EXPECT_TRUE(near(p, v.at("P")));
            // The signed sum is negative when the capacitors dominate, while the circuit's Q is a
            // size.
            EXPECT_TRUE(near(std::abs(q), v.at("Q")));
        }
    }

    static std::vector<AcCase> cases() {
        // Small builders that let a case read like its name. The case functions capture them by
        // value with [=], because they are called after cases() has returned, when references to
        // these locals would dangle.
        auto ac = [](std::vector<CNodePtr> row) { return circuitOf(std::move(row), "ac"); };
        auto R = [](const char* id) { return leaf("R", id); };
        auto L = [](const char* id) { return leaf("L", id); };
        auto C = [](const char* id) { return leaf("C", id); };
        auto P = [](const char* id, std::vector<CNodePtr> c) { return group("P", id, c); };
        auto S = [](const char* id, std::vector<CNodePtr> c) { return group("S", id, c); };
        return {
            {"R || C",
             [=] {
                 return ac({P("p", {R("a"), C("b")})});
             },
             {{"f", 50}, {"R1", 100}, {"C1", 47e-6}}},
            {"R || L || C",
             [=] {
                 return ac({P("p", {R("a"), L("b"), C("c")})});
             },
             {{"f", 50}, {"R1", 80}, {"L1", 0.3}, {"C1", 22e-6}}},
            {"R || R || C",
             [=] {
                 return ac({P("p", {R("a"), R("b"), C("c")})});
             },
             {{"f", 60}, {"R1", 80}, {"R2", 120}, {"C1", 22e-6}}},
            {"R || lossy L",
             [=] {
                 return ac({P("p", {R("a"), lossyCoil("b")})});
             },
             {{"f", 50}, {"R1", 60}, {"L1", 0.2}, {"R_L1", 12}}},
            {"lossy L || C",
             [=] {
                 return ac({P("p", {lossyCoil("a"), C("b")})});
             },
             {{"f", 50}, {"L1", 0.4}, {"R_L1", 30}, {"C1", 40e-6}}},
            {"L || C",
             [=] {
                 // No resistance at all: P is 0 and the angle 90°. X_L = 157 Ω and X_C = 318 Ω are
                 // kept apart, since equal reactances would make the impedance infinite.
                 return ac({P("p", {L("a"), C("b")})});
             },
             {{"f", 50}, {"L1", 0.5}, {"C1", 10e-6}}},
            {"R || S{R, C}",
             [=] {
                 return ac({P("p", {R("a"), S("s", {R("b"), C("c")})})});
             },
             {{"f", 50}, {"R1", 150}, {"R2", 40}, {"C1", 50e-6}}},
            {"S{R, L} || S{R, C}",
             [=] {
                 return ac({P("p", {S("s", {R("a"), L("b")}), S("t", {R("c"), C("d")})})});
             },
             {{"f", 50}, {"R1", 30}, {"L1", 0.15}, {"R2", 45}, {"C1", 60e-6}}},
            {"S{L, C} || R",
             [=] {
                 // The first branch has no resistance, only a net reactance of 188.5 − 67.7 =
                 // 120.8 Ω, so its angle cannot come from dividing by its R.
                 return ac({P("p", {S("s", {L("a"), C("b")}), R("c")})});
             },
             {{"f", 50}, {"L1", 0.6}, {"C1", 47e-6}, {"R1", 90}}},
            {"S{R, L, C} capacitive || L",
             [=] {
                 // The capacitor outweighs the coil inside the branch, 63.7 Ω against 15.7 Ω,
                 // although the branch holds both kinds.
                 return ac({P("p", {S("s", {R("a"), L("b"), C("c")}), L("d")})});
             },
             {{"f", 50}, {"R1", 30}, {"L1", 0.05}, {"C1", 50e-6}, {"L2", 0.4}}},
            {"R + (L || C)",
             [=] {
                 return ac({R("a"), P("p", {L("b"), C("c")})});
             },
             {{"f", 50}, {"R1", 50}, {"L1", 0.2}, {"C1", 30e-6}}},
            {"(R || L) + C",
             [=] {
                 // The group alone is inductive, about 39.0 + i34.8 Ω, but the capacitor's 39.8 Ω
                 // turns the whole circuit slightly capacitive, with X ≈ −5.0 Ω. The signs of a
                 // group and of the circuit can therefore differ.
                 return ac({P("p", {R("a"), L("b")}), C("c")});
             },
             {{"f", 50}, {"R1", 70}, {"L1", 0.25}, {"C1", 80e-6}}},
            {"R + (S{R, C} || L)",
             [=] {
                 return ac({R("a"), P("p", {S("s", {R("b"), C("c")}), L("d")})});
             },
             {{"f", 50}, {"R1", 20}, {"R2", 35}, {"C1", 70e-6}, {"L1", 0.3}}},
            {"two levels of nesting",
             [=] {
                 return ac({R("a"), P("p", {S("s", {R("b"), P("q", {L("c"), C("d")})}), R("e")})});
             },
             {{"f", 50}, {"R1", 15}, {"R2", 25}, {"L1", 0.1}, {"C1", 60e-6}, {"R3", 110}}},
            {"top parallel with a nested branch",
             [=] {
                 return ac({P("p", {R("a"), S("s", {R("b"), P("q", {C("c"), R("d")})})})});
             },
             {{"f", 50}, {"R1", 100}, {"R2", 30}, {"C1", 40e-6}, {"R3", 60}}},
            {"two equal groups in series",
             [=] {
                 // Equal impedances share the voltage equally, so 230 V gives 115 V over each
                 // group.
                 return ac({P("p", {R("a"), L("b")}), P("q", {R("c"), L("d")})});
             },
             {{"f", 50}, {"R1", 40}, {"L1", 0.1}, {"R2", 40}, {"L2", 0.1}}},
            {"lossy L + (R || C)",
             [=] {
                 return ac({lossyCoil("a"), P("p", {R("b"), C("c")})});
             },
             {{"f", 60}, {"L1", 0.1}, {"R_L1", 5}, {"R1", 120}, {"C1", 25e-6}}},
        };
    }
};

TEST_F(AcCrossCheck, EveryPathReachesTheWholeCircuitValues) {
    for (const auto& c : cases()) {
        // The variants describe the same working state in three ways: by source voltage, by total
        // current, or by U and a branch current in place of its resistor. All must therefore reach
        // the values computed from the full set.
        for (const char* variant : {"U", "I", "list"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + variant);
            use(c.circuit());
            ValuesMap full = c.components;
            full["U"] = 230;
            ValuesMap given = c.components;
            const ValuesMap whole = fl::computeWholeCircuit(full, true);
            if (std::string(variant) == "U") {
                given["U"] = 230;
            } else if (std::string(variant) == "I") {
                // The current that 230 V drives through this circuit, so the explanation must
                // arrive back at U = 230. For R || C it is about 4.10 A.
                given["I"] = whole.at("I");
            } else {
                // The parallel step list: a branch resistor asked for, its current given.
                const CNodePtr top = fl::topParallelGroup();
                // The list variant needs a top parallel group with a plain resistor directly in
                // it; circuits without one are skipped.
                if (!top)
                    continue;
                CNodePtr asked;
                for (const auto& b : top->children)
                    if (!asked && !b->isGroup && b->kind == "R")
                        asked = b;
                if (!asked)
                    continue;
                // The resistor is taken out and its current put in. For R || C, I_R1 = 2.3 A is
                // given and R1 = 230 / 2.3 = 100 Ω has to be found.
                given["U"] = 230;
                given.erase(asked->label);
                given[fl::currentKey(asked)] = whole.at(fl::currentKey(asked));
            }
            const fl::CircuitSteps out = explain(given);
            // auxVoltage shows which path was taken: unset for the step list, set for the branch
            // working. Without this check both variants could run through the same path unnoticed.
            if (std::string(variant) == "list") {
                EXPECT_FALSE(out.info.auxVoltage);
            } else if (fl::topParallelGroup()) {
                EXPECT_TRUE(out.info.auxVoltage);
            }
            EXPECT_TRUE(out.notFound.empty());
            // Takes full, not given, because the reference values need the resistor that the list
            // variant removed.
            expectWhole(out, full);
        }
    }
}

TEST_F(AcCrossCheck, AGivenBranchCurrentOffIsReported) {
    for (const bool listPath : {false, true}) {
        SCOPED_TRACE(listPath ? "parallel step list" : "branch working");
        use(circuitOf({group("P", "p", {leaf("R", "a"), leaf("C", "b"), leaf("R", "c")})}, "ac"));
        ValuesMap given{{"f", 50}, {"R1", 100}, {"C1", 47e-6}, {"R2", 50}, {"U", 230}};
        // 5 % too high: 2.415 A where U/R1 gives 2.3 A. R1 stays among the givens, so the current
        // is surplus and can be contradicted.
        given["I_R1"] = 1.05 * 230 / 100;
        if (listPath) {
            // A missing resistor with a known current, 4.6 A, is what leads to the step list. This
            // current is correct, so only I_R1 conflicts with its resistor.
            given.erase("R2");
            given["I_R2"] = 230.0 / 50;
        }
        const fl::CircuitSteps out =
            fl::buildCircuitSteps("par", fl::topParallelGroup(), given, degrees(), {});
        EXPECT_EQ(out.info.auxVoltage, !listPath);
        bool reported = false;
        // Other steps may report a mismatch too, since the wrong current can spread; it is enough
        // that I_R1 is among them.
        for (const auto& m : out.mismatches)
            reported = reported || m.step.key == "I_R1";
        EXPECT_TRUE(reported);
    }
}
