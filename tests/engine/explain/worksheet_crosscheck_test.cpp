// Whole worksheets of consistent circuits, explained as the solver does, against the
// whole-circuit computation: the checks find nothing wrong, the completed totals and the
// figure inputs are the circuit's, and the phasors add up. A changed given value shows up in
// the control section as a rounding note or as the red box.

#include "circuit/circuit_compute.h"
#include "circuit/circuit_walks.h"
#include "core/clock.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "explain/circuit_phasors.h"
#include "explain/circuit_steps.h"
#include "explain/circuit_worksheet.h"
#include "explain/explain_keys.h"
#include "explain/worksheet_graphics.h"
#include "explain_fixture.h"

#include <cmath>
#include <functional>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

// π / 180, needed because the figure's phase angle is in degrees while atan2 returns radians.
constexpr double kDegToRad = 0.017453292519943295;

// The circuit is held as a function, so its nodes are built when the case runs and not when the
// table is made. The keys in given must match the labels the nodes get, counted per letter in
// reading order.
struct WorksheetCase {
    const char* name;
    std::function<fl::Circuit()> circuit;
    ValuesMap given; // component values, "U" and for AC "f"
};

// What one run leaves behind: the values and info the worksheet was written from, next to its
// HTML, so that a test can compare text and numbers of the same run.
struct Written {
    ValuesMap values;
    fl::ExplainInfo info;
    std::string html;
};

// Cuts out what lies between the control heading and the graphics heading, or runs to the end when
// there are no graphics. A missing heading gives an empty string, in which a search for a cross
// also finds nothing, so callers should rule that out first.
std::string controlOf(const std::string& html) {
    const std::string head = "<h3 class=\"sh\">Kontrol</h3>";
    const auto from = html.find(head);
    if (from == std::string::npos)
        return "";
    const auto to = html.find("<h3 class=\"sh\">Grafik</h3>", from);
    return html.substr(from + head.size(),
                       to == std::string::npos ? std::string::npos : to - from - head.size());
}

} // namespace

class WorksheetCrossCheck : public ExplainTest {
protected:
    // Collects the keys whose values are angles in degrees: phi for the whole circuit and those of
    // each node. It walks the current circuit, so use() must have run.
    static std::set<std::string> degrees() {
        std::set<std::string> d{"phi"};
        fl::forEachNode(root(), [&](const CNodePtr& n) { fl::collectAngleKeys(n, d); });
        return d;
    }

    // Looks at direct children and not at the root itself, which is a group too.
    static bool hasGroupUnderRoot() {
        for (const auto& c : root()->children)
            if (c->isGroup)
                return true;
        return false;
    }

    // The chooser, the solver's additions and the worksheet, mismatches split at 1 %.
    static Written write(const ValuesMap& given) {
        const bool ac = fl::currentCircuit().mode == "ac";
        const CNodePtr top = ac ? fl::topParallelGroup() : nullptr;
        // DC is one shape whatever its layout. In AC a row without groups is "series"; with a
        // group, a top parallel group gives "par" and its absence "mixed".
        const std::string shape = !ac                    ? "dc"
                                  : !hasGroupUnderRoot() ? "series"
                                  : top                  ? "par"
                                                         : "mixed";
        fl::CircuitSteps out = fl::buildCircuitSteps(shape, top, given, degrees(), {});
        // Has to run before values and info are copied into the result, so that the closing rows
        // reach both the worksheet and the assertions.
        if (ac)
            fl::acClosingRows(out.values, degrees(), out.info);
        std::vector<fl::StepMismatch> bad, rounding;
        // The limit itself counts as rounding, since the test is strictly greater. A current of
        // 0.5025 against 0.5 is about 0.5 % off and goes to rounding; 0.525 is about 5 % off and
        // goes to the red box.
        for (const auto& m : out.mismatches)
            (fl::relDiff(m.held, m.computed) > 0.01 ? bad : rounding).push_back(m);
        std::set<std::string> givenKeys;
        for (const auto& [k, v] : given)
            givenKeys.insert(k);
        // Holds the clock still, so the text does not depend on when the test runs. It needs a
        // name: an unnamed object would be destroyed before circuitWorksheet is called.
        const fl::ClockOverride clock([] { return std::int64_t(1741170420) * 1000; });
        // Drops the figures of the previous case, so each worksheet starts its images afresh.
        fl::resetSheetImages();
        Written w;
        w.values = out.values;
        w.info = out.info;
        w.html = fl::circuitWorksheet(w.values, givenKeys, {}, out.solved, out.notFound, bad,
                                      out.stopped, out.info, {}, rounding);
        return w;
    }

    static std::vector<WorksheetCase> cases() {
        auto dc = [](std::vector<CNodePtr> row) { return circuitOf(std::move(row)); };
        auto ac = [](std::vector<CNodePtr> row) { return circuitOf(std::move(row), "ac"); };
        auto R = [](const char* id) { return leaf("R", id); };
        auto L = [](const char* id) { return leaf("L", id); };
        auto C = [](const char* id) { return leaf("C", id); };
        auto P = [](const char* id, std::vector<CNodePtr> c) { return group("P", id, c); };
        auto S = [](const char* id, std::vector<CNodePtr> c) { return group("S", id, c); };
        // The circuit functions are called after this method has returned, so they capture the
        // small helpers by value; references to them would dangle.
        return {
            {"DC series",
             [=] {
                 return dc({R("a"), R("b"), R("c")});
             },
             {{"R1", 10}, {"R2", 20}, {"R3", 30}, {"U", 12}}},
            {"DC parallel",
             [=] {
                 return dc({P("p", {R("a"), R("b")})});
             },
             {{"R1", 10}, {"R2", 40}, {"U", 24}}},
            {"DC mixed",
             [=] {
                 // Worked through: R3 + R4 = 6 Ω, in parallel with 12 Ω gives 4 Ω, plus R1 makes
                 // R_tot = 8 Ω.
                 return dc({R("a"), P("p", {R("b"), S("s", {R("c"), R("d")})})});
             },
             {{"R1", 4}, {"R2", 12}, {"R3", 2}, {"R4", 4}, {"U", 30}}},
            {"AC R-L",
             [=] {
                 return ac({R("a"), L("b")});
             },
             {{"R1", 30}, {"L1", 0.127}, {"f", 50}, {"U", 230}}},
            {"AC R-C",
             [=] {
                 return ac({R("a"), C("b")});
             },
             {{"R1", 50}, {"C1", 47e-6}, {"f", 50}, {"U", 230}}},
            {"AC R-L-C with a lossy coil",
             [=] {
                 // The capacitor wins here: about 62.8 Ω inductive against 106.1 Ω capacitive
                 // leaves X_tot near −43.3 Ω, with R_tot = 26 Ω. This case covers a negative phase
                 // angle in a row.
                 return ac({R("a"), lossyCoil("b"), C("c")});
             },
             {{"R1", 20}, {"L1", 0.2}, {"R_L1", 6}, {"C1", 30e-6}, {"f", 50}, {"U", 230}}},
            {"AC R || C",
             [=] {
                 return ac({P("p", {R("a"), C("b")})});
             },
             {{"f", 50}, {"R1", 100}, {"C1", 47e-6}, {"U", 230}}},
            {"AC R || L || C",
             [=] {
                 return ac({P("p", {R("a"), L("b"), C("c")})});
             },
             {{"f", 50}, {"R1", 80}, {"L1", 0.3}, {"C1", 22e-6}, {"U", 230}}},
            {"AC R || S{R, L}",
             [=] {
                 return ac({P("p", {R("a"), S("s", {R("b"), L("c")})})});
             },
             {{"f", 50}, {"R1", 150}, {"R2", 40}, {"L1", 0.2}, {"U", 230}}},
            {"AC R || S{R, C}",
             [=] {
                 return ac({P("p", {R("a"), S("s", {R("b"), C("c")})})});
             },
             {{"f", 50}, {"R1", 150}, {"R2", 40}, {"C1", 50e-6}, {"U", 230}}},
            {"AC R || lossy L",
             [=] {
                 return ac({P("p", {R("a"), lossyCoil("b")})});
             },
             {{"f", 50}, {"R1", 60}, {"L1", 0.2}, {"R_L1", 12}, {"U", 230}}},
            {"AC R + (L || C)",
             [=] {
                 // The coil has the smaller reactance and so carries the larger current, which
                 // makes the group inductive, about +154 Ω, although it holds a capacitor.
                 return ac({R("a"), P("p", {L("b"), C("c")})});
             },
             {{"f", 50}, {"R1", 50}, {"L1", 0.2}, {"C1", 30e-6}, {"U", 230}}},
        };
    }
};

TEST_F(WorksheetCrossCheck, ConsistentCircuitsCheckOut) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        // Comes first because both computations below work on the current circuit and take just
        // the values as arguments.
        use(c.circuit());
        const bool ac = fl::currentCircuit().mode == "ac";
        const ValuesMap whole = fl::computeWholeCircuit(c.given, ac);
        const Written w = write(c.given);
        const std::string control = controlOf(w.html);
        // Guards the searches that follow: in an empty section no cross and no red box would be
        // found either, and the case would pass without testing anything.
        ASSERT_FALSE(control.empty()) << w.html;
        EXPECT_EQ(control.find("✗"), std::string::npos) << control;
        EXPECT_EQ(control.find("msg bad"), std::string::npos) << control;
        EXPECT_EQ(control.find("Ingen kontrol mulig"), std::string::npos);
        EXPECT_EQ(w.html.find("Udregningen stoppede"), std::string::npos);
        EXPECT_NE(control.find(ac ? "✓" : "Kirchhoffs 2. lov"), std::string::npos) << control;
        const ValuesMap& v = w.values;
        // ASSERT_TRUE leaves just this lambda, so the case goes on with the next key. Checking
        // count first also keeps at() from throwing on a missing key.
        auto expectKey = [&](const std::string& key, double want) {
            ASSERT_TRUE(v.count(key) && std::isfinite(v.at(key))) << key << " not found";
            EXPECT_TRUE(near(v.at(key), want)) << key << ": " << v.at(key) << " want " << want;
        };
        // The remaining comparisons need reactance and phase angle, which concern AC alone.
        if (!ac) {
            expectKey("R_tot", whole.at("R_tot"));
            continue;
        }
        const double r = whole.at("R_tot"), x = whole.at("X_tot");
        const double u = whole.at("U"), i = whole.at("I");
        const double phi = std::atan2(x, r); // signed
        expectKey("R_tot", r);
        expectKey("X_tot", x);
        // The triangles and curves are drawn from the circuit's own values.
        const fl::AcFigureValues f = fl::acFigureValuesOf(v);
        EXPECT_TRUE(near(f.resistance, r));
        EXPECT_TRUE(near(f.reactance, x));
        EXPECT_TRUE(near(f.impedance, std::hypot(r, x)));
        EXPECT_TRUE(near(f.current, i));
        EXPECT_TRUE(near(f.voltage, u));
        EXPECT_TRUE(near(f.activePower, u * i * std::cos(phi)));
        // Figures show sizes without sign, hence the absolute values here and for the angle. In
        // the lossy coil case φ is about −59°, and the figure has to hold 59.
        EXPECT_TRUE(near(f.reactivePower, u * i * std::abs(std::sin(phi))));
        EXPECT_TRUE(near(f.apparentPower, u * i));
        EXPECT_TRUE(near(f.phaseAngle * kDegToRad, std::abs(phi)));
        EXPECT_NE(w.html.find("<h3 class=\"sh\">Grafik</h3>"), std::string::npos);

        // Phasors: a row's voltages add up to U at φ; a top group's branch currents to I,
        // lagging U (to the right of it) by φ.
        std::vector<fl::Pt> points;
        std::vector<std::string> labels;
        double sx = 0, sy = 0;
        // The group pointer is followed in this branch only, where topParallel says the circuit
        // has a top group. Its branch signs are passed on so that each current leans to the
        // correct side.
        if (w.info.topParallel) {
            const auto p = fl::circuitPhasors(v, w.info.group->children, w.info.capacitiveBranches);
            ASSERT_TRUE(p.drawable);
            points = p.phasors;
        } else {
            ASSERT_TRUE(fl::seriesVoltagePhasors(v, points, labels));
        }
        // Plain vector addition of the drawn arrows, so their order does not matter for the sum.
        for (const auto& pt : points) {
            sx += pt.x;
            sy += pt.y;
        }
        if (w.info.topParallel) {
            EXPECT_TRUE(near(std::hypot(sx, sy), i)) << std::hypot(sx, sy) << " want " << i;
            // The arguments are swapped on purpose: U points straight up, and the angle is
            // measured from it towards the right. A capacitive total, as in R || C, puts the
            // current to the left and gives a negative φ.
            EXPECT_TRUE(near(std::atan2(sx, sy), phi)) << std::atan2(sx, sy) << " want " << phi;
        } else {
            EXPECT_TRUE(near(std::hypot(sx, sy), u)) << std::hypot(sx, sy) << " want " << u;
            // In a row the current is the horizontal reference, so the usual order of atan2 gives
            // the angle of U above it.
            EXPECT_TRUE(near(std::atan2(sy, sx), phi)) << std::atan2(sy, sx) << " want " << phi;
        }
    }
}

TEST_F(WorksheetCrossCheck, ChangedGivenValue) {
    for (const char* mode : {"dc", "ac"}) {
        SCOPED_TRACE(mode);
        use(circuitOf({leaf("R", "n1"), leaf("R", "n2")}, mode));
        ValuesMap given{{"R1", 10}, {"R2", 30}, {"U", 20}, {"f", 50}};
        // The current that fits the other values: 20 V / (10 + 30) Ω = 0.5 A.
        const double i = 0.5;
        const std::string rounding = "Nogle af de opgivne tal passer ikke helt præcist";
        const std::string box = "<div class=\"msg bad\">Nogle af de givne værdier passer ikke "
                                "sammen:<br>";

        // 0.5025 A is 0.5 % too much, below the 1 % limit, so a note appears and the checks still
        // run without a cross.
        given["I"] = i * 1.005;
        std::string control = controlOf(write(given).html);
        // rfind with position 0 matches at the very start only, so the note must open the section.
        EXPECT_EQ(control.rfind("<p class=\"hint0\">" + rounding, 0), 0u) << control;
        EXPECT_EQ(control.find(box), std::string::npos) << control;
        EXPECT_EQ(control.find("✗"), std::string::npos) << control;

        // 0.525 A is 5 % too much and over the limit, which must give the red box.
        given["I"] = i * 1.05;
        control = controlOf(write(given).html);
        const auto at = control.find(box);
        // A failed search must stop the test here, since at is used as a start position below.
        ASSERT_NE(at, std::string::npos) << control;
        // Only the box (after the rounding block, if any) and nothing after it.
        EXPECT_EQ(control.find("</div>", at), control.size() - 6) << control;
        // Whatever stands before the box may be nothing but the rounding note, so the section has
        // to begin with it.
        if (at > 0) {
            EXPECT_EQ(control.rfind("<p class=\"hint0\">" + rounding, 0), 0u) << control;
        }
        for (const char* other : {"hint0\">Kirchhoffs", "Spændingstrekanten", "Summen af I²"})
            EXPECT_EQ(control.find(other), std::string::npos) << other;
    }
}
