/*
 * Checks the largest and smallest short-circuit currents from fl::ikmaxSolve and fl::ikminSolve
 * against formulas written out separately here. Each test takes a complete set of typed fields,
 * changes or removes some, and looks at the values, the HTML or the refusal. The two sweeps do the
 * same with random fields and then turn some negative to see the input refused. Number format and
 * rounding are shared settings, fixed before each test because the expected texts depend on them.
 */
#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "cable_test_util.h"
#include "core/quantity.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "tools/ikmax_solve.h"
#include "tools/ikmin_solve.h"

namespace {

using Fields = std::map<std::string, std::string>;
using cabletest::rel;
using cabletest::text;

// The settings changed here are global. The guard member is built before SetUp runs and destroyed
// after the test body, so it brackets the change. Expected texts such as "139,29 A" rely on both
// settings.
class ShortCircuit : public ::testing::Test {
protected:
    void SetUp() override {
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    SettingsGuard guard_;
};

// Ik max as a phasor sum: the net's impedance at the supply's angle plus the cable.
double ikmaxByPhasors(double un, double ikfr, double cosk, double l, double r, double x) {
    // The size of the net's impedance follows from its short-circuit current: 400/(√3·16000) =
    // 0.014434 Ω. At cos φ 0.3 it splits into 0.00433 resistive and 0.01377 reactive.
    const std::complex<double> net = std::polar(un / (std::sqrt(3.0) * ikfr), std::acos(cosk));
    // Division by 1000 fits a length in metres to values per kilometre. Ten metres give 0.0115 +
    // j0.0008 Ω; added to the net that is 0.021514 Ω in size, hence about 10734 A.
    const std::complex<double> cable = l / 1000 * std::complex<double>(r, x);
    return un / (std::sqrt(3.0) * std::abs(net + cable));
}

// Returns a new map on each call, so a test can spoil a field without touching the next one. The
// values mix prefix, comma and point.
Fields ikmaxFields() {
    return {{"U_N", "400"}, {"Ik_fr", "16k"}, {"cosphi_k", "0,3"},
            {"l", "10"},    {"R_l", "1.15"},  {"X_l", "0.08"}};
}

TEST_F(ShortCircuit, IkmaxExample) {
    const auto out = fl::ikmaxSolve(ikmaxFields());
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Ik max");
    ASSERT_EQ(out.values.size(), 1u);
    EXPECT_EQ(out.values[0].name, "Ik_max");
    EXPECT_EQ(out.values[0].unit, "A");
    const double want = ikmaxByPhasors(400, 16000, 0.3, 10, 1.15, 0.08);
    EXPECT_LT(rel(out.values[0].value, want), 1e-9);
    // Ties the reference formula itself to a known figure, so agreement between the two routes is
    // not the only evidence.
    EXPECT_NEAR(want, 10734, 0.5);
    EXPECT_TRUE(has(out.html, "Ik max i gruppetavlen: 10,734 kA"));
    EXPECT_TRUE(has(out.html, "skal kunne bryde mindst 10,734 kA"));
    EXPECT_EQ(count(out.html, "formelsamlingen s. 12"), 1u);
    EXPECT_TRUE(has(out.html, "id=\"ikmaxsheet\""));
}

TEST_F(ShortCircuit, IkmaxEdges) {
    auto fields = ikmaxFields();
    // Without cable only the net's impedance is left, so the result must be the supply's own 16000
    // A.
    fields["l"] = "0";
    const auto bare = fl::ikmaxSolve(fields);
    ASSERT_TRUE(bare.ok);
    EXPECT_LT(rel(bare.values[0].value, 16000), 1e-9);

    fields = ikmaxFields();
    // The upper limit itself is allowed: the angle becomes 0 and the net purely resistive.
    fields["cosphi_k"] = "1";
    const auto resistive = fl::ikmaxSolve(fields);
    ASSERT_TRUE(resistive.ok);
    EXPECT_LT(rel(resistive.values[0].value, ikmaxByPhasors(400, 16000, 1, 10, 1.15, 0.08)), 1e-9);

    fields = ikmaxFields();
    fields["cosphi_k"] = "1.5";
    EXPECT_EQ(fl::ikmaxSolve(fields).message, fl::msgBox("cos φ skal ligge mellem 0 og 1.", true));
    // Two fields are missing at once and both are listed in a single message, U_N first although
    // it is removed last.
    fields.erase("cosphi_k");
    fields.erase("U_N");
    EXPECT_EQ(
        fl::ikmaxSolve(fields).message,
        fl::msgBox("Udfyld " + fl::varSpan("U_N") + ", " + fl::varSpan("cosphi_k") + ".", true));
    // An unreadable field takes precedence: U_N and cosphi_k are still missing, yet only l is
    // mentioned.
    fields["l"] = "ti";
    EXPECT_EQ(fl::ikmaxSolve(fields).message,
              fl::msgBox("Jeg kan ikke læse " + fl::varSpan("l"), true));

    fields = ikmaxFields();
    // The net's impedance is found by dividing by this current, so zero has to be refused before
    // the calculation.
    fields["Ik_fr"] = "0";
    const auto noNet = fl::ikmaxSolve(fields);
    EXPECT_FALSE(noNet.ok);
    EXPECT_TRUE(has(noNet.message, fl::varSpan("Ik_fr") + " skal være større end 0 A"));

    // No voltage would give 0 A to break; it is refused like a negative value.
    fields = ikmaxFields();
    fields["U_N"] = "0";
    const auto noVoltage = fl::ikmaxSolve(fields);
    EXPECT_FALSE(noVoltage.ok);
    EXPECT_EQ(noVoltage.message,
              fl::msgBox(fl::varSpan("U_N") + " skal være større end 0 V.", true));
    // cosphi_k is left out because a value outside its range gets the message about 0 and 1
    // instead.
    for (const char* key : {"U_N", "Ik_fr", "l", "R_l", "X_l"}) {
        fields = ikmaxFields();
        fields[key] = "-" + fields[key];
        const auto out = fl::ikmaxSolve(fields);
        EXPECT_FALSE(out.ok) << key;
        EXPECT_EQ(out.message, fl::msgBox(fl::varSpan(key) + " kan ikke være negativ.", true));
    }
}

TEST_F(ShortCircuit, IkmaxSweep) {
    std::mt19937 rng(33);
    std::uniform_real_distribution<double> ik(1000, 30000), cosk(0.05, 1), len(0, 500),
        r(0.05, 12.1), x(0.07, 0.16), coin(0, 1);
    for (int n = 0; n < 400; ++n) {
        const double un = coin(rng) < 0.5 ? 400 : 230;
        Fields fields = {
            {"U_N", text(un)},     {"Ik_fr", text(ik(rng))}, {"cosphi_k", text(cosk(rng))},
            {"l", text(len(rng))}, {"R_l", text(r(rng))},    {"X_l", text(x(rng))}};
        const auto out = fl::ikmaxSolve(fields);
        ASSERT_TRUE(out.ok) << out.message;
        // The expected value is computed from the field texts read back, so both routes start from
        // the same numbers however many digits text() keeps.
        const double want = ikmaxByPhasors(un, std::stod(fields["Ik_fr"]),
                                           std::stod(fields["cosphi_k"]), std::stod(fields["l"]),
                                           std::stod(fields["R_l"]), std::stod(fields["X_l"]));
        ASSERT_LT(rel(out.values[0].value, want), 1e-9);
        // A cable only adds resistance and reactance, so the current can never exceed the
        // supply's; the small factor allows for rounding.
        ASSERT_LE(out.values[0].value, std::stod(fields["Ik_fr"]) * (1 + 1e-9));
        bool negative = false;
        // Each of the five fields turns negative with probability 0.2. About a third of the rounds
        // (0.8⁵ ≈ 0.33) change none, and these skip the refusal check.
        for (const char* key : {"U_N", "Ik_fr", "l", "R_l", "X_l"})
            if (coin(rng) < 0.2) {
                fields[key] = "-" + fields[key];
                negative = true;
            }
        if (negative) {
            ASSERT_FALSE(fl::ikmaxSolve(fields).ok);
        }
    }
}

// I_Ngrp is left out because it is optional; tests of the breaker check add it.
Fields ikminFields() {
    return {{"U_F", "230"},   {"I_Nks", "35"},     {"k_fr", "5"},   {"k_v", "1,5"},
            {"l_stik", "20"}, {"R_lstik", "1.91"}, {"l_grp", "10"}, {"R_lgrp", "7.41"}};
}

// 1 / (1/(k·I_N) + 2·k_v·Σ(l·R_l)/(1000·U_F))
double ikminOwn(double uf, double inks, double kfr, double kv, double lStik, double rStik,
                double lGrp, double rGrp, bool toAppliance) {
    // The service cable always counts and the group cable only as far as the appliance: 20·1.91 =
    // 38.2 at the group panel, and 38.2 + 10·7.41 = 112.3 at the appliance.
    const double sum = lStik * rStik + (toAppliance ? lGrp * rGrp : 0);
    // With the example's numbers 1/175 + 3·38.2/230000 = 0.0062126, giving 160.96 A at the panel;
    // 112.3 in place of 38.2 gives 139.29 A.
    return 1 / (1 / (kfr * inks) + 2 * kv * sum / (1000 * uf));
}

TEST_F(ShortCircuit, IkminExample) {
    const auto out = fl::ikminSolve(ikminFields(), 5);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Ik min");
    ASSERT_EQ(out.values.size(), 2u);
    // The order is fixed: the current at the appliance comes first, then the one at the panel.
    EXPECT_EQ(out.values[0].name, "Ik_bg");
    EXPECT_EQ(out.values[1].name, "Ik_gt");
    const double bg = ikminOwn(230, 35, 5, 1.5, 20, 1.91, 10, 7.41, true);
    const double gt = ikminOwn(230, 35, 5, 1.5, 20, 1.91, 10, 7.41, false);
    EXPECT_LT(rel(out.values[0].value, bg), 1e-9);
    EXPECT_LT(rel(out.values[1].value, gt), 1e-9);
    EXPECT_NEAR(gt, 160.96, 0.005);
    EXPECT_NEAR(bg, 139.29, 0.005);
    // No I_Ngrp: no breaker check.
    EXPECT_FALSE(has(out.html, "Kontrol"));
    EXPECT_TRUE(has(out.html, "varm efter kortslutningen (· 1,5)"));
    EXPECT_TRUE(has(out.html, "Ik min ved brugsgenstanden: 139,29 A"));
    EXPECT_TRUE(has(out.html, "id=\"ikminsheet\""));
}

TEST_F(ShortCircuit, IkminBreakerCheck) {
    auto fields = ikminFields();
    fields["I_Ngrp"] = "16";
    const auto b = fl::ikminSolve(fields, 5);
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(has(b.html, "<h3 class=\"sh\">Kontrol</h3>"));
    // The limit is the trip factor times the breaker's rated current, here 5·16 = 80 A, and it is
    // compared with the smaller current, the one at the appliance.
    EXPECT_TRUE(
        has(b.html, "<p class=\"ok\">✓ 139,29 A er større end 80 A – afbryderen slår fra</p>"));
    for (const auto& [k, ia] : {std::pair{10.0, "160 A"}, std::pair{20.0, "320 A"}}) {
        const auto out = fl::ikminSolve(fields, k);
        ASSERT_TRUE(out.ok);
        EXPECT_TRUE(has(out.html, std::string("<p class=\"bad\">✗ 139,29 A er mindre end ") + ia +
                                      " – afbryderen slår ikke sikkert fra. Brug et større "
                                      "tværsnit, en kortere gruppe eller en anden "
                                      "karakteristik.</p>"));
        // A breaker that may not trip is a verdict, not a refusal: the result stays ok and both
        // currents are still exported.
        EXPECT_EQ(out.values.size(), 2u);
    }
    // Equality trips; a hair above does not.
    const double bg = b.values[0].value;
    fields["I_Ngrp"] = text(bg / 5);
    EXPECT_TRUE(has(fl::ikminSolve(fields, 5).html, "afbryderen slår fra"));
    // Raises the rating by only 2e-7 A, so the test depends on text() writing enough digits to
    // keep that difference.
    fields["I_Ngrp"] = text((bg + 1e-6) / 5);
    EXPECT_TRUE(has(fl::ikminSolve(fields, 5).html, "afbryderen slår ikke sikkert fra"));
    // A trip factor of 0 turns the check off.
    fields["I_Ngrp"] = "16";
    const auto off = fl::ikminSolve(fields, 0);
    ASSERT_TRUE(off.ok);
    EXPECT_FALSE(has(off.html, "Kontrol"));
    // With the check off, the rating is not mentioned in the working either, although the field is
    // filled in.
    EXPECT_FALSE(has(off.html, "gruppeafbryderens mærkestrøm"));
}

TEST_F(ShortCircuit, IkminMessages) {
    auto fields = ikminFields();
    // An optional field must still be readable once something is typed in it, and this message
    // comes before the one about the missing k_v.
    fields["I_Ngrp"] = "x";
    fields.erase("k_v");
    EXPECT_EQ(fl::ikminSolve(fields, 5).message,
              fl::msgBox("Jeg kan ikke læse " + fl::varSpan("I_Ngrp"), true));
    fields.erase("I_Ngrp");
    fields.erase("U_F");
    EXPECT_EQ(fl::ikminSolve(fields, 5).message,
              fl::msgBox("Udfyld " + fl::varSpan("U_F") + ", " + fl::varSpan("k_v") + ".", true));

    fields = ikminFields();
    // The formula divides by k_fr·I_Nks, so a fuse rating of zero has to be stopped first.
    fields["I_Nks"] = "0";
    EXPECT_TRUE(
        has(fl::ikminSolve(fields, 5).message, fl::varSpan("I_Nks") + " skal være større end 0 A"));

    for (const char* key : {"U_F", "k_v"}) {
        fields = ikminFields();
        fields[key] = "0";
        const auto out = fl::ikminSolve(fields, 5);
        EXPECT_FALSE(out.ok) << key;
        EXPECT_TRUE(has(out.message, fl::varSpan(key) + " skal være større end 0")) << key;
    }
    // Zero is refused here and does not switch the breaker check off; leaving the field out or
    // passing a trip factor of 0 does that.
    for (const char* grp : {"0", "-16"}) {
        fields = ikminFields();
        fields["I_Ngrp"] = grp;
        const auto out = fl::ikminSolve(fields, 5);
        EXPECT_FALSE(out.ok) << grp;
        EXPECT_TRUE(out.html.empty());
    }
    for (const char* key :
         {"U_F", "I_Nks", "k_fr", "k_v", "l_stik", "R_lstik", "l_grp", "R_lgrp"}) {
        fields = ikminFields();
        fields[key] = "-" + fields[key];
        const auto out = fl::ikminSolve(fields, 5);
        EXPECT_FALSE(out.ok) << key;
        EXPECT_EQ(out.message, fl::msgBox(fl::varSpan(key) + " kan ikke være negativ.", true));
    }
}

// Every refusal of the two short-circuit tools names the field it is about and marks it, so
// the page shows it red: none says "Noget passer ikke" about a value typed as 0.
TEST_F(ShortCircuit, MessagesNameAndMarkTheirField) {
    struct Case {
        bool ikmax;
        const char* key;
        const char* typed;
        std::string says; // the start of the message, after its box
    };
    // Each row spoils one field of an otherwise valid set, so the message can only be about that
    // field. Zero is refused for cosphi_k although 1 is accepted.
    const Case cases[] = {
        {true, "Ik_fr", "0", fl::varSpan("Ik_fr") + " skal være større end 0 A"},
        {true, "U_N", "0", fl::varSpan("U_N") + " skal være større end 0 V"},
        {true, "cosphi_k", "0", "cos φ skal ligge mellem 0 og 1"},
        {true, "Ik_fr", "-16k", fl::varSpan("Ik_fr") + " kan ikke være negativ"},
        {true, "l", "ti", "Jeg kan ikke læse " + fl::varSpan("l")},
        {false, "I_Nks", "0", fl::varSpan("I_Nks") + " skal være større end 0 A"},
        {false, "k_fr", "0", fl::varSpan("k_fr") + " skal være større end 0"},
        {false, "k_v", "0", fl::varSpan("k_v") + " skal være større end 0"},
        {false, "U_F", "0", fl::varSpan("U_F") + " skal være større end 0 V"},
        {false, "I_Nks", "-35", fl::varSpan("I_Nks") + " kan ikke være negativ"},
        {false, "R_lgrp", "x", "Jeg kan ikke læse " + fl::varSpan("R_lgrp")},
        {false, "I_Ngrp", "0", fl::varSpan("I_Ngrp") + " skal være større end 0 A"},
    };
    // An empty message shows the markup that goes before the text: all up to the first closing
    // tag. Putting that in front of the expected words pins the start of a message without
    // spelling out its end.
    const std::string box = fl::msgBox("", true);
    const std::string open = box.substr(0, box.find("</"));
    for (const Case& c : cases) {
        Fields fields = c.ikmax ? ikmaxFields() : ikminFields();
        fields[c.key] = c.typed;
        const fl::ToolOut out = c.ikmax ? fl::ikmaxSolve(fields) : fl::ikminSolve(fields, 5);
        EXPECT_FALSE(out.ok) << c.key;
        EXPECT_TRUE(out.message.starts_with(open + c.says)) << c.key << ": " << out.message;
        EXPECT_FALSE(has(out.message, "Noget passer ikke")) << c.key;
        // Exactly one field is marked, so a neighbour marked as well would also fail.
        EXPECT_EQ(out.fields, std::vector<std::string>{c.key}) << c.key;
    }
}

TEST_F(ShortCircuit, HookIsRestored) {
    // The scope needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, and the hook would be gone before the first solve.
    const fl::StepNoteScope outer([](const std::string&) { return std::string("YDRE"); });
    // The four calls leave the solvers in different ways: with nothing filled in, with a full
    // result, with an unreadable field and with a zero that is refused. The outer hook has to be
    // in force again after each.
    fl::ikminSolve({}, 5);
    EXPECT_TRUE(cabletest::outerHookInForce());
    fl::ikminSolve(ikminFields(), 5);
    EXPECT_TRUE(cabletest::outerHookInForce());
    fl::ikmaxSolve({{"U_N", "?"}});
    EXPECT_TRUE(cabletest::outerHookInForce());
    auto fields = ikmaxFields();
    fields["Ik_fr"] = "0";
    fl::ikmaxSolve(fields);
    EXPECT_TRUE(cabletest::outerHookInForce());
}

TEST_F(ShortCircuit, IkminSweep) {
    std::mt19937 rng(243);
    std::uniform_real_distribution<double> fuse(16, 400), kv(1, 2), len(0, 500), r(0.1, 12.1),
        grp(6, 63), coin(0, 1);
    const double factors[] = {5, 10, 20};
    for (int n = 0; n < 400; ++n) {
        // Braces evaluate their items from left to right, so the random draws come in a fixed
        // order. The order must also match the keys below, since values and names are paired by
        // index.
        const double v[] = {230, fuse(rng), 5, kv(rng), len(rng), r(rng), len(rng) / 5, r(rng)};
        const char* keys[] = {"U_F",    "I_Nks",   "k_fr",  "k_v",
                              "l_stik", "R_lstik", "l_grp", "R_lgrp"};
        Fields fields;
        for (int k = 0; k < 8; ++k)
            fields[keys[k]] = text(v[k]);
        const double ingrp = grp(rng);
        fields["I_Ngrp"] = text(ingrp);
        // Steps through the factors 5, 10 and 20 in turn, so each is used in about a third of the
        // rounds.
        const double ka = factors[n % 3];
        const auto out = fl::ikminSolve(fields, ka);
        ASSERT_TRUE(out.ok) << out.message;
        const double bg = ikminOwn(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], true);
        const double gt = ikminOwn(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], false);
        ASSERT_LT(rel(out.values[0].value, bg), 1e-9);
        ASSERT_LT(rel(out.values[1].value, gt), 1e-9);
        // More cable means less current: the appliance can never get more than the panel, nor the
        // panel more than k_fr·I_Nks, which is the value without any cable.
        ASSERT_LE(out.values[0].value, out.values[1].value * (1 + 1e-12));
        ASSERT_LE(out.values[1].value, v[2] * v[1] * (1 + 1e-12));
        // The phrase for a breaker that trips does not occur inside the one for a breaker that may
        // not, so the search tells the two verdicts apart. Equality counts as tripping.
        ASSERT_EQ(has(out.html, "afbryderen slår fra"), bg >= ka * ingrp);

        bool negative = false;
        // Nine fields at probability 0.15 leave about 23 % of the rounds unchanged. The optional
        // I_Ngrp is among them, since a negative rating must be refused too.
        for (const char* key :
             {"U_F", "I_Nks", "k_fr", "k_v", "l_stik", "R_lstik", "l_grp", "R_lgrp", "I_Ngrp"})
            if (coin(rng) < 0.15) {
                fields[key] = "-" + fields[key];
                negative = true;
            }
        if (negative) {
            ASSERT_FALSE(fl::ikminSolve(fields, ka).ok);
        }
    }
}

} // namespace
