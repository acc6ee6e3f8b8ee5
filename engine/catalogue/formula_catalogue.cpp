/*
 * Builds the list of formulas once and finds entries and variables in it. Four functions append
 * the entries, then categories and generators are attached to the finished list. Callers share
 * that one constant list, and the searches return pointers into it, or null when nothing matches.
 */
#include "catalogue/formula_catalogue.h"

#include "catalogue/formula_content.h"
#include "catalogue/formula_generators.h"
#include "core/text_util.h"

namespace fl {

// Takes no category: assignCategories fills it in once the entries are in the list.
FormulaEntry::FormulaEntry(std::string id, std::string group, std::string title,
                           std::string bookPage, std::string keywords, std::string figureKey,
                           std::vector<FormulaVar> vars,
                           std::vector<std::pair<std::string, std::string>> solved,
                           std::string note)
    : id(std::move(id)), group(std::move(group)), title(std::move(title)),
      bookPage(std::move(bookPage)), keywords(std::move(keywords)), figureKey(std::move(figureKey)),
      note(std::move(note)), vars(std::move(vars)), solved(std::move(solved)) {}

namespace {

struct CategoryIds {
    const char* category;
    const char* ids; // separated by single blanks
};

// Applied in order; a later row overrides an earlier one for the same id.
constexpr CategoryIds kCategories[] = {
    {"Jævnstrøm", "ohm power powerR powerU par2 formod shunt wire qd vd1 vd2 vd3"},
    {"Batteri", "batt battE ik cells"},
    {"Vekselstrøm", "eff XL XC ZRL ZRC ZRLC Zcoil URL URC URLC ULX UCX cosZ cosU cosP phi Pac "
                    "Qac SPQ QX QUI reson"},
    {"Parallel vekselstrøm", "pRL pRC pRLC pcos"},
    {"Transformer", "trU trI trR S"},
    {"Kompensering", "kompQ kompC"},
    {"Energi og pris", "enE enJ enAar enPris enBes enTilb enEta"},
    {"Stjerne og trekant", "tfUY tfID tfR tfPDY tfIDY"},
    {"Trefaset effekt", "tfS tfP tfQ tfPf tfSf tfQf"},
    {"Fejl", "tfFY tfFD1 tfFD2 tfHalf tf23"},
    {"Trekanter og trigonometri", "pyth sinV cosV tanV t45 t30h t30l"},
    {"Arealer", "triA triS heron trap paral rect rhomb square"},
    {"Polygoner", "polyV polyS polyA"},
    {"Cirkler", "circO circA circAd arc sector segment"},
    {"Vektorer", "vecL vecX vecY"},
    {"Installationstest", "instRe instIa instZs"},
    // "eff" is listed above too; this row wins.
    {"Vekselspænding", "eff acT acW acSS acMid acForm acInst acVinkel"},
};

// An id that matches no entry is passed over silently, so a misspelt id in the table shows only as
// a formula without its category.
void setCategory(std::vector<FormulaEntry>& entries, const char* ids, const std::string& category) {
    for (const std::string& id : split(ids, ' ')) {
        for (FormulaEntry& e : entries) {
            if (e.id == id) {
                e.category = category;
            }
        }
    }
}

void assignCategories(std::vector<FormulaEntry>& entries) {
    for (const CategoryIds& row : kCategories) {
        setCategory(entries, row.ids, row.category);
    }
    // Runs after the table and so overrides it for ids beginning with "mot". An entry matched by
    // neither keeps an empty category, which formulaCategory turns into "Andet".
    for (FormulaEntry& e : entries) {
        if (e.id.starts_with("mot")) {
            e.category = "Motorer";
        }
    }
}

} // namespace

std::vector<FormulaEntry> buildFormulaCatalogue() {
    std::vector<FormulaEntry> entries;
    addElectricFormulas(entries);
    addMathFormulas(entries);
    addThreePhaseFormulas(entries);
    addEnergyMotorFormulas(entries);
    // Must follow the four calls above, as it only reaches entries already in the list.
    assignCategories(entries);
    attachGenerators(entries);
    return entries;
}

const std::vector<FormulaEntry>& formulaCatalogue() {
    // Made on the first call and kept until the program ends, so pointers to its entries can be
    // stored, as the sheet benchmark does.
    static const std::vector<FormulaEntry> catalogue = buildFormulaCatalogue();
    return catalogue;
}

const FormulaEntry* findFormula(const std::string& id) {
    for (const FormulaEntry& e : formulaCatalogue()) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

// The pointer leads into the given entry and is valid only as long as that entry is.
const FormulaVar* findFormulaVar(const FormulaEntry& entry, const std::string& symbol) {
    for (const FormulaVar& v : entry.vars) {
        if (v.symbol == symbol) {
            return &v;
        }
    }
    return nullptr;
}

} // namespace fl
