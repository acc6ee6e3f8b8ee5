// The glossary, the flash cards and the program's own figures tell a student the same thing:
// one number, one convention and one name for each idea, and every figure shows what its text
// says.

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../figures/svg_check.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_help.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "reference/inst_cards.h"
#include "reference/measuring_categories.h"
#include "reference/ordliste.h"
#include "reference/ordliste_figures.h"
#include "reference/symbols.h"
#include "tools/ac_demo.h"

namespace {

const fl::OrdlisteEntry& entry(const std::string& term) {
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue())
        if (e.term == term)
            return e;
    ADD_FAILURE() << "no entry " << term;
    static const fl::OrdlisteEntry none{"", "", "", "", "", "", "", "", {}};
    return none;
}

bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(GlossaryAgreement, FiftyHertzTurnsTheCurrentAHundredTimesASecond) {
    // 50 periods a second, two changes of direction in each.
    const int changes = 2 * 50;
    const std::string said = std::to_string(changes) + " gange i sekundet";
    for (const char* term : {"Frekvens", "Jævnstrøm og vekselstrøm"})
        EXPECT_TRUE(holds(entry(term).explanation, said)) << term;
    EXPECT_FALSE(holds(entry("Jævnstrøm og vekselstrøm").explanation, "50 gange"));
}

TEST(GlossaryAgreement, TriangleEntriesShowTheirOwnTriangle) {
    // An entry about one of the right triangles of alternating current ("Effekttrekant") draws
    // that triangle, captioned with its name.
    int triangles = 0;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        if (e.figure.empty() || e.term.find(' ') != std::string::npos || e.term.size() < 7 ||
            e.term.compare(e.term.size() - 7, 7, "trekant") != 0)
            continue;
        ++triangles;
        const auto d = figtest::drawFigure([&] { return fl::ordlisteDiagram(e.figure); });
        EXPECT_TRUE(holds(d.html + d.svg, ">" + e.term + "<")) << e.term << " shows " << e.figure;
    }
    EXPECT_GE(triangles, 2);
    // The voltage triangle's sides are the voltages its formula names.
    const std::string svg = figtest::drawFigure([] { return fl::ordlisteDiagram("utri"); }).svg;
    for (const char* index : {">R<", ">X<"})
        EXPECT_TRUE(holds(svg, index)) << index;
    for (const char* side : {"U<sub>R</sub>", "U<sub>X</sub>"})
        EXPECT_TRUE(holds(entry("Spændingstrekant").formula, side)) << side;
    fl::resetSheetImages();
}

TEST(GlossaryAgreement, PlusAndMinusOnlyBesideADirectCurrentSymbol) {
    // An alternating source has no fixed plus and minus; a text about them shows a cell.
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        if (holds(e.explanation, "plus") && holds(e.explanation, "minus")) {
            EXPECT_NE(e.figure, "src") << e.term;
        }
    }
    EXPECT_EQ(entry("Kilde og belastning").figure, "dc");
}

TEST(GlossaryAgreement, TransformerFigureLabelsAreNamedInTheText) {
    // The figure labels the sides P and S and shows n, S and N/V at the bottom; the two entries
    // that show it say what they are, beside the formulas' indices 1 and 2.
    const std::string text =
        entry("Transformer").explanation + " " + entry("Primær- og sekundærside").explanation;
    for (const char* named : {"U<sub>P</sub>", "U<sub>S</sub>", "U<sub>1</sub>", "U<sub>2</sub>",
                              "omsætningsforholdet n", "mærkeeffekten S", "N/V"})
        EXPECT_TRUE(holds(text, named)) << named;
}

TEST(GlossaryAgreement, PhasorReferenceLiesWhereTheDiagramsDrawIt) {
    fl::AcDemoState series;
    fl::AcDemoState parallel;
    parallel.coupling = "P";
    fl::resetSheetImages();
    const std::string seriesFigure = fl::acDemoPhasors(series);
    const std::string parallelFigure = fl::acDemoPhasors(parallel);
    fl::resetSheetImages();
    ASSERT_TRUE(holds(seriesFigure, "strømmen I vandret"));
    ASSERT_TRUE(holds(parallelFigure, "U lodret"));
    const std::string& text = entry("Vektordiagram").explanation;
    EXPECT_TRUE(holds(text, "seriekreds strømmen, som tegnes vandret")) << text;
    EXPECT_TRUE(holds(text, "parallelkreds spændingen, som tegnes lodret")) << text;
}

TEST(GlossaryAgreement, AFormulaThatWritesTheQuantityOtherwiseIsNamed) {
    // The entry "Omsætningsforhold" writes n; a formula it leads to may write the same quantity
    // with another letter, and then the entry names that formula and its letter.
    int named = 0;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        if (e.symbol.empty())
            continue;
        for (const std::string& id : e.related) {
            const fl::FormulaEntry* formula = fl::findFormula(id);
            if (!formula)
                continue;
            for (const fl::FormulaVar& var : formula->vars) {
                // The letter counts; an index such as E_J's unit is no other name.
                const auto letterOf = [](const std::string& html) {
                    return html.substr(0, html.find('<'));
                };
                const std::string letter = letterOf(fl::symHtml(var.symbol));
                if (var.name != e.term || letterOf(e.symbol) == letter)
                    continue;
                ++named;
                EXPECT_TRUE(holds(e.explanation, "\"" + formula->title + "\""))
                    << e.term << " leads to " << id << " without naming it";
                EXPECT_TRUE(holds(e.explanation, " " + letter + "."))
                    << e.term << " does not say that " << id << " writes " << var.symbol;
            }
        }
    }
    EXPECT_GE(named, 1);
}

TEST(GlossaryAgreement, MeasuringCategoriesInOneSentence) {
    EXPECT_TRUE(holds(entry("Målekategori (CAT)").explanation, fl::measuringCategoriesText));
    bool card = false;
    for (const fl::InstCard& c : fl::allInstCards())
        if (c.id == "in:maal:cat") {
            card = true;
            EXPECT_TRUE(holds(c.answer, fl::measuringCategoriesText));
        }
    EXPECT_TRUE(card);
    // Boards are CAT III; CAT IV is the supply up to the meter and the main fuses.
    const std::string said = fl::measuringCategoriesText;
    EXPECT_LT(said.find("tavler"), said.find("CAT IV"));
    EXPECT_GT(said.find("elmåler"), said.find("CAT IV"));
    EXPECT_FALSE(holds(entry("Målekategori (CAT)").explanation, "hovedtavle"));
}

TEST(GlossaryAgreement, VerificationHasTheSameThreeParts) {
    // The installation-test page names eftersyn, afprøvning and rapportering.
    const std::string& text = entry("Verifikation").explanation;
    EXPECT_TRUE(holds(text, "eftersyn, afprøvning og rapportering")) << text;
}

TEST(GlossaryAgreement, AnEquationIsWrittenAsTheFormulaItOpensWritesIt) {
    // A formula's title ends with its equation in parentheses; the entry that opens the formula
    // writes that equation with the same letters and indices, so a student finds the same
    // quantity under the same name on both pages.
    const std::pair<const char*, const char*> cases[] = {
        {"Startstrøm", "motStart"},
        {"Slip", "motSlip"},
        {"Rotorfrekvens", "motFr"},
        {"Stjerne-trekant-start", "motYD"},
    };
    for (const auto& [term, id] : cases) {
        const fl::FormulaEntry* formula = fl::findFormula(id);
        ASSERT_NE(formula, nullptr) << id;
        const std::string& title = formula->title;
        const std::size_t open = title.find(" (");
        ASSERT_TRUE(open != std::string::npos && title.back() == ')') << title;
        const std::string equation =
            fl::subscripts(title.substr(open + 2, title.size() - open - 3));
        const std::string formulaText = " &nbsp;·&nbsp; " + entry(term).formula;
        EXPECT_TRUE(holds(formulaText, " &nbsp;·&nbsp; " + equation))
            << term << " writes " << entry(term).formula << "; " << id << " writes " << equation;
    }
}

TEST(GlossaryAgreement, TypicalRangesAgreeWithTheFormulaHelp) {
    // A typical value the glossary gives is the one the formula's help gives for the same letter.
    struct Case {
        const char* term;
        const char* formula;
        const char* symbol;
    };
    const Case cases[] = {
        {"Slip", "motSlip", "s"},
        {"Startstrøm", "motStart", "k_st"},
    };
    const std::regex typical("typisk [0-9,]+–[0-9,]+( %)?");
    for (const Case& c : cases) {
        const fl::FormelHelp* help = fl::formulaHelp(c.formula);
        ASSERT_NE(help, nullptr) << c.formula;
        std::string said;
        for (const auto& [symbol, text] : help->vars) {
            std::smatch m;
            if (symbol == c.symbol && std::regex_search(text, m, typical))
                said = m.str().substr(std::string("typisk ").size());
        }
        ASSERT_FALSE(said.empty()) << c.formula;
        const fl::OrdlisteEntry& e = entry(c.term);
        EXPECT_TRUE(holds(e.explanation + " " + e.formula, said)) << c.term << " lacks " << said;
    }
}

TEST(GlossaryAgreement, ASymbolTextNamingACrossDrawsOne) {
    // The symbols are drawn with horizontal and vertical strokes; a cross is two slanted ones.
    const std::regex cross("\\b[Kk]ryds(et)?\\b");
    const std::regex pathData("d=\"([^\"]*)\"");
    int crosses = 0;
    for (const auto* list : {&fl::planSymbols, &fl::circuitSymbols}) {
        for (const fl::InstSymbol& s : *list) {
            if (!std::regex_search(s.explanation, cross))
                continue;
            ++crosses;
            bool slanted = false;
            for (std::sregex_iterator it(s.svg.begin(), s.svg.end(), pathData), end; it != end;
                 ++it)
                slanted = slanted || (*it)[1].str().find_first_of("Ll") != std::string::npos;
            EXPECT_TRUE(slanted) << s.id << ": " << s.explanation;
        }
    }
    EXPECT_GE(crosses, 2);
}

TEST(GlossaryAgreement, AFigureDrawsTheNumberedPartsItsEntryNames) {
    // An entry that writes R₁, I₂ or U₃ in its text or formula shows a figure with exactly the
    // numbered resistors it names, so a formula with two resistors is not read off three.
    const std::regex indexed("[RIU]<sub>([1-9])</sub>");
    std::map<std::string, std::set<int>> drawnBy; // each figure drawn once
    int compared = 0;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        const std::string text = e.explanation + " " + e.formula;
        std::set<int> named;
        for (std::sregex_iterator it(text.begin(), text.end(), indexed), end; it != end; ++it)
            named.insert(std::stoi((*it)[1].str()));
        if (e.figure.empty() || named.empty())
            continue;
        if (!drawnBy.count(e.figure)) {
            const std::string svg =
                figtest::drawFigure([&] { return fl::ordlisteDiagram(e.figure); }).svg;
            std::set<int>& drawn = drawnBy[e.figure];
            for (int k = 1; k <= 9; ++k)
                if (holds(svg, fl::svgSymbol("R" + std::to_string(k))))
                    drawn.insert(k);
        }
        if (drawnBy[e.figure].empty())
            continue;
        ++compared;
        EXPECT_EQ(named, drawnBy[e.figure]) << e.term << " shows " << e.figure;
    }
    EXPECT_GE(compared, 4);
    fl::resetSheetImages();
}

} // namespace
