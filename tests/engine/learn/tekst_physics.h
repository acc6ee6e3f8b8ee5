/*
 * Recomputes the answers of a text task from a second relation between the same quantities and
 * reports a test failure where the two sides differ. checkPhysics picks the relations by type id
 * and reads givens and answers from one map by symbol, in the form that answers() and
 * evaluateSteps() return.
 */
#pragma once

// Laws a worked text task must obey, checked by other relations than the ones its steps use.

#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "tekst_test_util.h"

namespace tekstutil {

// A mismatch is reported without ending the test, so the remaining relations of the task are still
// checked.
inline void expectNear(double got, double want, const std::string& what) {
    EXPECT_TRUE(near(got, want)) << what << ": " << got << " vs " << want;
}

// v holds the givens and the answers of one task of the type id.
inline void checkPhysics(const std::string& id, const Values& v) {
    // map::at throws on a missing key, so a renamed symbol stops the check instead of counting as
    // zero.
    const auto at = [&](const char* k) { return v.at(k); };
    const double pi = std::numbers::pi;
    if (id == "kedel") {
        // The time is minutes per day: 6 minutes give 0.1 · 365 = 36.5 hours a year.
        const double hoursAYear = at("t_min") / 60 * 365;
        expectNear(at("U") * at("U") / at("R") * hoursAYear / 1000, at("E_kWh"), "U²/R · t");
        expectNear(at("P") * hoursAYear / 1000 * at("k_el"), at("Pris"), "pris");
    } else if (id == "kabel") {
        expectNear(at("UB") + at("dU"), at("U"), "UB + dU");
        expectNear(at("dU") * at("I"), at("P_tab"), "dU · I");
        // dUp is in percent: a drop of 4.6 V from 230 V is 2, and 225.4 / 230 = 0.98.
        expectNear(at("UB") / at("U"), 1 - at("dUp") / 100, "UB / U");
    } else if (id == "spole") {
        expectNear(at("RL") * at("RL") + at("XL") * at("XL"), at("Z") * at("Z"), "RL² + XL²");
        expectNear(at("U") * at("I") * at("cosphi"), at("P"), "U · I · cos φ");
        expectNear(at("XL") / (2 * pi * at("f")), at("L"), "XL / ω");
    } else if (id == "komp") {
        const double s1 = std::sqrt(1 - at("cosphi1") * at("cosphi1"));
        const double s2 = std::sqrt(1 - at("cosphi2") * at("cosphi2"));
        expectNear(at("I2") * at("cosphi2"), at("I1") * at("cosphi1"), "active current");
        expectNear(at("U") * at("I1") * s1 - at("U") * at("I2") * s2, at("QC"), "Q1 − Q2");
        // The capacitor's own reactive power at the mains: U² · ωC.
        expectNear(at("U") * at("U") * 2 * pi * at("f") * at("C"), at("QC"), "U² ωC");
    } else if (id == "varme3") {
        expectNear(at("P_Delta"), 3 * at("P"), "P_Delta = 3 · P");
        // In star each R gets U_N / √3, so three of them give U_N² / R: 400 V and 80 Ω make 2000
        // W, and 6000 W in delta.
        expectNear(at("P"), at("U_N") * at("U_N") / at("R"), "P = U_N² / R in star");
    } else if (id == "motor") {
        expectNear(at("M") * 2 * pi * at("nr") / 60, at("P_2"), "M · ω");
        expectNear(std::sqrt(3.0) * at("U_N") * at("I_N") * at("cosphi"), at("P_1"),
                   "√3 U I cos φ");
        // The slip is in percent: 1500 and 1440 turns a minute give s = 4.
        expectNear(at("n_s") * (1 - at("s") / 100), at("nr"), "nr = n_s (1 − s)");
        EXPECT_GT(at("n_s"), at("nr"));
        EXPECT_LT(at("s"), 10.0);
    } else if (id == "rc") {
        expectNear(at("UR") * at("UR") + at("UC") * at("UC"), at("U") * at("U"), "UR² + UC²");
        expectNear(at("UC") / at("UR"), 1 / (2 * pi * at("f") * at("C") * at("R")), "UC / UR");
    } else if (id == "trafo") {
        expectNear(at("U_P") * at("I_P"), at("U_S") * at("I_S"), "power both sides");
        expectNear(at("N_P") / at("N_S"), at("U_P") / at("U_S"), "turns ratio");
    } else {
        // A new type needs a branch here before its tasks can pass.
        ADD_FAILURE() << "unknown type " << id;
    }
}

} // namespace tekstutil
