/*
 * Checks the glossary catalogue against a table of its short columns, and against counts, wording,
 * markup and lock rules. Table and catalogue are walked in step, so the order of the rows counts
 * as well as their content. Other tests go over the same catalogue from different sides: runs of
 * topic and section, texts quoted in full, links looked up among search entries and formulas, and
 * the terms that close when an area is locked. The markup check rests on a small scanner, which
 * has a test of its own. Adding an entry means changing several places together: its table row,
 * the run counts and the totals.
 */
#include "reference/ordliste.h"

#include "../catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/search_index.h"
#include "core/case_fold.h"
#include "core/text_util.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// One expected catalogue row without its explanation and formula, which other tests cover. It is a
// plain aggregate, so the links are written in their final form: under Vekselstrøm that is
// "kredsac", as for Spole, because the rewriting done by the OrdlisteEntry constructor doesn't run
// here.
struct Row {
    const char *topic, *section, *term, *symbol, *unit, *figure;
    // Compared as a whole vector, so the same ids in another order fail.
    std::vector<std::string> related;
};

// The short columns of every row, as tabled.
const Row rows[] = {
    {"Grundbegreber", "Størrelser og enheder", "Spænding", "U", "V", "V", {"ohm", "kreds"}},
    {"Grundbegreber", "Størrelser og enheder", "Strøm", "I", "A", "A", {"ohm", "kreds"}},
    {"Grundbegreber", "Størrelser og enheder", "Modstand", "R", "Ω", "R", {"ohm", "res", "farve"}},
    {"Grundbegreber", "Størrelser og enheder", "Ohms lov", "", "", "", {"ohm"}},
    {"Grundbegreber",
     "Størrelser og enheder",
     "Effekt",
     "P",
     "W",
     "",
     {"power", "powerR", "powerU"}},
    {"Grundbegreber",
     "Størrelser og enheder",
     "Energi",
     "E",
     "kWh eller J",
     "",
     {"enE", "enJ", "energi"}},
    {"Grundbegreber", "Størrelser og enheder", "Ladning", "Q", "C", "", {"enE"}},
    {"Grundbegreber", "Størrelser og enheder", "Konduktans", "G", "S", "", {"par2", "res"}},
    {"Grundbegreber", "Størrelser og enheder", "Potentiale", "φ / V", "V", "", {"kreds"}},
    {"Grundbegreber", "Størrelser og enheder", "Præfikser", "", "", "", {"enheder"}},
    {"Grundbegreber", "Størrelser og enheder", "Virkningsgrad", "η", "", "", {"enEta", "motEta"}},
    {"Grundbegreber", "Kredsløbet", "Kredsløb", "", "", "", {"kreds"}},
    // Plus and minus belong to a direct-current source: the cell, not the "~" of an AC one.
    {"Grundbegreber", "Kredsløbet", "Kilde og belastning", "", "", "dc", {"kreds"}},
    {"Grundbegreber", "Kredsløbet", "Leder og isolator", "", "", "", {"wire", "install"}},
    {"Grundbegreber",
     "Kredsløbet",
     "Jævnstrøm og vekselstrøm",
     "DC / AC",
     "",
     "sine",
     {"kreds", "acdemo"}},
    {"Grundbegreber", "Kredsløbet", "Kortslutning", "", "", "", {"ik"}},
    {"Grundbegreber",
     "Kredsløbet",
     "Effekttab",
     "P<sub>tab</sub>",
     "W",
     "",
     {"powerR", "motTab", "kabel"}},
    {"Jævnstrøm", "Forbindelser", "Serieforbindelse", "", "", "series", {"res", "kreds"}},
    {"Jævnstrøm", "Forbindelser", "Parallelforbindelse", "", "", "par2", {"par2", "res"}},
    {"Jævnstrøm", "Forbindelser", "Blandet forbindelse", "", "", "", {"kreds", "res"}},
    {"Jævnstrøm", "Forbindelser", "Kirchhoffs 1. lov", "", "", "par2", {"kreds"}},
    {"Jævnstrøm", "Forbindelser", "Kirchhoffs 2. lov", "", "", "series", {"kreds"}},
    {"Jævnstrøm", "Forbindelser", "Knudepunkt", "", "", "", {"kreds"}},
    {"Jævnstrøm", "Forbindelser", "Spændingsdeler", "", "", "series2", {"kreds"}},
    {"Jævnstrøm", "Ledninger", "Resistivitet", "ρ", "Ω·mm²/m", "", {"wire"}},
    {"Jævnstrøm", "Ledninger", "Tværsnit", "q", "mm²", "", {"qd", "kabel"}},
    {"Jævnstrøm",
     "Ledninger",
     "Ledningsmodstand",
     "R<sub>L</sub>",
     "Ω",
     "",
     {"wire", "vd1", "kabel"}},
    {"Jævnstrøm",
     "Ledninger",
     "Spændingsfald",
     "ΔU",
     "V eller %",
     "",
     {"vd1", "vd2", "vd3", "kabel"}},
    {"Jævnstrøm", "Batterier", "Elektromotorisk kraft (EMK)", "E", "V", "dc", {"batt", "battE"}},
    {"Jævnstrøm", "Batterier", "Indre modstand", "R<sub>I</sub>", "Ω", "", {"batt"}},
    {"Jævnstrøm", "Batterier", "Klemmespænding", "U<sub>y</sub>", "V", "dc", {"battE", "batt"}},
    {"Jævnstrøm", "Batterier", "Kortslutningsstrøm", "I<sub>k</sub>", "A", "", {"ik"}},
    {"Jævnstrøm", "Batterier", "Celler i serie", "", "", "", {"cells"}},
    {"Jævnstrøm", "Måling", "Voltmeter og amperemeter", "", "", "A", {"kreds", "formod", "shunt"}},
    {"Jævnstrøm", "Måling", "Måleområde", "", "", "V", {"formod", "shunt"}},
    {"Jævnstrøm", "Måling", "Formodstand", "R<sub>F</sub>", "Ω", "V", {"formod"}},
    {"Jævnstrøm", "Måling", "Shunt", "R<sub>shunt</sub>", "Ω", "A", {"shunt"}},
    {"Vekselstrøm", "Sinuskurven", "Vekselspænding (AC)", "", "", "sine", {"eff", "acdemo"}},
    {"Vekselstrøm", "Sinuskurven", "Frekvens", "f", "Hz", "", {"acdemo", "acT"}},
    {"Vekselstrøm", "Sinuskurven", "Periode", "T", "s", "", {"acT"}},
    {"Vekselstrøm", "Sinuskurven", "Vinkelfrekvens", "ω", "rad/s", "", {"acW"}},
    {"Vekselstrøm", "Sinuskurven", "Effektværdi", "U<sub>eff</sub>", "V", "sine", {"eff"}},
    {"Vekselstrøm", "Sinuskurven", "Maksimalværdi (peak)", "U<sub>max</sub>", "V", "sine", {"eff"}},
    {"Vekselstrøm", "Sinuskurven", "Spids-spids-værdi", "U<sub>ss</sub>", "V", "", {"acSS"}},
    {"Vekselstrøm", "Sinuskurven", "Middelværdi", "U<sub>mid</sub>", "V", "", {"acMid", "acForm"}},
    {"Vekselstrøm", "Sinuskurven", "Øjebliksværdi", "u", "V", "sine", {"acInst", "acVinkel"}},
    {"Vekselstrøm", "Sinuskurven", "Fase", "", "", "phasor", {"phi", "acdemo", "trefase"}},
    {"Vekselstrøm", "Komponenter", "Ohmsk modstand i vekselstrøm", "R", "Ω", "R", {"ohm", "cosZ"}},
    {"Vekselstrøm", "Komponenter", "Spole", "L", "H (henry)", "L", {"XL", "Zcoil", "kredsac"}},
    {"Vekselstrøm", "Komponenter", "Selvinduktion", "", "", "L", {"XL"}},
    {"Vekselstrøm", "Komponenter", "Induktiv reaktans", "X<sub>L</sub>", "Ω", "", {"XL", "ULX"}},
    {"Vekselstrøm",
     "Komponenter",
     "Spolens egen modstand",
     "R<sub>L</sub>",
     "Ω",
     "L",
     {"Zcoil", "kredsac"}},
    {"Vekselstrøm", "Komponenter", "Kondensator", "C", "F (farad)", "C", {"XC", "komp"}},
    {"Vekselstrøm", "Komponenter", "Kapacitiv reaktans", "X<sub>C</sub>", "Ω", "", {"XC", "UCX"}},
    {"Vekselstrøm", "Komponenter", "Reaktans", "X", "Ω", "ztri", {"ZRLC"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Impedans",
     "Z",
     "Ω",
     "ztri",
     {"ZRLC", "ZRL", "ZRC", "ac"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Faseforskydning",
     "φ",
     "°",
     "phasor",
     {"phi", "cosZ", "acdemo"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Seriekredsløb (vekselstrøm)",
     "",
     "",
     "acseries",
     {"ac", "URLC", "kredsac"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Parallelkredsløb (vekselstrøm)",
     "",
     "",
     "acpar",
     {"pRLC", "pcos", "kredsac"}},
    {"Vekselstrøm", "Serie og parallel", "Blandet vekselstrømskreds", "", "", "", {"kredsac"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Aktiv og reaktiv strøm",
     "I<sub>v</sub>, I<sub>r</sub>",
     "A",
     "",
     {"pcos", "pRL", "kredsac"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Spændingstrekant",
     "",
     "",
     "utri", // the triangle of U_R, U_X and U, not the one of R, X and Z
     {"URL", "URC", "URLC", "cosU"}},
    {"Vekselstrøm", "Serie og parallel", "Strømtrekant", "", "", "itri", {"pRLC", "pcos"}},
    {"Vekselstrøm", "Serie og parallel", "Vektordiagram", "", "", "", {"kredsac", "vec", "acdemo"}},
    {"Vekselstrøm",
     "Serie og parallel",
     "Resonans",
     "f<sub>0</sub>",
     "Hz",
     "",
     {"reson", "acdemo"}},
    {"Vekselstrøm", "Serie og parallel", "Komplekse tal", "z∠φ", "", "", {"kredsac"}},
    {"Vekselstrøm", "Effekt og cos φ", "Effektfaktor", "cos φ", "", "", {"cosP", "cosZ", "komp"}},
    {"Vekselstrøm", "Effekt og cos φ", "Aktiv effekt", "P", "W", "ptri", {"Pac", "tfP"}},
    {"Vekselstrøm", "Effekt og cos φ", "Reaktiv effekt", "Q", "VAr", "ptri", {"Qac", "QX", "QUI"}},
    {"Vekselstrøm",
     "Effekt og cos φ",
     "Tilsyneladende effekt",
     "S",
     "VA",
     "ptri",
     {"SPQ", "S", "tfS"}},
    {"Vekselstrøm", "Effekt og cos φ", "Effekttrekant", "", "", "ptri", {"SPQ"}},
    {"Vekselstrøm", "Effekt og cos φ", "tan φ", "tan φ", "", "ptri", {"kompQ", "phi"}},
    {"Vekselstrøm",
     "Effekt og cos φ",
     "Kompensering",
     "Q<sub>C</sub>",
     "VAr",
     "ptri",
     {"komp", "kompQ", "kompC"}},
    {"Vekselstrøm", "Effekt og cos φ", "Overkompensering", "", "", "", {"komp"}},
    {"Vekselstrøm", "Transformer", "Transformer", "", "", "trafo", {"trafo", "trU", "trI"}},
    {"Vekselstrøm", "Transformer", "Primær- og sekundærside", "P / S", "", "trafo", {"trafo"}},
    {"Vekselstrøm", "Transformer", "Omsætningsforhold", "n", "", "", {"trafo", "trR"}},
    {"Vekselstrøm", "Transformer", "Vindinger pr. volt", "N/V", "", "", {"trafo"}},
    {"Vekselstrøm", "Transformer", "Mærkeeffekt", "S", "VA", "", {"S", "trafo"}},
    {"Vekselstrøm", "Transformer", "Tab i transformeren", "", "", "", {"enEta", "trafo"}},
    {"Vekselstrøm", "Motorer", "Asynkronmotor", "", "", "", {"motor", "motNs"}},
    {"Vekselstrøm", "Motorer", "Stator og rotor", "", "", "", {"motor"}},
    {"Vekselstrøm", "Motorer", "Drejefelt", "", "", "", {"motNs", "motor"}},
    {"Vekselstrøm", "Motorer", "Mærkeplade", "", "", "", {"motor", "motI3", "motI1"}},
    {"Vekselstrøm", "Motorer", "Synkront omdrejningstal", "n<sub>s</sub>", "o/min", "", {"motNs"}},
    {"Vekselstrøm", "Motorer", "Polpar", "p", "", "", {"motNs"}},
    {"Vekselstrøm", "Motorer", "Slip", "s", "%", "", {"motSlip", "motor"}},
    {"Vekselstrøm", "Motorer", "Rotorfrekvens", "f<sub>r</sub>", "Hz", "", {"motFr"}},
    {"Vekselstrøm", "Motorer", "Akseleffekt", "P₂", "W", "", {"motEta", "motTab"}},
    {"Vekselstrøm", "Motorer", "Tab i motoren", "P<sub>tab</sub>", "W", "", {"motTab", "motEta"}},
    {"Vekselstrøm", "Motorer", "Moment", "M", "Nm", "", {"motM"}},
    {"Vekselstrøm", "Motorer", "Startstrøm", "I<sub>start</sub>", "A", "", {"motStart"}},
    {"Vekselstrøm", "Motorer", "Stjerne-trekant-start", "Y/Δ", "", "star", {"motYD", "motor"}},
    {"Vekselstrøm", "Motorer", "Frekvensomformer", "", "", "", {"motNs", "motor"}},
    {"Trefaset", "Systemet", "Trefaset system", "", "", "star", {"trefase", "tfUY"}},
    {"Trefaset", "Systemet", "Netspænding", "U<sub>N</sub>", "V", "", {"tfUY"}},
    {"Trefaset", "Systemet", "Fasespænding", "U<sub>F</sub>", "V", "", {"tfUY"}},
    {"Trefaset",
     "Systemet",
     "Netstrøm og fasestrøm",
     "I<sub>N</sub>, I<sub>F</sub>",
     "A",
     "",
     {"tfID"}},
    {"Trefaset", "Systemet", "Nulleder", "N", "", "", {"install", "trefase"}},
    {"Trefaset", "Systemet", "Stjernepunkt", "", "", "star", {"trefase"}},
    {"Trefaset", "Stjerne og trekant", "Stjerne (Y)", "", "", "star", {"trefase", "tfUY", "tfPf"}},
    {"Trefaset",
     "Stjerne og trekant",
     "Trekant (Δ)",
     "",
     "",
     "delta",
     {"trefase", "tfID", "tfPDY"}},
    {"Trefaset",
     "Stjerne og trekant",
     "Omkobling mellem stjerne og trekant",
     "",
     "",
     "delta",
     {"tfPDY", "tfIDY", "trefase"}},
    {"Trefaset", "Stjerne og trekant", "Symmetrisk belastning", "", "", "", {"tfP", "tfPf"}},
    {"Trefaset",
     "Stjerne og trekant",
     "Usymmetrisk belastning",
     "",
     "",
     "",
     {"trefase", "install"}},
    {"Trefaset",
     "Effekt og fejl",
     "Trefaset effekt",
     "P, Q, S",
     "W, VAr, VA",
     "ptri",
     {"tfP", "tfQ", "tfS"}},
    {"Trefaset", "Effekt og fejl", "Fejl i stjerne", "", "", "starfejl", {"tfFY", "tfHalf"}},
    {"Trefaset",
     "Effekt og fejl",
     "Fejl i trekant",
     "",
     "",
     "deltafejl",
     {"tfFD1", "tfFD2", "tf23"}},
    {"Energi og pris", "Energi", "Kilowatt-time", "kWh", "", "", {"enE", "energi"}},
    {"Energi og pris", "Energi", "Joule", "J", "", "", {"enJ", "enheder"}},
    {"Energi og pris", "Energi", "Effekt eller energi?", "", "", "", {"enE", "energi"}},
    {"Energi og pris", "Energi", "Forbrug over en periode", "", "", "", {"enAar", "energi"}},
    {"Energi og pris", "Økonomi", "Elpris", "", "kr/kWh", "", {"enPris", "energi"}},
    {"Energi og pris", "Økonomi", "Besparelse", "", "kr", "", {"enBes", "energi"}},
    {"Energi og pris", "Økonomi", "Tilbagebetalingstid", "", "år", "", {"enTilb", "energi"}},
    {"Energi og pris", "Økonomi", "Standby-forbrug", "", "W", "", {"enAar", "energi"}},
    {"Installation", "Test af installation", "Verifikation", "", "", "", {"insttest"}},
    {"Installation", "Test af installation", "Installationstester", "", "", "", {"insttest"}},
    {"Installation",
     "Test af installation",
     "Blæksprutte (kortslutningssæt)",
     "",
     "",
     "",
     {"insttest"}},
    {"Installation", "Test af installation", "Spændingsløs tilstand", "", "", "", {"insttest"}},
    {"Installation",
     "Test af installation",
     "Beskyttelsesleder-kontinuitet",
     "R<sub>PE</sub>",
     "Ω",
     "",
     {"insttest", "wire"}},
    {"Installation",
     "Test af installation",
     "Isolationsmodstand",
     "R<sub>iso</sub>",
     "MΩ",
     "",
     {"insttest"}},
    {"Installation",
     "Test af installation",
     "Testspænding",
     "U<sub>iso</sub>",
     "V",
     "",
     {"insttest"}},
    {"Installation", "Test af installation", "SELV, PELV og FELV", "", "", "", {"insttest"}},
    {"Installation", "Test af installation", "Polaritet", "", "", "", {"insttest"}},
    {"Installation",
     "Test af installation",
     "Fejlstrømsafbryder (RCD)",
     "",
     "",
     "",
     {"insttest", "instRe"}},
    {"Installation",
     "Test af installation",
     "Mærkeudløserstrøm",
     "IΔn",
     "mA",
     "",
     {"instRe", "insttest"}},
    {"Installation", "Test af installation", "RCD-typer (AC, A, B)", "", "", "", {"insttest"}},
    {"Installation",
     "Test af installation",
     "Berøringsspænding",
     "U<sub>L</sub>",
     "V",
     "",
     {"instRe"}},
    {"Installation",
     "Test af installation",
     "Overgangsmodstand til jord",
     "R<sub>e</sub>",
     "Ω",
     "",
     {"instRe", "insttest"}},
    {"Installation",
     "Test af installation",
     "Jordelektrode og hjælpeelektroder",
     "",
     "",
     "",
     {"insttest"}},
    {"Installation",
     "Test af installation",
     "Jordsløjfeimpedans",
     "Z<sub>s</sub>",
     "Ω",
     "",
     {"insttest"}},
    {"Installation", "Test af installation", "TN- og TT-system", "", "", "", {"insttest"}},
    {"Installation", "Test af installation", "Fasefølge", "", "", "", {"insttest", "trefase"}},
    {"Installation", "Test af installation", "Udsatte ledende dele", "", "", "", {"insttest"}},
    {"Installation", "Test af installation", "Fremmede ledende dele", "", "", "", {"insttest"}},
    {"Installation",
     "Test af installation",
     "Potentialudligning",
     "",
     "",
     "",
     {"insttest", "install"}},
    {"Installation",
     "Test af installation",
     "Spændingsfald (test)",
     "ΔU%",
     "%",
     "",
     {"insttest", "vd3", "kabel"}},
    {"Installation", "Test af installation", "Rapport", "", "", "", {"insttest"}},
    {"Installation", "Sikringer", "Automatsikring", "MCB", "", "", {"instIa", "install"}},
    {"Installation", "Sikringer", "Karakteristik B, C og D", "", "", "", {"instZs", "instIa"}},
    {"Installation", "Sikringer", "Smeltesikring", "", "", "", {"install"}},
    {"Installation", "Sikringer", "Udløsestrøm", "I<sub>a</sub>", "A", "", {"instIa", "instZs"}},
    {"Installation", "Sikringer", "Brydeevne", "I<sub>cn</sub>", "kA", "", {"install"}},
    {"Installation", "Sikringer", "Selektivitet", "", "", "", {"install"}},
    {"Installation", "Måling", "Multimeter", "", "", "", {"install"}},
    {"Installation", "Måling", "Tangamperemeter", "", "A", "", {"install"}},
    {"Installation", "Måling", "Målekategori (CAT)", "CAT II–IV", "", "", {"install"}},
    {"Installation", "Måling", "Spændingstester", "", "", "", {"install", "insttest"}},
    {"Matematik", "Trekanter", "Retvinklet trekant", "", "", "ztri", {"tri", "pyth"}},
    {"Matematik", "Trekanter", "Pythagoras", "", "", "ztri", {"pyth", "tri"}},
    {"Matematik",
     "Trekanter",
     "Sinus, cosinus og tangens",
     "sin, cos, tan",
     "",
     "ztri",
     {"sinV", "cosV", "tanV", "tri"}},
    {"Matematik", "Trekanter", "Vinkelsum", "", "", "", {"polyS", "tri"}},
    {"Matematik", "Trekanter", "Grader og radianer", "°, rad", "", "", {"enheder", "acW"}},
    {"Matematik", "Vektorer og figurer", "Vektor", "", "", "", {"vec", "vecL"}},
    {"Matematik", "Vektorer og figurer", "Komposant", "", "", "", {"vecX", "vecY", "vec"}},
    {"Matematik",
     "Vektorer og figurer",
     "Areal og omkreds",
     "A, O",
     "m², m",
     "",
     {"rect", "triA", "trap"}},
    {"Matematik", "Vektorer og figurer", "Cirkel", "r, d", "", "", {"circO", "circA", "qd"}},
    {"Matematik", "Regning", "Omskrivning af formler", "", "", "", {"ohm", "ZRL"}},
    {"Matematik", "Regning", "Kvadratrod", "√", "", "", {"pyth", "calc"}},
    {"Matematik", "Regning", "Procent", "%", "", "", {"vd3", "motSlip"}},
    {"Matematik", "Regning", "Tierpotenser", "10ⁿ", "", "", {"enheder", "calc"}},
    {"Matematik", "Regning", "Afrunding og betydende cifre", "", "", "", {"calc"}},
};

// Length in characters rather than bytes, for UTF-8 text. A character has one lead byte and up to
// three continuation bytes, and the latter have the bit pattern 10xxxxxx. "Strøm" is six bytes
// long but gives 5, because the second byte of ø, 0xB8, masks to 0x80 and isn't counted. An empty
// string gives 0, and malformed input isn't detected.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Checks one HTML fragment: only the given tags, each closed and not nested in itself, no bare
// "<", ">" or "&", and "&nbsp;" only inside the formula separator. Returns "" or the fault.
std::string scanHtml(const std::string& text, const std::set<std::string>& tags, bool formula) {
    // Matched together with its outer spaces, 16 bytes in all as the dot takes two. An &nbsp; in
    // any other setting therefore falls through to the bare & case.
    static const std::string sep = " &nbsp;·&nbsp; ";
    // Used as a stack of open tags, though it never holds more than one, because an opening tag is
    // refused while another is open.
    std::vector<std::string> open;
    // Each branch that goes on moves i itself: past the separator, past the end of a tag, or by
    // one byte of plain text. Going byte by byte works for UTF-8, since the bytes of a longer
    // character are all 0x80 or above and can't be taken for a bracket or an &.
    for (size_t i = 0; i < text.size();) {
        // Has to come first. The separator begins with a space, which the plain-text step would
        // pass over, and the & after it would then be reported as bare.
        if (formula && text.compare(i, sep.size(), sep) == 0) {
            i += sep.size();
            continue;
        }
        const char c = text[i];
        // No entity is accepted outside the separator, so even a correctly written &amp; is a
        // fault here.
        if (c == '&')
            return "bare & at " + std::to_string(i);
        if (c == '>')
            return "bare > at " + std::to_string(i);
        if (c != '<') {
            ++i;
            continue;
        }
        // The bracket that ends a tag is passed over together with the tag, so the earlier test
        // for > meets only those without an opening bracket before them. In "a < b" no end is
        // found, and the text is reported as unclosed.
        const size_t end = text.find('>', i);
        if (end == std::string::npos)
            return "unclosed < at " + std::to_string(i);
        // The whole text between the brackets is taken as the name, so a sub tag with an attribute
        // or in capitals fails the lookup in the set. For a closing sub tag it is "/sub", which is
        // noted as closing and then cut to "sub".
        std::string tag = text.substr(i + 1, end - i - 1);
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        if (!tags.count(tag))
            return "tag <" + tag + "> not allowed";
        if (closing) {
            // The test for empty comes first because back() needs an element. A closing sup after
            // an opening sub counts as stray too.
            if (open.empty() || open.back() != tag)
                return "stray </" + tag + ">";
            open.pop_back();
        } else {
            // Nothing may nest, not even a sup inside a sub when the set allows both.
            if (!open.empty())
                return "nested <" + tag + ">";
            open.push_back(tag);
        }
        i = end + 1;
    }
    // A tag still open at the end of the text is a fault as well; without this, "U" with an opened
    // sub and a "1" would pass.
    return open.empty() ? "" : "unclosed <" + open.back() + ">";
}

// Compares position by position, so an entry that is inserted, moved or dropped puts the rows
// after it out of step. The trace names the expected term, and the first one reported shows where
// the difference begins.
TEST(Ordliste, EveryRowAsTabled) {
    const auto& cat = fl::ordlisteCatalogue();
    // Two calls must return the same object. Other tests keep pointers to entries after the loop
    // that found them, and those hold only while the catalogue isn't built anew.
    EXPECT_EQ(&cat, &fl::ordlisteCatalogue());
    // Has to be fatal: the loop indexes the table by the catalogue's length, and a longer
    // catalogue would read past the end of the table.
    ASSERT_EQ(cat.size(), std::size(rows));
    for (size_t i = 0; i < cat.size(); ++i) {
        const auto& e = cat[i];
        const auto& r = rows[i];
        SCOPED_TRACE(r.term);
        EXPECT_EQ(e.topic, r.topic);
        EXPECT_EQ(e.section, r.section);
        EXPECT_EQ(e.term, r.term);
        EXPECT_EQ(e.symbol, r.symbol);
        EXPECT_EQ(e.unit, r.unit);
        EXPECT_EQ(e.figure, r.figure);
        EXPECT_EQ(e.related, r.related);
    }
    // Names the first and the last entry outright, so if table and catalogue are reordered
    // together, a moved end still fails here.
    EXPECT_EQ(cat.front().term, "Spænding");
    EXPECT_EQ(cat.back().term, "Afrunding og betydende cifre");
}

// Folds the catalogue into runs of neighbouring entries with the same topic and section. A section
// split in two would give two runs with smaller counts, so the comparison covers order and
// unbroken grouping as well as the numbers.
TEST(Ordliste, TopicsAndSectionsInOrder) {
    // (topic, section, count) runs in catalogue order.
    std::vector<std::tuple<std::string, std::string, int>> runs;
    for (const auto& e : fl::ordlisteCatalogue()) {
        // The test for empty comes first because back() needs an element. The topic is compared
        // along with the section since a section name alone isn't unique: "Måling" stands under
        // both Jævnstrøm and Installation.
        if (runs.empty() || std::get<0>(runs.back()) != e.topic ||
            std::get<1>(runs.back()) != e.section)
            runs.emplace_back(e.topic, e.section, 0);
        // A new run starts at 0 and is counted here, so its first entry takes the same path as the
        // later ones.
        ++std::get<2>(runs.back());
    }
    // The counts add up to 163, the number of rows in the table. Trefaset has 6 + 5 + 3 = 14
    // entries and Motorer has 14, the two numbers that the lock test asserts again.
    const std::vector<std::tuple<std::string, std::string, int>> want = {
        {"Grundbegreber", "Størrelser og enheder", 11},
        {"Grundbegreber", "Kredsløbet", 6},
        {"Jævnstrøm", "Forbindelser", 7},
        {"Jævnstrøm", "Ledninger", 4},
        {"Jævnstrøm", "Batterier", 5},
        {"Jævnstrøm", "Måling", 4},
        {"Vekselstrøm", "Sinuskurven", 10},
        {"Vekselstrøm", "Komponenter", 8},
        {"Vekselstrøm", "Serie og parallel", 11},
        {"Vekselstrøm", "Effekt og cos φ", 8},
        {"Vekselstrøm", "Transformer", 6},
        {"Vekselstrøm", "Motorer", 14},
        {"Trefaset", "Systemet", 6},
        {"Trefaset", "Stjerne og trekant", 5},
        {"Trefaset", "Effekt og fejl", 3},
        {"Energi og pris", "Energi", 4},
        {"Energi og pris", "Økonomi", 4},
        {"Installation", "Test af installation", 23},
        {"Installation", "Sikringer", 6},
        {"Installation", "Måling", 4},
        {"Matematik", "Trekanter", 5},
        {"Matematik", "Vektorer og figurer", 4},
        {"Matematik", "Regning", 5},
    };
    EXPECT_EQ(runs, want);
}

// Holds four entries to their whole formula and explanation, byte for byte, so a change of a word,
// a dash or a subscript in the catalogue needs the same change here.
TEST(Ordliste, FourTellingRows) {
    // Maps a term to its entry in the catalogue without copying it. Terms are unique, as another
    // test checks, so no entry takes the place of another.
    std::map<std::string, const fl::OrdlisteEntry*> by;
    for (const auto& e : fl::ordlisteCatalogue())
        by[e.term] = &e;
    // at() throws on a missing term and so fails the test, where operator[] would add a null
    // pointer that the next line would follow.
    const auto* strom = by.at("Strøm");
    EXPECT_EQ(strom->formula, "I = U / R");
    EXPECT_EQ(strom->explanation,
              "Strømmen er den mængde ladning, der løber gennem lederen hvert sekund. 1 ampere "
              "svarer til 1 coulomb pr. sekund. Strømmen er den samme hele vejen rundt i en "
              "serieforbindelse, og den deler sig i en parallelforbindelse. Et amperemeter sættes "
              "i serie med kredsløbet, så hele strømmen løber igennem det. Typiske værdier: en "
              "LED-pære trækker ca. 0,03 A, en elkedel ca. 9 A, og en gruppesikring i en bolig er "
              "på 10 eller 13 A.");
    const auto* spole = by.at("Spole");
    EXPECT_EQ(spole->formula, "X<sub>L</sub> = 2 · π · f · L");
    EXPECT_EQ(spole->explanation,
              "En spole er viklet tråd, ofte om en jernkerne. Når strømmen ændrer sig, laver "
              "spolen et magnetfelt, der modarbejder ændringen – derfor kommer strømmen i "
              "vekselstrøm 90° efter spændingen (induktiv). Størrelsen kaldes induktansen L og "
              "måles i henry; typiske spoler i el-installationer er fra mH til nogle få H. En "
              "rigtig spole har også en ohmsk modstand i tråden, så den opfører sig som R og L i "
              "serie. Spoler findes i motorer, transformere, relæer og lysstofrørs forkoblinger.");
    const auto* trekant = by.at("Effekttrekant");
    // Three formulas in one string, joined by the separator that scanHtml accepts. With other
    // spacing around the dots the markup test would report a bare &.
    EXPECT_EQ(trekant->formula,
              "S² = P² + Q² &nbsp;·&nbsp; cos φ = P / S &nbsp;·&nbsp; tan φ = Q / P");
    EXPECT_EQ(
        trekant->explanation,
        "Effekttrekanten samler de tre effekter: P lodret, Q vandret og S som hypotenuse, og "
        "vinklen mellem P og S er faseforskydningen φ. Den er modstandstrekanten ganget med "
        "I². Trekanten gør det let at se, hvad kompensering gør: kondensatorens "
        "Q<sub>C</sub> trækkes fra den vandrette side, så S bliver kortere og vinklen mindre, "
        "mens P er uændret.");
    const auto* iso = by.at("Isolationsmodstand");
    // The dot between the two limits has ordinary spaces and isn't the separator. The scanner
    // passes it as plain text, since there is no & in it.
    EXPECT_EQ(iso->formula, "R<sub>iso</sub> ≥ 1 MΩ (500 V) · ≥ 0,5 MΩ (250 V)");
    EXPECT_EQ(iso->explanation,
              "Modstanden mellem de strømførende ledere og jord gennem isolationen. Den måles med "
              "en høj jævnspænding (testspænding) fra installationstesteren, og værdien skal være "
              "mindst 1 MΩ ved 500 V for almindelige 230/400 V-kredse, mindst 0,5 MΩ ved 250 V "
              "for SELV og PELV. En sund installation viser mange hundrede MΩ. Lav "
              "isolationsmodstand skyldes fugt, beskadigede kabler eller gamle ledninger, og den "
              "giver lækstrøm, som kan udløse fejlstrømsafbryderen og i værste fald give stød "
              "eller brand.");
}

// The program's triangles draw the side in phase with the reference upwards and the reactive
// side across (P and Q, R and X, U_R and U_X, I_R and I_X); the texts say the same.
TEST(Ordliste, TrianglesDescribedAsTheyAreDrawn) {
    // A term and a phrase that its explanation must contain. A term may stand in several cases, as
    // Effekttrekant does.
    struct Case {
        const char* term;
        const char* says;
    };
    const Case cases[] = {
        {"Effekttrekant", "P lodret, Q vandret og S som hypotenuse"},
        {"Effekttrekant", "Q<sub>C</sub> trækkes fra den vandrette side"},
        {"Spændingstrekant", "U<sub>R</sub> lodret, den reaktive spænding vandret"},
        {"Strømtrekant", "strømmen i modstanden lodret, den reaktive strøm vandret"},
    };
    std::map<std::string, const fl::OrdlisteEntry*> by;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue())
        by[e.term] = &e;
    // Just the phrase is required, so the rest of an explanation can be reworded without a change
    // here. Effekttrekant is the exception, as its whole text is fixed by the test of the four
    // rows.
    for (const Case& c : cases)
        EXPECT_TRUE(fl::contains(by.at(c.term)->explanation, c.says)) << c.term;
    // The opposite directions are barred from every explanation, not just from the three triangle
    // entries. What counts is the phrase as written: "P lodret, Q vandret" passes although it
    // holds both P and vandret, because "P vandret" doesn't occur in it. Markup is part of the
    // text, so the phrase about the voltage is spelled with its sub tags.
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue())
        for (const char* wrong :
             {"P vandret", "Q lodret", "R vandret", "X lodret", "U<sub>R</sub> vandret",
              "modstanden vandret", "reaktive spænding lodret", "reaktive strøm lodret",
              "fra den lodrette side"})
            EXPECT_FALSE(fl::contains(e.explanation, wrong)) << e.term << ": " << wrong;
}

// Totals over the whole catalogue. They also take in the formulas, which the row table leaves out,
// so a formula that goes missing is noticed here. An added or removed entry changes several of
// these numbers at once.
TEST(Ordliste, Counts) {
    int noSymbol = 0, noUnit = 0, noFigure = 0, noFormula = 0, subs = 0;
    size_t related = 0;
    std::set<std::string> distinct;
    for (const auto& e : fl::ordlisteCatalogue()) {
        // A bool adds 0 or 1, so these sums count the entries whose field is empty.
        noSymbol += e.symbol.empty();
        noUnit += e.unit.empty();
        noFigure += e.figure.empty();
        noFormula += e.formula.empty();
        related += e.related.size();
        // The sum above counts links and this set counts ids: 299 links share 118 ids, so an id is
        // used about 2.5 times on average.
        distinct.insert(e.related.begin(), e.related.end());
        // An entry needs at least one link and may have no more than four; Impedans, with ZRLC,
        // ZRL, ZRC and ac, is right at the limit.
        EXPECT_GE(e.related.size(), 1u) << e.term;
        EXPECT_LE(e.related.size(), 4u) << e.term;
        for (size_t p = 0; (p = e.explanation.find("<sub>", p)) != std::string::npos; ++p)
            ++subs;
    }
    EXPECT_EQ(noSymbol, 77);
    EXPECT_EQ(noUnit, 93);
    // Of 163 entries this leaves 53 with a figure, which has to agree with the 15 symbols and 38
    // diagrams counted in the figure tests. A new figure key on an entry changes both places.
    EXPECT_EQ(noFigure, 110);
    EXPECT_EQ(noFormula, 40);
    EXPECT_EQ(related, 299u);
    EXPECT_EQ(distinct.size(), 118u);
}

// A link id is looked up in two places, among the search entries and among the formulas, and must
// be found in exactly one of them. Found in neither it leads nowhere, and found in both it is
// ambiguous.
TEST(Ordliste, RelatedIdsResolveOnce) {
    for (const auto& e : fl::ordlisteCatalogue())
        for (const auto& id : e.related) {
            const bool page = fl::findSearchEntry(id) != nullptr;
            const bool formula = fl::findFormula(id) != nullptr;
            // On two bools, not equal is an exclusive or: one true and one false pass, while two
            // alike fail in either way. A failure prints both values, which tells the two faults
            // apart.
            EXPECT_NE(page, formula) << e.term << ": " << id;
        }
}

// Uniqueness is tested on the folded term, so two terms that differ only in case count as
// duplicates. The maps by term in these tests depend on it.
TEST(Ordliste, TermsUniqueWithoutCase) {
    std::set<std::string> seen;
    for (const auto& e : fl::ordlisteCatalogue()) {
        EXPECT_FALSE(e.term.empty());
        // insert() returns a pair whose second part is false when the folded term was there
        // already. The message then names the later of the two entries.
        EXPECT_TRUE(seen.insert(fl::foldCase(e.term)).second) << e.term;
        EXPECT_EQ(e.topic.find('|'), std::string::npos);
        EXPECT_EQ(e.section.find('|'), std::string::npos);
    }
    // Folding must reach letters outside ASCII. If it didn't, Ø and ø would stay different, and
    // the loop above would miss a pair of terms that differ in just such a letter.
    EXPECT_EQ(fl::foldCase("Øjebliksværdi"), fl::foldCase("øJEBLIKSVÆRDI"));
}

// Runs the scanner over the four written fields, with the tags that each may use. Explanation and
// symbol may have sub, the formula may have sub, sup and the separator, and the unit may have no
// tag at all.
TEST(Ordliste, WrittenTextsAreCleanHtml) {
    for (const auto& e : fl::ordlisteCatalogue()) {
        SCOPED_TRACE(e.term);
        // Measured in characters, because in bytes an æ, ø or å would weigh double and the limits
        // would depend on the letters used.
        const size_t len = codePoints(e.explanation);
        EXPECT_GE(len, 226u);
        EXPECT_LE(len, 602u);
        // Comparing with an empty text, rather than testing for empty, makes a failure print the
        // fault that the scanner found.
        EXPECT_EQ(scanHtml(e.explanation, {"sub"}, false), "");
        EXPECT_EQ(scanHtml(e.formula, {"sub", "sup"}, true), "");
        EXPECT_EQ(scanHtml(e.symbol, {"sub"}, false), "");
        EXPECT_EQ(scanHtml(e.unit, {}, false), "");
        // The separator doesn't trip this test for doubled spaces: it has one ordinary space at
        // each end, and its hard spaces are written out as entities.
        EXPECT_EQ(e.formula.find("  "), std::string::npos);
        // Looking at the last byte is enough, since no byte of a longer UTF-8 character equals a
        // space.
        EXPECT_NE(e.explanation.back(), ' ');
    }
}

// scanHtml reports a fault by returning a text, so a scanner that returned nothing for any input
// would let the catalogue checks pass. Here it has to find the fault in strings that are known to
// have one, and to accept those that don't.
TEST(Ordliste, TagScannerCatchesFaults) {
    struct Case {
        const char* text;
        bool formula;
        bool ok;
    };
    // Two texts appear twice with the flag changed, and the verdict changes with it: the separator
    // and sup pass in a formula and fail elsewhere. A hard space without the dot and its spaces
    // fails even in a formula.
    const Case cases[] = {
        {"X<sub>L</sub> = 2 · π · f · L", true, true},
        {"a &nbsp;·&nbsp; b", true, true},
        {"a &nbsp;·&nbsp; b", false, false},
        {"a&nbsp;b", true, false},
        {"R <b>fed</b>", false, false},
        {"U<sub>1", false, false},
        {"U</sub>", false, false},
        {"a < b", false, false},
        {"a > b", false, false},
        {"10<sup>3</sup>", true, true},
        {"10<sup>3</sup>", false, false},
        {"P & Q", true, false},
    };
    for (const auto& c : cases) {
        // These are the tag sets that the catalogue test uses for formulas and for explanations,
        // so the cases try the scanner with the same settings.
        const std::set<std::string> tags =
            c.formula ? std::set<std::string>{"sub", "sup"} : std::set<std::string>{"sub"};
        // Compares just whether a fault was found, so the wording of the scanner's messages can
        // change freely.
        EXPECT_EQ(scanHtml(c.text, tags, c.formula).empty(), c.ok) << c.text;
    }
}

// The OrdlisteEntry constructor turns the link "kreds" into "kredsac" when the topic is
// Vekselstrøm. Both the topic and the id must match exactly, and the links keep their number and
// order.
TEST(Ordliste, ConstructorRewritesKredsUnderVekselstrom) {
    struct Case {
        const char* topic;
        std::vector<std::string> in, want;
    };
    // The first case ends in the links that the table has for Spole. The second shows that each
    // "kreds" is replaced, not just the first, and that duplicates stay. The third has ids that
    // merely resemble it, through a longer name or a capital K. In the last three the topic
    // doesn't match: one differs in the case of its first letter, one has a trailing space and one
    // is another topic.
    const Case cases[] = {
        {"Vekselstrøm", {"XL", "Zcoil", "kreds"}, {"XL", "Zcoil", "kredsac"}},
        {"Vekselstrøm", {"kreds", "ac", "kreds"}, {"kredsac", "ac", "kredsac"}},
        {"Vekselstrøm", {"kredsguide", "Kreds"}, {"kredsguide", "Kreds"}},
        {"vekselstrøm", {"kreds"}, {"kreds"}},
        {"Vekselstrøm ", {"kreds"}, {"kreds"}},
        {"Jævnstrøm", {"kreds"}, {"kreds"}},
    };
    for (const auto& c : cases) {
        // Made through the constructor, since that is where the rewriting happens. The links are
        // the last argument and the figure key is the one before.
        const fl::OrdlisteEntry e(c.topic, "S", "T", "", "", "x", "", "", c.in);
        EXPECT_EQ(e.related, c.want) << c.topic;
        // The topic must come through as it was given, trailing space included; it is compared but
        // not tidied.
        EXPECT_EQ(e.topic, c.topic);
    }
    // The same rule seen in the catalogue: this entry belongs to Jævnstrøm, so its link stays
    // "kreds".
    for (const auto& e : fl::ordlisteCatalogue())
        if (e.term == "Kirchhoffs 2. lov") {
            EXPECT_EQ(e.related, std::vector<std::string>{"kreds"});
        }
}

// Locks one area at a time and collects the terms whose allowed() turns false. The sets must be
// equal, so a term that closes without reason fails the test just as one that stays open does.
TEST(Ordliste, AllowedFollowsSectionThenTerm) {
    struct Case {
        // An empty name stands for no lock, and then no term may be closed.
        const char* area;
        std::set<std::string> closed; // terms, or "topic:" + topic for a whole topic
    };
    // The terms of a whole section and a whole topic are gathered from the catalogue instead of
    // being listed, so a renamed term needs no change here.
    std::set<std::string> motorer, trefaset;
    for (const auto& e : fl::ordlisteCatalogue()) {
        if (e.section == "Motorer")
            motorer.insert(e.term);
        if (e.topic == "Trefaset")
            trefaset.insert(e.term);
    }
    // Guards the sets just built: if a section or topic were renamed, they would come out empty
    // and the cases below would expect nothing to close. A set drops duplicates, so 14 also means
    // 14 different terms.
    ASSERT_EQ(motorer.size(), 14u);
    ASSERT_EQ(trefaset.size(), 14u);
    // The areas differ in reach. ac_motor closes one section, ac_trefase closes a topic of three
    // sections, and ac_komp closes two single terms while the other six of "Effekt og cos φ" stay
    // open.
    const Case cases[] = {
        {"", {}},
        {"ac_motor", motorer},
        {"ac_komp", {"Kompensering", "Overkompensering"}},
        {"ac_trefase", trefaset},
    };
    for (const auto& c : cases) {
        // Lives for one round of the loop, so its lock is in force while allowed() is asked and
        // doesn't carry over to the next area. The first character of an empty name is the
        // terminating zero, which selects the empty set.
        AreasLockScope scope(c.area[0] ? std::set<std::string>{c.area} : std::set<std::string>{});
        std::set<std::string> closed;
        for (const auto& e : fl::ordlisteCatalogue())
            if (!e.allowed())
                closed.insert(e.term);
        // Sets leave catalogue order out of the comparison, and a failure prints the terms on both
        // sides.
        EXPECT_EQ(closed, c.closed) << c.area;
    }
}

} // namespace
