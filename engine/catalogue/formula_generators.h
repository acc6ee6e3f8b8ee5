#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/formula_catalogue.h"

// Random given values for a numeric exercise on a formula: realistic sizes that fit together.

namespace fl {

// 50, 50, 60, 100, 400, 1000 Hz: 50 Hz is drawn twice as often as each other value.
const std::vector<double>& practiceFrequencies();
// Standard motor shaft powers from 750 W to 22 kW.
const std::vector<double>& motorRatings();

// P_2 a standard rating and P_1 = P_2 over an efficiency of the motor's size, within 0.75 to
// 0.93 ("motEta", "motTab").
std::map<std::string, double> motorPowerValues();

// The efficiency and power factor a three-phase motor of the output p2 (W) runs at: the larger
// the motor, the higher both.
std::pair<double, double> motorEfficiencyRange(double p2);
std::pair<double, double> motorPowerFactorRange(double p2);

// A battery as the tasks use them: its voltage and the range of its internal resistance.
struct BatteryKind {
    double emf;           // V
    double riLow, riHigh; // Ω
};
const std::vector<BatteryKind>& batteryKinds();

// Sets the generator of every catalogue entry that has one; the others stay empty.
void attachGenerators(std::vector<FormulaEntry>& entries);

} // namespace fl
