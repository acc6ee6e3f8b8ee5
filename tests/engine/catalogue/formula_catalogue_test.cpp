/*
 * Checks the formula catalogue: lookups by id and symbol, the record type, and the content of the
 * entries. The catalogue is one shared list that the tests only read, and the lookups hand out
 * pointers into it. Much of the content is held against written-out counts, orders and texts, so
 * adding, moving or recategorising a formula means updating the numbers here as well. Several
 * tables are looked up without a null check, so the ids in them must exist in the catalogue.
 */
#include "catalogue/formula_catalogue.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using fl::FormulaAux;
using fl::FormulaEntry;
using fl::FormulaVar;

// Keeps the stored order and any duplicates, so a comparison with the result checks the order as
// well as the symbols.
std::vector<std::string> solvedSymbols(const FormulaEntry& e) {
    std::vector<std::string> out;
    for (const auto& [symbol, expr] : e.solved) {
        out.push_back(symbol);
    }
    return out;
}

std::vector<std::string> varSymbols(const FormulaEntry& e) {
    std::vector<std::string> out;
    for (const FormulaVar& v : e.vars) {
        out.push_back(v.symbol);
    }
    return out;
}

std::string solvedExpr(const FormulaEntry& e, const std::string& symbol) {
    for (const auto& [s, expr] : e.solved) {
        if (s == symbol) {
            return expr;
        }
    }
    return "<none>";
}

} // namespace

TEST(CatalogueLookup, FindFormulaIsExact) {
    const FormulaEntry* ohm = fl::findFormula("ohm");
    ASSERT_NE(ohm, nullptr);
    EXPECT_EQ(ohm->title, "Ohms lov");
    EXPECT_EQ(varSymbols(*ohm), (std::vector<std::string>{"U", "I", "R"}));
    // The whole list is compared, so the order of the forms counts too: the one for the first
    // variable, U, leads.
    EXPECT_EQ(ohm->solved, (std::vector<std::pair<std::string, std::string>>{
                               {"U", "I*R"}, {"I", "U/R"}, {"R", "U/I"}}));
    // Wrong case, a space at either end, an empty text and a mere beginning of an id must all
    // miss.
    for (const char* id : {"Ohm", " ohm", "ohm ", "", "OHM", "oh"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fl::findFormula(id), nullptr);
    }
}

TEST(CatalogueLookup, PointersIntoTheOneCatalogue) {
    // Lookups and the catalogue share one vector, built once.
    const FormulaEntry* first = fl::findFormula("ohm");
    // Taken after the first lookup on purpose: if that lookup had worked on a list of its own, the
    // address compared below would differ.
    const std::vector<FormulaEntry>& all = fl::formulaCatalogue();
    EXPECT_EQ(first, &all.front());
    // The first and last entries are both found by id at their place in the list, so a pointer
    // from a lookup can be compared with one taken from the catalogue.
    EXPECT_EQ(fl::findFormula("instZs"), &all.back());
    EXPECT_EQ(&fl::formulaCatalogue(), &all);
}

TEST(CatalogueLookup, FindFormulaVar) {
    const FormulaEntry* wire = fl::findFormula("wire");
    ASSERT_NE(wire, nullptr);
    const FormulaVar* rho = fl::findFormulaVar(*wire, "rho");
    ASSERT_NE(rho, nullptr);
    EXPECT_EQ(rho->name, "Resistivitet (kobber 0,0175)");
    EXPECT_EQ(rho->unit, "Ω·mm²/m");
    // Symbols follow the same rule as ids: case and trailing spaces count, and an empty symbol
    // finds nothing.
    EXPECT_EQ(fl::findFormulaVar(*wire, "Rho"), nullptr);
    EXPECT_EQ(fl::findFormulaVar(*wire, "rho "), nullptr);
    EXPECT_EQ(fl::findFormulaVar(*wire, ""), nullptr);

    // "s" of Heron's formula is an auxiliary quantity, not a variable.
    const FormulaEntry* heron = fl::findFormula("heron");
    ASSERT_NE(heron, nullptr);
    EXPECT_EQ(fl::findFormulaVar(*heron, "s"), nullptr);
    ASSERT_EQ(heron->aux.size(), 1u);
    EXPECT_EQ(heron->aux[0].symbol, "s");
    // The expression is written in the variables of the entry, so it can be worked out once they
    // are known: sides 3, 4 and 5 give (3+4+5)/2 = 6.
    EXPECT_EQ(heron->aux[0].expr, "(a+b+c)/2");
    EXPECT_EQ(heron->aux[0].name, "den halve omkreds");
}

TEST(CatalogueRecords, ConstructorAndDefaultEntry) {
    // The leading arguments are texts and easy to swap unnoticed, so each has a value of its own
    // here. The constructor does not take a category, defaults, auxiliary quantities, alternative
    // forms or a generator, and these must start out empty.
    const FormulaEntry made("x1", "Matematik", "T", "3", "k w", "fig", {{"a", "A", "m"}},
                            {{"a", "2*b"}}, "<b>n</b>");
    EXPECT_EQ(made.id, "x1");
    EXPECT_EQ(made.group, "Matematik");
    EXPECT_EQ(made.title, "T");
    EXPECT_EQ(made.bookPage, "3");
    EXPECT_EQ(made.keywords, "k w");
    EXPECT_EQ(made.figureKey, "fig");
    EXPECT_EQ(made.note, "<b>n</b>");
    EXPECT_TRUE(made.category.empty());
    EXPECT_TRUE(made.defaults.empty());
    EXPECT_TRUE(made.aux.empty());
    EXPECT_TRUE(made.altSolved.empty());
    // An entry without a generator holds an empty one, so it has to be tested before it is called.
    EXPECT_FALSE(static_cast<bool>(made.generator));

    const FormulaEntry empty;
    EXPECT_TRUE(empty.id.empty() && empty.vars.empty() && empty.solved.empty());

    // Entries are values: a copy is independent of the catalogue.
    FormulaEntry copy = *fl::findFormula("pRLC");
    // Clearing the copy must leave the two alternative forms of the stored entry untouched, as the
    // next line checks.
    copy.altSolved.clear();
    EXPECT_EQ(fl::findFormula("pRLC")->altSolved.size(), 2u);
}

TEST(CatalogueContent, OrderAndGroups) {
    const auto& all = fl::formulaCatalogue();
    // Stops the test on a wrong size, because the positions below index the list directly.
    ASSERT_EQ(all.size(), 118u);
    EXPECT_EQ(all.front().id, "ohm");
    EXPECT_EQ(all.back().id, "instZs");

    struct Case {
        std::size_t position; // 1-based
        const char* id;
        const char* group;
    };
    // The positions sit at the borders between groups: 46 and 47, 73 and 74, 89 and 90, with the
    // last entry at 118. They count from 1, hence the subtraction when the list is read.
    const Case cases[] = {
        {46, "reson", "El-lære"},  {47, "pyth", "Matematik"},  {73, "vecY", "Matematik"},
        {74, "tfS", "Trefaset"},   {89, "tf23", "Trefaset"},   {90, "kompQ", "El-lære"},
        {104, "motI3", "El-lære"}, {118, "instZs", "El-lære"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(all[c.position - 1].id, c.id);
        EXPECT_EQ(all[c.position - 1].group, c.group);
    }

    std::map<std::string, int> perGroup;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ++perGroup[all[i].group];
        // insert() reports false for an id already seen, which catches duplicates; a lookup by id
        // could return only one of the two.
        EXPECT_TRUE(ids.insert(all[i].id).second) << "twice: " << all[i].id;
        // The index counts from 0, so below 46 means positions 1 to 46 and from 89 on means 90 to
        // 118. That is 46 + 29 = 75 electrical entries in two runs, with the 27 of "Matematik" and
        // the 16 of "Trefaset" between them.
        const bool electric = i < 46 || i >= 89;
        EXPECT_EQ(all[i].group == "El-lære", electric) << all[i].id;
    }
    EXPECT_EQ(perGroup,
              (std::map<std::string, int>{{"El-lære", 75}, {"Matematik", 27}, {"Trefaset", 16}}));
}

// The category names also form the keys by which areas close formulas, such as
// "sub:El-lære|Motorer", so renaming one here without the area table would leave its formulas
// open.
TEST(CatalogueContent, Categories) {
    std::map<std::string, int> perCategory;
    for (const FormulaEntry& e : fl::formulaCatalogue()) {
        EXPECT_FALSE(e.category.empty()) << e.id;
        ++perCategory[e.category];
        // The prefix of the id binds the category: a formula whose id starts with "mot" must stand
        // under "Motorer".
        if (e.id.starts_with("mot")) {
            EXPECT_EQ(e.category, "Motorer") << e.id;
        }
    }
    // The counts add up to the 118 entries of the catalogue, so moving a formula changes two lines
    // and adding one changes a single line and the total elsewhere.
    const std::map<std::string, int> want{
        {"Vekselstrøm", 21},
        {"Jævnstrøm", 12},
        {"Motorer", 10},
        {"Vekselspænding", 8},
        {"Arealer", 8},
        {"Trekanter og trigonometri", 7},
        {"Energi og pris", 7},
        {"Cirkler", 6},
        {"Trefaset effekt", 6},
        {"Stjerne og trekant", 5},
        {"Fejl", 5},
        {"Batteri", 4},
        {"Transformer", 4},
        {"Parallel vekselstrøm", 4},
        {"Polygoner", 3},
        {"Vektorer", 3},
        {"Installationstest", 3},
        {"Kompensering", 2},
    };
    EXPECT_EQ(perCategory, want);

    struct Case {
        const char* id;
        const char* category;
    };
    const Case cases[] = {{"eff", "Vekselspænding"},
                          {"motSlip", "Motorer"},
                          {"ohm", "Jævnstrøm"},
                          {"tfFD1", "Fejl"},
                          {"acVinkel", "Vekselspænding"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(fl::findFormula(c.id)->category, c.category);
    }
}

TEST(CatalogueContent, Invariants) {
    // The entries that cannot be solved for each of their variables. The list is exact both ways:
    // an entry that gains its last form must leave it, and one that loses a form must join it.
    const std::set<std::string> partial{"ZRLC", "URLC", "heron", "polyA", "segment"};
    int emptyUnits = 0;
    int generators = 0;
    for (const FormulaEntry& e : fl::formulaCatalogue()) {
        SCOPED_TRACE(e.id);
        EXPECT_GE(e.vars.size(), 2u);
        EXPECT_LE(e.vars.size(), 5u);
        EXPECT_FALSE(e.title.empty());
        EXPECT_FALSE(e.bookPage.empty());
        EXPECT_FALSE(e.keywords.empty());
        // No two spaces in a row, so splitting the keywords at single spaces gives no empty word
        // in between.
        EXPECT_EQ(e.keywords.find("  "), std::string::npos);
        EXPECT_TRUE(std::all_of(e.id.begin(), e.id.end(), [](char c) {
            // The cast is needed because isalnum() is undefined for negative values, which a plain
            // char can hold for bytes outside ASCII.
            return std::isalnum(static_cast<unsigned char>(c));
        }));
        for (const FormulaVar& v : e.vars) {
            emptyUnits += v.unit.empty() ? 1 : 0;
        }

        // Solved forms: the first is the principal quantity, each symbol a variable, once.
        ASSERT_FALSE(e.solved.empty());
        // The first form and the first variable must be the same quantity, so the two lists cannot
        // be reordered separately.
        EXPECT_EQ(e.solved.front().first, e.vars.front().symbol);
        std::set<std::string> solvedSet;
        for (const auto& [symbol, expr] : e.solved) {
            EXPECT_NE(fl::findFormulaVar(e, symbol), nullptr) << symbol;
            EXPECT_TRUE(solvedSet.insert(symbol).second) << symbol;
            EXPECT_FALSE(expr.empty());
        }
        // Each solved symbol is a distinct variable by now, so equal sizes mean that each variable
        // has a form. For "ZRLC" there are 2 forms for 4 variables: the left side is false, the id
        // is in the list, so the right side is false too and the check passes.
        EXPECT_EQ(solvedSet.size() == e.vars.size(), partial.count(e.id) == 0);

        for (const auto& [symbol, expr] : e.altSolved) {
            // An alternative form needs an ordinary one for the same symbol, to which it is the
            // alternative.
            EXPECT_EQ(solvedSet.count(symbol), 1u) << symbol;
        }
        for (const FormulaAux& a : e.aux) {
            // An auxiliary symbol must not share its name with a variable, or an expression using
            // it would be ambiguous.
            EXPECT_EQ(fl::findFormulaVar(e, a.symbol), nullptr) << a.symbol;
        }
        for (const auto& [symbol, text] : e.defaults) {
            // A default text under a symbol that is no variable would have no field to go to.
            EXPECT_NE(fl::findFormulaVar(e, symbol), nullptr) << symbol;
        }
        // Both sides are yes-or-no values, so this holds both ways: "pRLC" must have alternative
        // forms and no other entry may. The title and the text that go with them must be present
        // or absent together with the forms.
        EXPECT_EQ(e.altSolved.empty(), e.id != "pRLC");
        EXPECT_EQ(e.altTitle.empty(), e.altSolved.empty());
        EXPECT_EQ(e.altText.empty(), e.altSolved.empty());
        EXPECT_EQ(e.aux.empty(), e.id != "heron");
        generators += static_cast<bool>(e.generator);
    }
    // Totals over the whole catalogue. They catch a unit or a generator lost by accident, which
    // the checks on single entries would let through.
    EXPECT_EQ(emptyUnits, 87);
    EXPECT_EQ(generators, 62);
}

TEST(CatalogueContent, PartialEntriesLackTheirForms) {
    struct Case {
        const char* id;
        std::vector<std::string> solved;
        std::vector<std::string> missing;
    };
    // The missing symbols must still be variables of the entry; only their solved form is absent.
    // For "heron" that leaves the area solvable from the three sides, but no side from the rest.
    const Case cases[] = {
        {"ZRLC", {"Z", "R"}, {"XL", "XC"}}, {"URLC", {"U", "UR"}, {"UL", "UC"}},
        {"heron", {"A"}, {"a", "b", "c"}},  {"polyA", {"A", "x"}, {"n"}},
        {"segment", {"A", "r"}, {"V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const FormulaEntry& e = *fl::findFormula(c.id);
        EXPECT_EQ(solvedSymbols(e), c.solved);
        for (const std::string& m : c.missing) {
            EXPECT_NE(fl::findFormulaVar(e, m), nullptr) << m;
            EXPECT_EQ(solvedExpr(e, m), "<none>") << m;
        }
    }
    EXPECT_EQ(fl::findFormula("ZRLC")->vars.size(), 4u);
}

// The forms are kept as a list and not a map, so their order is part of the data. It need not
// follow the alphabet: "wire" gives RL, l, q, rho.
TEST(CatalogueContent, StoredOrderOfSolvedForms) {
    struct Case {
        const char* id;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"power", {"P", "I", "U"}},
        {"wire", {"RL", "l", "q", "rho"}},
        {"XL", {"XL", "L", "f"}},
        {"XC", {"XC", "C", "f"}},
        {"kompC", {"C", "QC", "U", "f"}},
        {"motSlip", {"s", "nr", "n_s"}},
        {"motI3", {"P_2", "I_N", "U_N", "cosphi", "eta"}},
        {"motI1", {"P_2", "I", "U", "cosphi", "eta"}},
        {"arc", {"b", "V", "d"}},
        {"sector", {"A", "V", "r"}},
        {"tfP", {"P", "I_N", "U_N", "cosphi"}},
        {"tfFD1", {"P_fejl", "R", "U_N"}},
        {"tfFD2", {"P_fejl", "R", "U_N"}},
        {"ohm", {"U", "I", "R"}},
        {"cells", {"I", "n", "E", "RI", "Ry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(solvedSymbols(*fl::findFormula(c.id)), c.order);
    }
}

TEST(CatalogueContent, FieldsOfSelectedEntries) {
    const FormulaEntry& wire = *fl::findFormula("wire");
    // Defaults are stored as text in the way a student types them, with a decimal comma, and not
    // as numbers.
    EXPECT_EQ(wire.defaults, (std::map<std::string, std::string>{{"rho", "0,0175"}}));
    EXPECT_EQ(wire.keywords, "ledningsmodstand kabel rho kobber");

    const FormulaEntry& powerR = *fl::findFormula("powerR");
    EXPECT_EQ(powerR.bookPage, "3 (afledt)");
    EXPECT_EQ(powerR.keywords, "effekt I2R");
    EXPECT_EQ(powerR.note,
              "Står ikke direkte i formelsamlingen, men kommer af Ohms lov + P = U·I.");
    // This is P = I²·R turned round: 20 W in 5 Ω gives sqrt(4) = 2 A.
    EXPECT_EQ(solvedExpr(powerR, "I"), "sqrt(P/R)");

    const FormulaEntry& pRLC = *fl::findFormula("pRLC");
    // The alternative forms swap the sign of the root for a capacitive circuit. With I = 5 and I_R
    // = 3 the root is sqrt(25-9) = 4, so I_C = 10 gives I_L = 6, and I_L = 6 gives I_C = 10 back.
    EXPECT_EQ(pRLC.bookPage, "Parallel s. 8");
    EXPECT_EQ(pRLC.altSolved,
              (std::map<std::string, std::string>{{"I_L", "I_C-sqrt(I**2-I_R**2)"},
                                                  {"I_C", "I_L+sqrt(I**2-I_R**2)"}}));
    EXPECT_EQ(pRLC.altTitle, "hvis kredsen i stedet er kapacitiv (I<sub>C</sub> > I<sub>L</sub>)");
    EXPECT_EQ(pRLC.altText,
              "Den induktive løsning giver et negativt tal, så kredsen må være "
              "<b>kapacitiv</b> (I<sub>C</sub> > I<sub>L</sub>). Så vender fortegnet:");

    const FormulaEntry& instRe = *fl::findFormula("instRe");
    // The "m" in "30m" is the prefix milli, so the text stands for 0.03 and must not lose its
    // letter.
    EXPECT_EQ(instRe.defaults,
              (std::map<std::string, std::string>{{"U_L", "50"}, {"I_dn", "30m"}}));
    EXPECT_EQ(fl::findFormula("tfS")->bookPage, "YΔ-arket, fælles");
    EXPECT_EQ(fl::findFormula("tfPDY")->bookPage, "YΔ-arket");
    EXPECT_EQ(fl::findFormula("kompC")->bookPage, "13 og 15 (Q = U²/X og X_C)");
    EXPECT_EQ(fl::findFormula("motM")->bookPage, "– standardformel");
    EXPECT_EQ(fl::findFormula("S")->figureKey, "");
    EXPECT_EQ(fl::findFormula("qd")->figureKey, "circD");

    // Default texts of the whole catalogue.
    std::map<std::string, std::map<std::string, std::string>> defaults;
    // Entries without defaults are left out of the map, so the comparison fails both when a listed
    // default changes and when another entry gains one.
    for (const FormulaEntry& e : fl::formulaCatalogue()) {
        if (!e.defaults.empty()) {
            defaults[e.id] = e.defaults;
        }
    }
    const std::map<std::string, std::map<std::string, std::string>> want{
        {"wire", {{"rho", "0,0175"}}}, {"XL", {{"f", "50"}}},
        {"XC", {{"f", "50"}}},         {"kompC", {{"f", "50"}}},
        {"motNs", {{"f", "50"}}},      {"motFr", {{"f", "50"}}},
        {"motI3", {{"U_N", "400"}}},   {"motI1", {{"U", "230"}}},
        {"acVinkel", {{"f", "50"}}},   {"instRe", {{"U_L", "50"}, {"I_dn", "30m"}}},
        {"instIa", {{"k_a", "10"}}},   {"instZs", {{"U_0", "230"}}},
    };
    EXPECT_EQ(defaults, want);
}
