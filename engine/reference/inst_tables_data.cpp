/*
 * Defines the constant tables behind the installation reference pages and the flash cards. The
 * tables refer to each other by plain string keys, such as a conductor's colour key or a section
 * key, and no code here checks that a key exists on the other side. Including the header matters
 * for more than the types: its extern declarations make these const objects visible to other
 * source files.
 */
#include "reference/inst_tables.h"

namespace fl {

// The code becomes part of a card id, so it must be unique; colourKey selects the swatch, while
// colourText is what the reader sees.
const std::vector<ConductorColour> conductorColours = {
    {"L1", "Fase 1", "brun", "brun"},
    {"L2", "Fase 2", "sort", "sort"},
    {"L3", "Fase 3", "grå", "grå"},
    {"N", "Nul (nulleder)", "blå", "lyseblå"},
    {"PE", "Beskyttelsesleder (jord)", "gy", "grøn-gul"},
    {"PEN", "Nul og beskyttelsesleder i én leder", "pen",
     "grøn-gul med lyseblå mærkning i enderne (eller lyseblå med grøn-gul mærkning i enderne)"},
};

// "blå" is the light blue of the neutral and "netblå" the darker blue of network wires, so they
// are not interchangeable. "gy" and "pen" are absent because colourSwatch draws them as stripes.
const std::map<std::string, std::string> colourHex = {
    {"brun", "#8b4513"},   {"sort", "#1d1d1d"}, {"grå", "#9e9e9e"},
    {"blå", "#4fa3e0"},    {"grøn", "#2e9d3a"}, {"gul", "#f2d21b"},
    {"orange", "#f08a24"}, {"hvid", "#f3f3f3"}, {"netblå", "#2f6fd6"},
};

// A colour does not identify a rating: "sort" stands for both 13 A and 35 A. Some words, such as
// "rød" and "kobber", have no entry in colourHex.
const std::vector<FuseColour> fuseColours = {
    {2, "rosa"}, {4, "brun"}, {6, "grøn"},  {10, "rød"},  {13, "sort"},   {16, "grå"},
    {20, "blå"}, {25, "gul"}, {35, "sort"}, {50, "hvid"}, {63, "kobber"},
};

// The last field repeats tripHigh as text and must follow it: C has 10 and "10".
const std::vector<TripCurve> mcbCurves = {
    {"B", 3, 5, "Boliger og kontorer: lys og stikkontakter, kabler uden store startstrømme.", "5"},
    {"C", 5, 10, "Belastninger med startstrøm: motorer, lysstofrør, mange LED-drivere, pumper.",
     "10"},
    {"D", 10, 20,
     "Meget store startstrømme: transformere, svejsemaskiner, store motorer – kræver lav "
     "sløjfeimpedans.",
     "20"},
};

const std::vector<IpDigit> ipFirstDigits = {
    {"0", "Ingen beskyttelse", ""},
    {"1", "Faste genstande over 50 mm", "fx en hånd – beskytter mod berøring med håndryggen"},
    {"2", "Faste genstande over 12,5 mm", "fx en finger"},
    {"3", "Faste genstande over 2,5 mm", "fx værktøj og tykke ledninger"},
    {"4", "Faste genstande over 1 mm", "fx tynde ledninger, tråd og små skruer"},
    {"5", "Støvbeskyttet", "lidt støv kan komme ind, men ikke nok til at skade"},
    {"6", "Støvtæt", "intet støv kommer ind"},
};

// These digits run to 9, the first digits only to 6.
const std::vector<IpDigit> ipSecondDigits = {
    {"0", "Ingen beskyttelse", ""},
    {"1", "Lodret faldende vanddråber", "fx kondensvand, der drypper"},
    {"2", "Vanddråber, når den hælder op til 15°", ""},
    {"3", "Regn – vandsprøjt op til 60° fra lodret", ""},
    {"4", "Vandstænk fra alle retninger", ""},
    {"5", "Vandstråler fra alle retninger", "fx fra en haveslange"},
    {"6", "Kraftige vandstråler", "fx spuling eller bølger"},
    {"7", "Kortvarig nedsænkning", "op til 1 m vand i 30 minutter"},
    {"8", "Vedvarende nedsænkning", "dybere end 1 m – som producenten angiver"},
    {"9", "Højtryks- og damprensning", "varmt vand under højt tryk tæt på"},
};

const std::map<std::string, std::string> ipLetters = {
    {"A", "Beskyttet mod berøring med håndryggen"},
    {"B", "Beskyttet mod berøring med en finger"},
    {"C", "Beskyttet mod berøring med værktøj"},
    {"D", "Beskyttet mod berøring med en tråd"},
    {"H", "Højspændingsmateriel"},
    {"M", "Vandprøvet, mens bevægelige dele kørte"},
    {"S", "Vandprøvet, mens bevægelige dele stod stille"},
    {"W", "Beregnet til bestemte vejrforhold"},
};

const std::vector<std::pair<std::string, std::string>> ipTypical = {
    {"IP20", "Indendørs i tørre rum – fx stikkontakter, afbrydere og tavler i en bolig"},
    {"IP44", "Udendørs i læ og i badeværelser (zone 1 og 2)"},
    {"IP54 / IP55", "Udendørs, værksteder, landbrug og fugtige rum"},
    {"IP65 / IP66", "Hvor der spules med vand, eller hvor der er meget støv"},
    {"IP67 / IP68", "Udstyr der kan komme under vand – fx i jorden eller ved bassiner"},
};

// T-568A and T-568B differ only in pins 1, 2, 3 and 6, where the green and orange pairs change
// places.
const std::vector<std::string> rj45T568A = {"hvid-grøn",   "grøn",   "hvid-orange", "netblå",
                                            "hvid-netblå", "orange", "hvid-brun",   "brun"};
const std::vector<std::string> rj45T568B = {"hvid-orange", "orange", "hvid-grøn", "netblå",
                                            "hvid-netblå", "grøn",   "hvid-brun", "brun"};

// A vector, because the order counts; each key needs a title in instSectionTitles.
const std::vector<std::string> instSections = {"farve", "ip", "sym", "plan", "sikring", "maal"};

const std::map<std::string, std::string> instSectionTitles = {
    {"farve", "Ledningsfarver"}, {"ip", "IP-koder"},       {"sym", "El-symboler"},
    {"plan", "Plantegning"},     {"sikring", "Sikringer"}, {"maal", "Måling"},
};

// Has "test" in addition to the section keys, since that deck has cards but no section.
const std::map<std::string, std::string> instCardDeckTitles = {
    {"farve", "Ledningsfarver"},      {"ip", "IP-koder"},       {"sym", "El-symboler"},
    {"plan", "Plantegning"},          {"sikring", "Sikringer"}, {"maal", "Måling"},
    {"test", "Test af installation"},
};

} // namespace fl
