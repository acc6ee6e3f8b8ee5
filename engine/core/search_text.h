#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fl {

// Text as the search fields compare it: markup and entities dropped, case folded, subscript
// marks left out ("Z_s", "Z<sub>s</sub>" and "Zs" all give "zs"), subscript and superscript
// digits made plain ("U₀" gives "u0"), Greek letters spelled out ("cos φ" gives "cos phi"),
// hyphens and dashes left out ("IP-kode" gives "ipkode"), ä and ö read as æ and ø, and runs of
// blanks made one, trimmed at both ends.
std::string searchForm(std::string_view text);

// The same as code points, for matching many needles against one text: whether any of the
// needles occurs in the haystack, in one pass over it.
std::u32string searchCodes(std::string_view text);
bool searchCodesContainAny(const std::u32string& haystack,
                           const std::vector<std::u32string>& needles);

// Whether the needle occurs in the haystack, both in search form. Each æ, ø and å of the
// haystack also matches the spellings a keyboard without them gives: "ae"; "oe" or "o"; "aa"
// or "a". An empty needle occurs nowhere.
bool searchFormContains(std::string_view haystack, std::string_view needle);

// Whether the needle spells the whole haystack, with the same spellings of æ, ø and å.
bool searchFormEquals(std::string_view haystack, std::string_view needle);

// How closely a needle found in a text stands for one of its words: as a whole word ("pe" in
// "fase nul pe", also bent as Danish bends it: "ohm" in "Ohms lov"), at a word's start ("stik" in
// "stikkontakt"), or inside a longer word ("pe" in "impedans"). A search lists what the student
// named before what merely contains it.
enum class WordFit { None, Inside, WordStart, Whole };

// The closest fit of any of the needles anywhere in the haystack, spelled as
// searchCodesContainAny matches them.
WordFit searchCodesFit(const std::u32string& haystack, const std::vector<std::u32string>& needles);

} // namespace fl
