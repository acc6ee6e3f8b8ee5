#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Byte-wise text helpers. Only ASCII bytes are ever tested or changed, so the multi-byte
// UTF-8 sequences of "Ω", "µ", "æ" pass through untouched.

namespace fl {

std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string joinParts(const std::vector<std::string>& parts);
// k separators give k + 1 pieces, empty pieces included.
std::vector<std::string> split(std::string_view text, char separator);
// Drops leading and trailing bytes 0x20 and below.
std::string trim(std::string_view text);
// A-Z to a-z only.
std::string lower(std::string_view text);
// A name as it reads inside a sentence: its first letter in lower case (Æ, Ø and Å too) when a
// small letter follows it, everything else as written ("Spænding over L (eller C)" gives
// "spænding over L (eller C)"; "EMK pr. celle", "RCD'ens …" and "L/C/R" stay).
std::string inSentence(std::string_view name);
// Left to right, without rescanning inserted text; an empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
bool startsWith(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view part);
// "1 formel", "7 formler": the count with the noun in the form it takes.
std::string countText(std::size_t n, std::string_view one, std::string_view many);

// "&" and "<" only: fit for element content, not for attribute values.
std::string htmlEscape(std::string_view text);
// The same written behind out, without a copy of text of its own: text may be megabytes.
void appendHtmlEscaped(std::string& out, std::string_view text);
// "&", "<", ">", '"' and "'": fit for attribute values in either quotes, and for content.
std::string htmlAttrEscape(std::string_view text);
// Removes every " = ?" that figures put behind quantities not yet known.
std::string dropUnknowns(std::string_view text);

// Local date "D.M.YYYY" and local stamp "YYYY-MM-DD HH.MM", now or at a given time.
std::string todayText();
std::string todayText(std::time_t when);
std::string nowStampText();
std::string nowStampText(std::time_t when);

// +0.0 for magnitudes below 1e-12, so numerical noise shows neither as a tiny number
// nor as a negative zero.
double snapZero(double x);

} // namespace fl
