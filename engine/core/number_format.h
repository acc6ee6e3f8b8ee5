#pragma once

#include <map>
#include <string>

namespace fl {

// SI prefixes as typed and as shown. Keys compare as bytes: "m" is milli, "M" mega; "u",
// "µ" (U+00B5) and "μ" (U+03BC) all mean micro. Built before main, read-only.
const std::map<std::string, double>& siPrefixFactor();
const std::map<std::string, int>& siPrefixExponent();
// Power of ten (multiple of 3, -12 to 9, not 0) to the prefix shown; micro is "µ" (U+00B5).
const std::map<int, std::string>& siPrefixForExponent();

// Display text by the settings record: decimal comma, "−" for negatives, rounding "p5"
// (sig significant digits) or "d2" (two decimals from 1 to 10⁷; only when sig is 5),
// "·10" with a superscript exponent that is a multiple of 3 below 0.001 and from 10⁷ up,
// "?" for NaN or infinity. Only 0 reads as 0: a tiny value keeps its power of ten ("47·10⁻¹⁵"),
// so a remainder to be shown as 0 is made 0 where it is computed.
std::string fmtNum(double x, int sig = 5);
// The number fmtNum(x) shows, read back (NaN for "?"): what a verdict written beside the shown
// number must judge, so that "0,9" is never called "under 0,9".
double shownNumber(double x);
// fmtNum(x), with more significant digits (up to 10) where the shown number would otherwise
// stand on the other side of bound than x does, or on it: "2,9999996" beside a limit of 3.
std::string fmtAgainst(double x, double bound);
// fmtNum(x) followed by " " and the unit; "°" follows without a blank, an empty unit adds
// nothing. Not escaped for HTML.
std::string fmtValUnit(double x, const std::string& unit);

// x rounded as a person rounds it: the decimal the double stands for (its shortest text, cut
// to the 15 digits a double holds) rounded half up, away from zero, to `digits` significant
// digits (at least one): 0,125 → 0,13, 164,475 → 164,48, −2,5 → −3. Every formatter below and
// fmtNum round this way; checks that compare with a rounded number use it too.
double roundSignificant(double x, int digits);
// The same decimal cut after `digits` significant digits: 0,29 → 0,2.
double truncateSignificant(double x, int digits);

// Plain formatters for finite values: point, hyphen minus, never an exponent.
std::string fmtSig(double x, int digits);        // at most `digits` significant digits
std::string fmtShortest(double x);               // shortest text that reads back as x
std::string fmtPositional(double x, int digits); // `digits` digits, trailing 0s cut
// fmtSig(x, 10) with the decimal comma when the setting is on; keeps the hyphen.
std::string fmtPrecise(double x);

// A fixed text's decimal numbers ("kobber 0,0175", "cos φ = 0,9") in the decimal sign the
// settings ask for: a comma between two digits becomes a point when the comma is off. Lists
// are written with a blank after the comma ("13, 15"), so they stay.
std::string withDecimalSign(std::string text);

// "-" and the digits 0-9 as superscript characters; other bytes unchanged.
std::string superscript(const std::string& text);

// "formelsamlingen s. 42" for a page text that begins with a digit, else the page text without
// a leading "– " ("standardformel").
std::string pageRef(const std::string& page, const std::string& book);

} // namespace fl
