#pragma once

#include <random>
#include <vector>

#include "core/number_format.h" // roundSignificant, shared with the catalogue

// The program's one random source and the draws and roundings built on it.
namespace fl {

// Seeded once from std::random_device on the first call; tests may reseed it.
std::mt19937& rng();

// A number from a (included) to b (excluded), with 53 random bits.
double uniform(double a, double b);

// One element, each equally likely; throws std::invalid_argument for an empty list.
const double& randomPick(const std::vector<double>& values);

// The twelve E12 base values 10 … 82.
const std::vector<double>& e12Base();

// An E12 value from lo to hi, both included; lo when the range holds none.
double randomStandardValue(double lo, double hi);

// A rotor speed in o/min: a synchronous speed less 2–7 % slip, a multiple of 5.
double randomMotorSpeed();

// Rounded half up to three significant digits, as shown; 0, NaN and infinities come back unchanged.
double round3(double x);

// Rounded to n decimals.
double roundTo(double x, unsigned n);

// Whether a given value is written in full under either rounding a user can choose: five
// significant digits, and two decimals from 1 on (three significant digits below 1). A value
// that one of them would cut (5,823 shown as 5,82) makes the working printed beside it false.
bool writtenInFull(double x);

} // namespace fl
