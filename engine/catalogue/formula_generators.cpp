#include "catalogue/formula_generators.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>

#include "catalogue/random_values.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

constexpr double kPi = 3.14159265358979323846;

// Synchronous speeds at 50 Hz for one to four pole pairs.
const std::vector<double> kSyncSpeeds = {3000, 1500, 1000, 750};

// A synchronous speed less 2–7 % slip, as a plate gives it: to the nearest 15 o/min below 3000,
// 1500 and 750 (2910, 1455, 720) and 5 o/min below 1000, so that the slip is a short decimal
// (3 %, 3,5 %) and the synchronous speed worked back from it is exactly itself.
double rotorSpeed(double syncSpeed) {
    const double step = syncSpeed == 1000 ? 5 : 15;
    return step * std::round((1 - uniform(0.02, 0.07)) * syncSpeed / step);
}

// The efficiency and power factor of a three-phase motor of an output: a 0,75 kW motor runs at
// about η 0,80 and cos φ 0,76, one of 15–22 kW at 0,90–0,93 and 0,85.
struct MotorBand {
    double upTo; // W
    double etaLow, etaHigh, cosLow, cosHigh;
};

const MotorBand& motorBand(double p2) {
    static const MotorBand bands[] = {
        {1100, 0.78, 0.83, 0.75, 0.79},
        {4000, 0.82, 0.88, 0.78, 0.83},
        {11000, 0.86, 0.91, 0.81, 0.86},
        {22000, 0.90, 0.93, 0.84, 0.87},
    };
    for (const MotorBand& b : bands)
        if (p2 <= b.upTo)
            return b;
    return bands[3];
}

// Values of the settings the electric formulas belong to: mains and battery voltages, cells
// of 1,2–2,1 V with milliohm to ohm inside, meters, cables, transformers and capacitor banks
// at 230/400 V. The main form's variable is worked from the others, so each generator draws
// what fixes it and lets the rest follow.

double pick(std::initializer_list<double> values) {
    return randomPick(std::vector<double>(values));
}

// raw with the fewest significant digits (three to the five a question shows) for which
// back(shown) is target to five digits and to two decimals, so that a value found back lands
// on what was set under either rounding (1500 W, not 1500,03 W); NaN when five are not enough.
double shownToLand(double raw, double target, const std::function<double(double)>& back) {
    for (int digits = 3; digits <= 5; ++digits) {
        const double shown = roundSignificant(raw, digits);
        const double found = back(shown);
        if (roundSignificant(found, 5) == target &&
            (std::abs(target) < 1 || roundTo(found, 2) == roundTo(target, 2)))
            return shown;
    }
    return NAN;
}

// The values of draw, drawn again (up to 500 times) while one of them does not land.
Values landed(const std::function<Values()>& draw) {
    Values v;
    for (int tries = 0; tries < 500; ++tries) {
        v = draw();
        if (std::all_of(v.begin(), v.end(),
                        [](const auto& kv) { return std::isfinite(kv.second); }))
            break;
    }
    return v;
}

// A mains or an installation's supply voltage.
double mainsVoltage() {
    return pick({230, 400});
}

// A single-phase appliance at 230 V.
double appliancePower() {
    return round3(uniform(25, 3500));
}

// A reactance of a coil (2π · 50 · L) as on the coil's plate.
double coilReactance() {
    return round3(2 * kPi * 50 * pick({0.02, 0.05, 0.08, 0.1, 0.15, 0.2, 0.3, 0.5}));
}

// A reactance of a capacitor of a few µF at 50 Hz.
double capacitorReactance() {
    return round3(1 / (2 * kPi * 50 * pick({4.7, 10, 22, 33, 47, 68, 100}) * 1e-6));
}

// The current a supply of 12–230 V drives through the resistance, shown with the digits
// that give the supply back.
Values ohmLaw() {
    return landed([] {
        const double r = randomStandardValue(10, 2200);
        const double u = pick({12, 24, 48, 230});
        return Values{{"R", r}, {"I", shownToLand(u / r, u, [r](double i) { return i * r; })}};
    });
}

Values powerLaw() {
    const double u = pick({12, 24, 230, 230});
    const double p = u == 230 ? appliancePower() : round3(uniform(5, 300));
    return {{"U", u}, {"I", round3(p / u)}};
}

// A heating element at 230 V: 18 Ω gives 2,9 kW, 2,2 kΩ 24 W.
Values resistiveLoadByCurrent() {
    const double r = randomStandardValue(18, 2200);
    return {{"R", r}, {"I", round3(230 / r)}};
}

Values resistiveLoadByVoltage() {
    return {{"U", 230}, {"R", randomStandardValue(18, 2200)}};
}

Values seriesResistorForVoltmeter() {
    const double uv = pick({1, 2, 5, 10, 30});
    const double u = uv * pick({2, 3, 5, 10, 20});
    return {{"UV", uv}, {"U", u}, {"RV", randomStandardValue(10, 100) * 1000}};
}

// A shunt carries the current above the meter's range at a drop of 50–150 mV.
Values shuntForAmmeter() {
    return {{"IA", pick({0.001, 0.01, 0.05, 0.1, 1})},
            {"UA", pick({0.05, 0.06, 0.075, 0.1, 0.15})},
            {"I", pick({2, 5, 10, 20, 50, 100})}};
}

Values cableDrop() {
    return {{"I", round3(uniform(2, 32))}, {"RL", round3(uniform(0.05, 1))}};
}

// 0,5–5 % of the supply lost on the way.
double supplyDrop(double u) {
    return round3(u * uniform(0.005, 0.05));
}

Values loadVoltage() {
    const double u = mainsVoltage();
    return {{"U", u}, {"UB", u - supplyDrop(u)}};
}

Values dropOfSupply() {
    const double u = mainsVoltage();
    return {{"U", u}, {"dU", supplyDrop(u)}};
}

} // namespace

const std::vector<BatteryKind>& batteryKinds() {
    // A NiMH cell, an alkaline cell, a flat battery, a lantern battery, a 9 V block, a car
    // battery and two of them in series: some amperes short-circuited from the small ones,
    // a thousand or two from the car battery.
    static const std::vector<BatteryKind> kinds = {
        {1.2, 0.02, 0.1}, {1.5, 0.1, 0.3},   {4.5, 0.4, 1},    {6, 0.3, 1},
        {9, 0.8, 1},      {12, 0.005, 0.02}, {24, 0.01, 0.04},
    };
    return kinds;
}

namespace {

const BatteryKind& batteryKind() {
    const std::vector<BatteryKind>& kinds = batteryKinds();
    std::uniform_int_distribution<std::size_t> which(0, kinds.size() - 1);
    return kinds[which(rng())];
}

double innerResistance(const BatteryKind& kind) {
    return round3(uniform(kind.riLow, kind.riHigh));
}

// The load draws at most about a third of what the battery gives short-circuited.
Values batteryLoad() {
    const BatteryKind& kind = batteryKind();
    const double ri = innerResistance(kind);
    return {{"E", kind.emf}, {"RI", ri}, {"Ry", randomStandardValue(std::max(1.0, 2 * ri), 470)}};
}

Values batteryTerminal() {
    const double e = batteryKind().emf;
    // In hundredths of a volt, so that the terminal voltage E − U_I is written in full under
    // either rounding and E comes back whole.
    const double ui = std::max(0.01, roundTo(e * uniform(0.01, 0.15), 2));
    return {{"UI", ui}, {"Uy", roundTo(e - ui, 2)}};
}

Values batteryShortCircuit() {
    const BatteryKind& kind = batteryKind();
    return {{"E", kind.emf}, {"RI", innerResistance(kind)}};
}

Values cellsInSeries() {
    return {{"n", std::floor(uniform(3, 9))},
            {"E", pick({1.2, 1.5, 2, 2.1})},
            {"RI", round3(uniform(0.01, 0.5))},
            {"Ry", randomStandardValue(1, 100)}};
}

// A safety or control transformer from the mains to 6–48 V.
Values transformerVoltages() {
    return {{"U1", mainsVoltage()}, {"U2", pick({6, 12, 24, 48})}};
}

// The primary's voltage follows from the turns: 2–4 turns a volt on both windings, so the
// mains voltage comes back exactly.
Values transformerTurns() {
    const double u2 = pick({6, 12, 24, 48});
    const double perVolt = pick({2, 2.5, 3, 3.5, 4});
    return {{"U2", u2}, {"N2", perVolt * u2}, {"N1", perVolt * mainsVoltage()}};
}

Values transformerCurrents() {
    Values v = transformerVoltages();
    v["I2"] = round3(uniform(0.5, 20));
    return v;
}

Values apparentPower() {
    return {{"U", 230}, {"I", round3(uniform(0.5, 16))}};
}

// The peak of a sine of 12–400 V r.m.s., with the digits that give the r.m.s. value back.
Values peakValue() {
    return landed([] {
        const double u = pick({12, 24, 230, 400});
        return Values{{"Umax", shownToLand(u * std::sqrt(2.0), u,
                                           [](double x) { return x / std::sqrt(2.0); })}};
    });
}

// Peak to peak stays within the 1000 V a student's instruments are made for.
Values peakOfLowVoltage() {
    return {{"Umax", round3(pick({12, 24, 230}) * std::sqrt(2.0))}};
}

Values rectifiedMean() {
    return landed([] {
        const double u = pick({12, 24, 230, 400});
        const double form = kPi / (2 * std::sqrt(2.0));
        return Values{{"Umid", shownToLand(u / form, u, [form](double x) { return x * form; })}};
    });
}

Values seriesRL() {
    return {{"R", randomStandardValue(10, 220)}, {"XL", coilReactance()}};
}

Values seriesRC() {
    return {{"R", randomStandardValue(10, 470)}, {"XC", capacitorReactance()}};
}

Values seriesRLC() {
    return {
        {"R", randomStandardValue(10, 220)}, {"XL", coilReactance()}, {"XC", capacitorReactance()}};
}

Values coilWithLoss() {
    return {{"R", randomStandardValue(10, 220)},
            {"XL", coilReactance()},
            {"RL", pick({2, 5, 10, 15, 20, 30, 50})}};
}

// A supply of 230 V split at a phase angle of 15–75°; the reactive part is shown with the
// digits it takes for the supply to come back as 230 V.
double reactivePart(double resistive) {
    return shownToLand(std::sqrt(230 * 230 - resistive * resistive), 230,
                       [&](double x) { return std::hypot(resistive, x); });
}

Values voltageTriangle(const char* reactive) {
    return landed([reactive] {
        const double ur = round3(230 * std::cos(uniform(15, 75) * kPi / 180));
        return Values{{"UR", ur}, {reactive, reactivePart(ur)}};
    });
}

Values voltageTriangleRL() {
    return voltageTriangle("UL");
}

Values voltageTriangleRC() {
    return voltageTriangle("UC");
}

Values voltageTriangleRLC() {
    return landed([] {
        const double ur = round3(230 * std::cos(uniform(15, 75) * kPi / 180));
        const double ul = round3(uniform(50, 200));
        const double ux = std::sqrt(230 * 230 - ur * ur);
        const double uc =
            shownToLand(ul + ux, 230, [ur, ul](double x) { return std::hypot(ur, x - ul); });
        return Values{{"UR", ur}, {"UL", ul}, {"UC", uc}};
    });
}

// A current that leaves at most the supply's 230 V over the reactance.
Values reactanceVoltage(const char* reactance, double x) {
    return {{reactance, x}, {"I", round3(uniform(0.1, 1) * 230 / x)}};
}

Values coilVoltage() {
    return reactanceVoltage("XL", coilReactance());
}

Values capacitorVoltage() {
    return reactanceVoltage("XC", capacitorReactance());
}

double powerFactor() {
    return roundTo(uniform(0.5, 0.95), 2);
}

Values powerFactorByImpedance() {
    const double r = randomStandardValue(10, 470);
    return {{"R", r}, {"Z", round3(r / powerFactor())}};
}

Values powerFactorByVoltage() {
    return {{"U", 230}, {"UR", round3(230 * powerFactor())}};
}

Values powerFactorByPower() {
    const double p = round3(uniform(100, 3000));
    return {{"P", p}, {"S", round3(p / powerFactor())}};
}

Values singlePhaseLoad() {
    return {{"U", 230}, {"I", round3(uniform(0.5, 16))}, {"cosphi", powerFactor()}};
}

Values singlePhaseReactive() {
    return {{"U", 230}, {"I", round3(uniform(0.5, 16))}, {"phi", std::round(uniform(15, 75))}};
}

Values reactivePower() {
    return {{"U", mainsVoltage()}, {"X", randomStandardValue(22, 1000)}};
}

Values reactivePowerByVoltage() {
    return {{"UL", round3(uniform(20, 230))}, {"I", round3(uniform(0.2, 10))}};
}

// A three-phase heater of 33–470 Ω a phase on 400 V: 1–15 kW as it should work.
Values threePhaseFault() {
    return {{"U_N", 400}, {"R", randomStandardValue(33, 470)}};
}

Values threePhaseResistance() {
    return {{"U_F", pick({230, 400})}, {"I_F", round3(uniform(0.5, 16))}};
}

// An installation of 0,5–15 kW improved from cos φ 0,6–0,85 to 0,9–0,97.
Values compensationPower() {
    return {{"P", round3(uniform(500, 15000))},
            {"cosphi1", roundTo(uniform(0.6, 0.85), 2)},
            {"cosphi2", pick({0.9, 0.92, 0.95, 0.97})}};
}

// A capacitor bank on the mains: 0,1–5 kVAr at 230 or 400 V, some µF to a few hundred.
Values compensationCapacitor() {
    return {{"U", mainsVoltage()}, {"f", 50}, {"QC", round3(uniform(100, 5000))}};
}

Values energySaving() {
    const double p1 = round3(uniform(0.1, 5));
    return {{"P1", p1},
            {"P2", round3(p1 * uniform(0.2, 0.8))},
            {"t", std::round(uniform(2, 2000))},
            {"k_el", pick({1.5, 2, 2.5, 3})}};
}

Values energyEfficiency() {
    const double out = round3(uniform(100, 5000));
    return {{"P_ud", out}, {"P_ind", round3(out / uniform(0.6, 0.97))}};
}

// The Danish mains: 50 Hz.
Values syncSpeed() {
    return {{"p", pick({1, 2, 3, 4})}, {"f", 50}};
}

Values slip() {
    const double ns = randomPick(kSyncSpeeds);
    return {{"n_s", ns}, {"nr", rotorSpeed(ns)}};
}

Values rotorFrequency() {
    return {{"s", round3(uniform(2, 8))}, {"f", 50}};
}

// A motor of a rated output; its current is shown with the digits that give that output back.
Values threePhaseMotor() {
    return landed([] {
        const double p2 = randomPick(motorRatings());
        const MotorBand& band = motorBand(p2);
        const double cosphi = roundTo(uniform(band.cosLow, band.cosHigh), 2);
        const double eta = roundTo(uniform(band.etaLow, band.etaHigh), 2);
        const double k = std::sqrt(3.0) * 400 * cosphi * eta;
        const double in = shownToLand(p2 / k, p2, [k](double i) { return k * i; });
        return Values{{"U_N", 400}, {"I_N", in}, {"cosphi", cosphi}, {"eta", eta}};
    });
}

// Single-phase motors are rated up to 1,5 kW.
Values singlePhaseMotor() {
    return landed([] {
        const double p2 = pick({250, 370, 550, 750, 1100, 1500});
        const double cosphi = roundTo(uniform(0.7, 0.9), 2);
        const double eta = roundTo(uniform(0.6, 0.85), 2);
        const double k = 230 * cosphi * eta;
        const double i = shownToLand(p2 / k, p2, [k](double x) { return k * x; });
        return Values{{"U", 230}, {"I", i}, {"cosphi", cosphi}, {"eta", eta}};
    });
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
    {"ohm", ohmLaw},
    {"power", powerLaw},
    {"powerR", resistiveLoadByCurrent},
    {"powerU", resistiveLoadByVoltage},
    {"formod", seriesResistorForVoltmeter},
    {"shunt", shuntForAmmeter},
    {"vd1", cableDrop},
    {"vd2", loadVoltage},
    {"vd3", dropOfSupply},
    {"batt", batteryLoad},
    {"battE", batteryTerminal},
    {"ik", batteryShortCircuit},
    {"cells", cellsInSeries},
    {"trU", transformerTurns},
    {"trI", transformerCurrents},
    {"trR", transformerVoltages},
    {"S", apparentPower},
    {"eff", peakValue},
    {"ZRL", seriesRL},
    {"ZRC", seriesRC},
    {"ZRLC", seriesRLC},
    {"Zcoil", coilWithLoss},
    {"URL", voltageTriangleRL},
    {"URC", voltageTriangleRC},
    {"URLC", voltageTriangleRLC},
    {"ULX", coilVoltage},
    {"UCX", capacitorVoltage},
    {"cosZ", powerFactorByImpedance},
    {"cosU", powerFactorByVoltage},
    {"cosP", powerFactorByPower},
    {"Pac", singlePhaseLoad},
    {"Qac", singlePhaseReactive},
    {"QX", reactivePower},
    {"QUI", reactivePowerByVoltage},
    {"tfR", threePhaseResistance},
    {"tfFY", threePhaseFault},
    {"tfFD1", threePhaseFault},
    {"tfFD2", threePhaseFault},
    {"kompQ", compensationPower},
    {"kompC", compensationCapacitor},
    {"enBes", energySaving},
    {"acSS", peakOfLowVoltage},
    {"acMid", peakValue},
    {"acForm", rectifiedMean},
    {"enEta", energyEfficiency},
    {"motNs", syncSpeed},
    {"motSlip", slip},
    {"motFr", rotorFrequency},
    {"motEta", motorPowerValues},
    {"motTab", motorPowerValues},
    {"motI3", threePhaseMotor},
    {"motI1", singlePhaseMotor},
    {"motM", torque},
    {"motStart", startCurrent},
    {"motYD", starDeltaStart},
    {"acT", frequency},
    {"acW", frequency},
    {"acInst", instantaneous},
    {"acVinkel", angleAtTime},
    {"instRe", earthResistance},
    {"instIa", tripCurrent},
    {"instZs", loopImpedance},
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

std::pair<double, double> motorEfficiencyRange(double p2) {
    const MotorBand& band = motorBand(p2);
    return {band.etaLow, band.etaHigh};
}

std::pair<double, double> motorPowerFactorRange(double p2) {
    const MotorBand& band = motorBand(p2);
    return {band.cosLow, band.cosHigh};
}

// The input is the output over an efficiency of the motor's size; half the time, where an
// efficiency of two decimals gives an input of three digits (11 kW at 0,88 takes 12,5 kW), one
// of those, so that the output worked back from them is the rating itself.
Values motorPowerValues() {
    const double p2 = randomPick(motorRatings());
    const MotorBand& band = motorBand(p2);
    std::vector<double> even;
    for (int hundredths = static_cast<int>(std::lround(band.etaLow * 100));
         hundredths <= static_cast<int>(std::lround(band.etaHigh * 100)); ++hundredths) {
        const double p1 = p2 * 100 / hundredths;
        if (std::abs(round3(p1) - p1) <= 1e-9 * p1)
            even.push_back(round3(p1));
    }
    if (!even.empty() && uniform(0, 1) < 0.5)
        return {{"P_2", p2}, {"P_1", randomPick(even)}};
    return {{"P_2", p2}, {"P_1", round3(p2 / uniform(band.etaLow, band.etaHigh))}};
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
