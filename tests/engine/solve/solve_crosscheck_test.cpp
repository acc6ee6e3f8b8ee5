// Drawn circuits solved end to end against an independent complex nodal analysis: each circuit
// is built with every value, the task's givens are read off the nodal analysis, the unknown
// values are blanked, and the solve must find them again with every current and voltage, the
// meter readings included, and report no failed check.

#include "core/sheet_images.h"
#include "core/text_util.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <algorithm>
#include <functional>

using fl::CNodePtr;

namespace {

// What the task gives beyond the component values: a whole-circuit quantity ("I", "P", "Z"
// with an empty label) or a node's current or voltage ("I", "U" with its label; on a meter the
// reading).
struct Given {
    const char* what;
    const char* label;
};

struct CrossCase {
    const char* name;
    const char* mode;
    double u;
    std::function<std::vector<CNodePtr>()> build;
    std::vector<Given> givens;
    std::vector<const char*> blank; // labels whose value is left out ("R_L1": the own resistance)
    int searched = 0;               // unknowns the numeric search finds
    bool typeU = true;
};

// The unknowns the trial table names, 0 without one.
int searchedCount(const fl::CircuitSolution& s) {
    for (const auto& st : s.steps) {
        if (st.title != "De ukendte findes ved at prøve sig frem")
            continue;
        const std::string head = st.body.substr(0, st.body.find(')'));
        int n = 0;
        for (auto at = head.find("class=\"v\""); at != std::string::npos;
             at = head.find("class=\"v\"", at + 1))
            ++n;
        return n;
    }
    return 0;
}

bool close(double got, double want, double rel = 1e-6) {
    return std::abs(got - want) <= rel * std::max(std::abs(want), 1e-9);
}

} // namespace

class SolveCrossCheck : public SolveTest {
protected:
    static CNodePtr R(const char* v) { return node("R", v); }
    static CNodePtr L(const char* v, const char* own = "") { return node("L", v, own); }
    static CNodePtr C(const char* v) { return node("C", v); }
    static CNodePtr A(const char* own = "") { return node("A", "", own); }
    static CNodePtr V(const char* own = "") { return node("V", "", own); }

    static std::vector<CrossCase> cases() {
        return {
            {"DC series",
             "dc",
             12,
             [] {
                 return std::vector{R("10"), R("20"), R("30")};
             },
             {},
             {}},
            {"DC parallel",
             "dc",
             24,
             [] {
                 return std::vector{P({R("10"), R("40")})};
             },
             {},
             {}},
            {"DC mixed",
             "dc",
             30,
             [] {
                 return std::vector{R("4"), P({R("12"), S({R("2"), R("4")})})};
             },
             {},
             {}},
            {"DC series, one resistor from the current",
             "dc",
             230,
             [] {
                 return std::vector{R("47"), R("100")};
             },
             {{"I", ""}},
             {"R2"}},
            {"DC parallel, one resistor from the current",
             "dc",
             24,
             [] {
                 return std::vector{P({R("10"), R("40")})};
             },
             {{"I", ""}},
             {"R2"}},
            {"DC equal resistors by reference",
             "dc",
             12,
             [] {
                 auto r2 = R("15");
                 r2->value = "=R1";
                 return std::vector{R("15"), r2, R("30")};
             },
             {{"I", ""}},
             {"R1"},
             1},
            {"DC chain of references in walk order",
             "dc",
             12,
             [] {
                 auto r1 = R("=R2"), r2 = R("=R3");
                 return std::vector{r1, r2, R("8")};
             },
             {{"I", ""}},
             {"R3"},
             1},
            {"DC two unknowns from current and a voltage",
             "dc",
             48,
             [] {
                 return std::vector{R("6"), P({R("12"), R("24")})};
             },
             {{"I", ""}, {"U", "R1"}},
             {"R1", "R2"}},
            {"DC ideal ammeter in the supply line",
             "dc",
             24,
             [] {
                 return std::vector{A(), R("8"), P({R("12"), R("24")})};
             },
             {},
             {}},
            {"DC resistor from the ammeter's reading",
             "dc",
             24,
             [] {
                 return std::vector{A(), R("8"), P({R("12"), R("24")})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"DC source voltage from an ideal voltmeter",
             "dc",
             36,
             [] {
                 return std::vector{R("10"), P({R("20"), V()})};
             },
             {{"U", "V1"}},
             {},
             0,
             false},
            {"DC meters with internal resistance",
             "dc",
             12,
             [] {
                 return std::vector{A("0.5"), R("100"), P({R("220"), V("10k")})};
             },
             {},
             {}},
            {"DC ammeter in a branch",
             "dc",
             24,
             [] {
                 return std::vector{P({S({A(), R("10")}), R("40")})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"AC R-L series",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), L("127m")};
             },
             {},
             {}},
            {"AC R-C series",
             "ac",
             230,
             [] {
                 return std::vector{R("50"), C("47u")};
             },
             {},
             {}},
            {"AC R-L-C with a lossy coil",
             "ac",
             230,
             [] {
                 return std::vector{R("20"), L("0.2", "5"), C("100u")};
             },
             {},
             {}},
            {"AC parallel R, L and C",
             "ac",
             230,
             [] {
                 return std::vector{P({R("100"), L("0.3"), C("22u")})};
             },
             {},
             {}},
            {"AC parallel R-L branch and C",
             "ac",
             230,
             [] {
                 return std::vector{P({S({R("40"), L("0.1")}), C("33u")})};
             },
             {},
             {}},
            {"AC mixed R before L parallel C",
             "ac",
             230,
             [] {
                 return std::vector{R("25"), P({L("0.15"), C("47u")})};
             },
             {},
             {}},
            {"AC mixed, capacitor searched from its current",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), P({S({R("20"), L("0.1")}), C("47u")})};
             },
             {{"I", "C1"}},
             {"C1"},
             1},
            {"AC series, R and L from current and power",
             "ac",
             230,
             [] {
                 return std::vector{R("40"), L("0.2")};
             },
             {{"I", ""}, {"P", ""}},
             {"R1", "L1"}},
            {"AC mixed, two unknowns from current and a voltage",
             "ac",
             230,
             [] {
                 return std::vector{R("15"), P({R("60"), L("0.25")})};
             },
             {{"I", ""}, {"U", "R1"}},
             {"R1", "L1"},
             2},
            {"AC mixed, three unknowns searched",
             "ac",
             230,
             [] {
                 return std::vector{R("15"), P({R("60"), S({R("10"), L("0.25")})})};
             },
             {{"I", ""}, {"P", ""}, {"I", "R2"}},
             {"R1", "R2", "L1"},
             3},
            {"AC equal resistors by reference, searched",
             "ac",
             230,
             [] {
                 auto r2 = R("=R1");
                 return std::vector{R("30"), P({r2, L("0.1")})};
             },
             {{"I", ""}},
             {"R1"},
             1},
            {"AC own resistance of a coil found",
             "ac",
             230,
             [] {
                 return std::vector{R("20"), L("0.1", "8")};
             },
             {{"I", ""}},
             {"R_L1"}},
            {"AC ideal ammeter in a branch, resistor from its reading",
             "ac",
             230,
             [] {
                 return std::vector{P({S({A(), R("50")}), S({R("20"), L("0.2")})})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"AC ideal voltmeter across the coil",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), P({L("0.2"), V()})};
             },
             {{"U", "V1"}},
             {"R1"}},
            {"DC voltmeter across a series pair in the supply line",
             "dc",
             24,
             [] {
                 return std::vector{R("10"), P({S({R("20"), R("30")}), V()})};
             },
             {},
             {}},
            {"AC ammeter before a parallel pair inside a parallel group",
             "ac",
             230,
             [] {
                 return std::vector{P({S({A(), P({R("100"), L("0.2")})}), C("22u")})};
             },
             {},
             {}},
            {"AC meters with internal resistance",
             "ac",
             230,
             [] {
                 return std::vector{A("0.2"), R("40"), P({C("47u"), V("20k")})};
             },
             {},
             {}},
        };
    }

    // Draws the case as the task states it: the givens read off the nodal analysis, the
    // unknowns left out. Returns the nodal analysis and fills the values left out.
    static Nodal draw(const CrossCase& cc, std::map<std::string, double>& built) {
        const bool ac = std::string(cc.mode) == "ac";
        use(cc.build(), cc.mode, {{"U", exact(cc.u)}, {"f", ac ? "50" : ""}});
        Nodal truth(root(), cc.u, 50, ac);
        const auto& whole = truth.quantities.at("");
        auto& src = fl::currentCircuit().src;
        for (const Given& g : cc.givens) {
            const std::string what = g.what, label = g.label;
            if (label.empty()) {
                const Cx s = whole.u * std::conj(whole.i);
                const double x = what == "I"   ? std::abs(whole.i)
                                 : what == "P" ? s.real()
                                               : std::abs(whole.u / whole.i);
                src[what] = exact(x);
                continue;
            }
            const CNodePtr n = byLabel(label);
            const auto& q = truth.quantities.at(label);
            const std::string text = exact(std::abs(what == "I" ? q.i : q.u));
            if (fl::isMeter(n))
                n->value = text;
            else
                (what == "I" ? n->givenI : n->givenU) = text;
        }
        for (const std::string label : cc.blank) {
            if (fl::startsWith(label, "R_")) {
                const CNodePtr coil = byLabel(label.substr(2));
                built[label] = typedNumber(coil->ownR);
                coil->ownR = "?";
            } else {
                const CNodePtr n = byLabel(label);
                built[label] = typedNumber(n->value);
                n->value.clear();
            }
        }
        if (!cc.typeU)
            src["U"].clear();
        return truth;
    }
};

TEST_F(SolveCrossCheck, EveryCurrentAndVoltageAgreesWithNodalAnalysis) {
    for (const CrossCase& cc : cases()) {
        SCOPED_TRACE(cc.name);
        std::map<std::string, double> built;
        const Nodal truth = draw(cc, built);
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        EXPECT_EQ(searchedCount(s), cc.searched);
        EXPECT_TRUE(s.mismatches.empty());
        EXPECT_EQ(s.worksheet.find("msg bad"), std::string::npos);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
        for (const auto& [key, want] : built)
            EXPECT_TRUE(close(fl::valueOrNaN(s.values, key), want))
                << key << " = " << fl::valueOrNaN(s.values, key) << ", built " << want;

        int compared = 0;
        for (const auto& [key, got] : s.values) {
            std::string label;
            if (key == "U" || key == "I")
                label = "";
            else if (fl::startsWith(key, "U_") || fl::startsWith(key, "I_"))
                label = key.substr(2);
            else
                continue;
            const auto q = truth.quantities.find(label);
            if (q == truth.quantities.end())
                continue;
            const double want = std::abs(key[0] == 'U' ? q->second.u : q->second.i);
            EXPECT_TRUE(close(got, want)) << key << " = " << got << ", nodal " << want;
            ++compared;
        }
        EXPECT_GE(compared, 3);
        // Every meter shows what the nodal analysis gives at its place.
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (!fl::isMeter(n))
                return;
            const std::string key = (n->kind == "A" ? "I_" : "U_") + n->label;
            const auto& q = truth.quantities.at(n->label);
            const double want = std::abs(n->kind == "A" ? q.i : q.u);
            EXPECT_TRUE(close(fl::valueOrNaN(s.values, key), want))
                << key << " = " << fl::valueOrNaN(s.values, key) << ", nodal " << want;
        });
    }
}
