#include "reference/ip_access.h"

namespace fl {

namespace {

// What cannot reach a dangerous part, by level: 1 to 4 are the letters A to D and the
// protection of the first digits 1, 2, 3 and 4–6 alike.
const char* const kProbes[] = {
    "",
    "håndryggen (prøvekugle Ø 50 mm)",
    "en finger (prøvefinger Ø 12 mm)",
    "værktøj (prøvestav Ø 2,5 mm)",
    "en tråd (prøvetråd Ø 1 mm)",
};

// The level of a first digit: 0 gives none; 5 and 6 keep a wire out as 4 does; -1 for X.
int digitLevel(char digit) {
    if (digit < '0' || digit > '6')
        return -1;
    return digit >= '4' ? 4 : digit - '0';
}

const char* const kOnlyWhenBetter =
    " Bogstavet skrives kun, når det beskytter bedre end 1. ciffer (IEC 60529).";

} // namespace

std::string ipLetterRemark(const std::string& firstDigit, const std::string& letter) {
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D' || firstDigit.size() != 1)
        return "";
    const int level = letter[0] - 'A' + 1;
    const int digit = digitLevel(firstDigit[0]);
    if (digit < 0)
        return std::string("1. ciffer er ikke angivet (X), så det er bogstavet, der siger, hvor "
                           "godt personer er beskyttet: farlige dele kan ikke nås med ") +
               kProbes[level] + ".";
    if (digit == 0)
        return std::string("1. ciffer 0 beskytter ikke mod at nå farlige dele; bogstavet "
                           "siger, at farlige dele ikke kan nås med ") +
               kProbes[level] + ".";
    const std::string digitReach = std::string("farlige dele ikke kan nås med ") + kProbes[digit];
    if (level > digit)
        return "Giver mere end 1. ciffer " + firstDigit + ", som betyder, at " + digitReach +
               ": de kan heller ikke nås med " + kProbes[level] + ".";
    if (level == digit)
        return "Tilføjer intet: 1. ciffer " + firstDigit + " betyder allerede, at " + digitReach +
               "." + kOnlyWhenBetter;
    return "Tilføjer intet – det siger mindre end 1. ciffer " + firstDigit + ", som betyder, at " +
           digitReach + "." + kOnlyWhenBetter;
}

} // namespace fl
