#include "catalogue/formula_generators.h"

#include <cmath>
#include <functional>

#include "catalogue/random_values.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

// Synchronous speeds at 50 Hz for one to four pole pairs.
const std::vector<double> kSyncSpeeds = {3000, 1500, 1000, 750};

// A synchronous speed less 2–7 % slip, to the nearest 5 o/min.
double rotorSpeed(double syncSpeed) {
    return 5 * std::round((1 - uniform(0.02, 0.07)) * syncSpeed / 5);
}

Values energyEfficiency() {
    const double out = round3(uniform(100, 5000));
    return {{"P_ud", out}, {"P_ind", round3(out / uniform(0.6, 0.97))}};
}

Values syncSpeed() {
    static const std::vector<double> pairs = {1, 2, 3, 4};
    static const std::vector<double> freqs = {50, 50, 50, 60};
    const double p = randomPick(pairs);
    return {{"p", p}, {"f", randomPick(freqs)}};
}

Values slip() {
    const double ns = randomPick(kSyncSpeeds);
    return {{"n_s", ns}, {"nr", rotorSpeed(ns)}};
}

Values rotorFrequency() {
    return {{"s", round3(uniform(2, 8))}, {"f", 50}};
}

Values threePhaseMotor() {
    const double in = round3(uniform(1.5, 40));
    const double cosphi = roundTo(uniform(0.75, 0.9), 2);
    return {
        {"U_N", 400}, {"I_N", in}, {"cosphi", cosphi}, {"eta", roundTo(uniform(0.78, 0.93), 2)}};
}

Values singlePhaseMotor() {
    const double i = round3(uniform(1, 12));
    const double cosphi = roundTo(uniform(0.7, 0.9), 2);
    return {{"U", 230}, {"I", i}, {"cosphi", cosphi}, {"eta", roundTo(uniform(0.6, 0.85), 2)}};
}

Values torque() {
    const double p2 = randomPick(motorRatings());
    return {{"P_2", p2}, {"nr", rotorSpeed(randomPick(kSyncSpeeds))}};
}

Values startCurrent() {
    static const std::vector<double> factors = {5, 5.5, 6, 6.5, 7, 7.5, 8};
    const double k = randomPick(factors);
    return {{"k_st", k}, {"I_N", round3(uniform(2, 40))}};
}

Values starDeltaStart() {
    return {{"I_stD", round3(uniform(20, 300))}};
}

Values frequency() {
    return {{"f", randomPick(practiceFrequencies())}};
}

Values instantaneous() {
    static const std::vector<double> peaks = {325, 311, 170, 100, 24};
    const double umax = randomPick(peaks);
    return {{"Umax", umax}, {"alpha", std::round(uniform(5, 85))}};
}

Values angleAtTime() {
    static const std::vector<double> ms = {1, 2, 2.5, 3, 4, 5, 6, 7.5, 8, 10, 12, 15};
    return {{"f", 50}, {"t_s", randomPick(ms) / 1000}};
}

Values earthResistance() {
    static const std::vector<double> touch = {50, 25};
    static const std::vector<double> rcd = {0.03, 0.1, 0.3, 0.5};
    const double ul = randomPick(touch);
    return {{"U_L", ul}, {"I_dn", randomPick(rcd)}};
}

Values tripCurrent() {
    static const std::vector<double> factors = {5, 10, 20};
    static const std::vector<double> ratings = {6, 10, 13, 16, 20, 25, 32};
    const double k = randomPick(factors);
    return {{"k_a", k}, {"I_n", randomPick(ratings)}};
}

Values loopImpedance() {
    static const std::vector<double> trips = {30, 50, 80, 100, 130, 160, 200, 320};
    return {{"U_0", 230}, {"I_a", randomPick(trips)}};
}

struct GeneratorRow {
    const char* id;
    Values (*make)();
};

const GeneratorRow kGenerators[] = {
    {"enEta", energyEfficiency}, {"motNs", syncSpeed},         {"motSlip", slip},
    {"motFr", rotorFrequency},   {"motEta", motorPowerValues}, {"motTab", motorPowerValues},
    {"motI3", threePhaseMotor},  {"motI1", singlePhaseMotor},  {"motM", torque},
    {"motStart", startCurrent},  {"motYD", starDeltaStart},    {"acT", frequency},
    {"acW", frequency},          {"acInst", instantaneous},    {"acVinkel", angleAtTime},
    {"instRe", earthResistance}, {"instIa", tripCurrent},      {"instZs", loopImpedance},
};

} // namespace

const std::vector<double>& practiceFrequencies() {
    static const std::vector<double> table = {50, 50, 60, 100, 400, 1000};
    return table;
}

const std::vector<double>& motorRatings() {
    static const std::vector<double> table = {750,  1100, 1500,  2200,  3000,  4000,
                                              5500, 7500, 11000, 15000, 18500, 22000};
    return table;
}

Values motorPowerValues() {
    const double p2 = randomPick(motorRatings());
    return {{"P_2", p2}, {"P_1", round3(p2 / uniform(0.75, 0.93))}};
}

void attachGenerators(std::vector<FormulaEntry>& entries) {
    for (const GeneratorRow& row : kGenerators) {
        for (FormulaEntry& e : entries) {
            if (e.id == row.id) {
                e.generator = row.make;
            }
        }
    }
}

} // namespace fl
