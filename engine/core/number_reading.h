#pragma once

#include <string>

// Reading typed numbers: a comma or a point, blanks anywhere, an exponent ("2e3", or a power
// of ten as the program writes it, "2·10³", and as it is typed, "2*10^3", "2x10^-3") and an SI
// prefix (p n u µ μ m k M G). Other text is evaluated as calculator input.

namespace fl {

// The value of a typed field, prefix applied; NaN when the text is blank, unreadable or
// not finite. `empty` (when given) tells a blank field from an unreadable one.
double parseNumber(const std::string& text, bool* empty = nullptr);
// The typed text of a field whose value is in `unit` ("Ω", "F", "V", "Ω/km") without that unit
// where it is written after the value as the program prints it: "4,7 kΩ" gives "4,7 k",
// "100 µF" "100 µ", "100mH" "100m", "230 v" "230". "ohm" stands for Ω, and a capital K before
// the unit for k. A length in another length unit is given in the field's: "5 m" for mm is
// "5000" (m is the metre there, not milli), "30 cm" for m "0.3". Any other text is returned as
// it is, so a value in another unit stays unreadable.
std::string withoutUnit(const std::string& text, const std::string& unit);
// parseNumber of the text with its field's unit taken off (withoutUnit).
double parseNumberIn(const std::string& text, const std::string& unit, bool* empty = nullptr);
// Examples of a value in `unit` as it may be typed: "4,7k eller 4,7 kΩ", "100u eller 100 µF",
// "4,7 eller 4,7 Ω/km", "0,85" without a unit.
std::string writingExample(const std::string& unit);
// How to write a value in `unit`, as a sentence for a refusal: "Skriv et tal, evt. med præfiks
// og enhed, fx 4,7k eller 4,7 kΩ."
std::string howToWrite(const std::string& unit);
// True when the text reads as a number or a calculation but its value is too large for the
// program ("1e400", four hundred digits, "1e200*1e200"); parseNumber gives NaN for it.
bool numberTooLarge(const std::string& text);
// True when the text reads as a number or a calculation other than 0 that is too close to 0 for
// the program ("1e-400", "1e-200*1e-200"); parseNumber gives NaN for it, not 0.
bool numberTooSmall(const std::string& text);
// True when the text, blanks ignored, begins with a number (sign, digits with one "," or
// ".", exponent or power of ten); `value` gets the number and `suffix` the rest, blanks
// removed ("229,9 V" gives 229.9 and "V", "4,52·10³ kW" 4520 and "kW"). Both outputs are left
// alone on false.
bool scanLeadingNumber(const std::string& text, double& value, std::string& suffix);
// True when the whole text, blanks ignored, is a number with an optional SI prefix;
// `value` gets the number without the prefix factor. Both outputs are left alone on false.
bool scanNumber(const std::string& text, double& value, std::string& prefix);
// Optional sign, digits with at most one "." or ",", nothing else (ends trimmed).
bool isPlainNumber(const std::string& text);

} // namespace fl
