#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/number_format.h"
#include "core/sheet_test.h"
#include "core/text_util.h"
#include "learn/formula_exercise.h"

namespace {

// What each formula's answer rests on beyond the names of its variables, read off the
// formula itself: U_N²/(R + R) is a star without neutral with one phase gone, √3 · U · I a
// symmetric three-phase load, √(R² + X²) a series connection and so on. A question must hold
// every phrase of `says` and none of `never` (the case a student could otherwise assume).
// `asked` limits a row to one unknown: sin gives two angles, so the question says which.
struct Conditions {
    const char* id;
    std::vector<std::string> says;
    std::vector<std::string> never;
    const char* asked = nullptr;
};

const std::vector<std::string> kSeries = {"serie"};
const std::vector<std::string> kParallel = {"parallel"};
const std::vector<std::string> kSymmetric = {"symmetrisk", "trefaset"};

const Conditions kTable[] = {
    {"ohm", {}, {}},
    {"power", {}, {}},
    {"powerR", {}, {}},
    {"powerU", {}, {}},
    {"par2", kParallel, kSeries},
    {"formod", kSeries, kParallel},
    {"shunt", kParallel, kSeries},
    {"wire", {}, {}},
    {"qd", {}, {}},
    {"vd1", {}, {}},
    {"vd2", {}, {}},
    {"vd3", {}, {}},
    {"batt", {}, {}},
    {"battE", {}, {}},
    {"ik", {}, {}},
    {"cells", kSeries, kParallel},
    {"trU", {"ideel"}, {}},
    {"trI", {"ideel"}, {}},
    {"trR", {}, {}},
    {"S", {"enfaset"}, {"trefaset"}},
    {"eff", {"sinus"}, {}},
    {"XL", {}, {}},
    {"XC", {}, {}},
    {"ZRL", kSeries, kParallel},
    {"ZRC", kSeries, kParallel},
    {"ZRLC", kSeries, kParallel},
    {"Zcoil", kSeries, kParallel},
    {"URL", kSeries, kParallel},
    {"URC", kSeries, kParallel},
    {"URLC", kSeries, kParallel},
    {"ULX", {}, {}},
    {"UCX", {}, {}},
    {"cosZ", kSeries, kParallel},
    {"cosU", kSeries, kParallel},
    {"cosP", {}, {}},
    {"phi", {}, {}},
    {"Pac", {"enfaset"}, {"trefaset"}},
    {"Qac", {"enfaset"}, {"trefaset"}},
    {"SPQ", {}, {}},
    {"QX", {}, {}},
    {"QUI", {}, {}},
    {"pRL", kParallel, kSeries},
    {"pRC", kParallel, kSeries},
    {"pRLC", kParallel, kSeries},
    {"pcos", kParallel, kSeries},
    {"reson", {}, {}},
    {"pyth", {"retvinklet"}, {}},
    {"sinV", {"retvinklet"}, {}},
    {"cosV", {"retvinklet"}, {}},
    {"tanV", {"retvinklet"}, {}},
    {"t45", {"45°, 45° og 90°"}, {}},
    {"t30h", {"30°, 60° og 90°"}, {}},
    {"t30l", {"30°, 60° og 90°"}, {}},
    {"triA", {}, {}},
    {"triS", {}, {}},
    {"triS", {"spids"}, {}, "C"},
    {"heron", {}, {}},
    {"trap", {}, {}},
    {"paral", {}, {}},
    {"rect", {}, {}},
    {"rhomb", {}, {}},
    {"square", {}, {}},
    {"polyV", {"regulær"}, {}},
    {"polyS", {}, {}},
    {"polyA", {"regulær"}, {}},
    {"circO", {}, {}},
    {"circA", {}, {}},
    {"circAd", {}, {}},
    {"arc", {}, {}},
    {"sector", {}, {}},
    {"segment", {}, {}},
    {"vecL", {}, {}},
    {"vecX", {"første kvadrant", "x-aksen"}, {}},
    {"vecY", {"første kvadrant", "x-aksen"}, {}},
    {"tfS", kSymmetric, {}},
    {"tfP", kSymmetric, {}},
    {"tfQ", kSymmetric, {}},
    {"tfUY", {"symmetrisk", "stjerne"}, {"trekant"}},
    {"tfID", {"symmetrisk", "trekant"}, {"stjerne"}},
    {"tfR", kSymmetric, {}},
    {"tfPf", kSymmetric, {}},
    {"tfSf", kSymmetric, {}},
    {"tfQf", kSymmetric, {}},
    {"tfPDY", {"stjerne", "trekant", "samme net"}, {}},
    {"tfIDY", {"stjerne", "trekant", "samme net"}, {}},
    {"tfFY", {"stjerne uden nul", "én fase er afbrudt"}, {"trekant", "med nul"}},
    {"tfFD1", {"trekant", "én fase", "afbrudt"}, {"stjerne", "af modstandene"}},
    {"tfFD2", {"trekant", "én af modstandene er afbrudt"}, {"stjerne", "én fase"}},
    {"tfHalf", {"stjerne uden nul", "én fase er afbrudt"}, {"med nul", "af modstandene"}},
    {"tf23", {"trekant", "én af modstandene er afbrudt"}, {"stjerne", "én fase"}},
    {"kompQ", {}, {}},
    {"kompC", {}, {}},
    {"enE", {}, {}},
    {"enJ", {}, {}},
    {"enAar", {}, {}},
    {"enPris", {}, {}},
    {"enBes", {}, {}},
    {"enTilb", {}, {}},
    {"enEta", {}, {}},
    {"motNs", {}, {}},
    {"motSlip", {}, {}},
    {"motFr", {}, {}},
    {"motEta", {}, {}},
    {"motTab", {}, {}},
    {"motI3", {"trefaset"}, {"enfaset"}},
    {"motI1", {"enfaset"}, {"trefaset"}},
    {"motM", {}, {}},
    {"motStart", {}, {}},
    {"motYD", {"stjerne-trekant-start"}, {}},
    {"acT", {}, {}},
    {"acW", {}, {}},
    {"acSS", {}, {}},
    {"acMid", {"sinus"}, {}},
    {"acForm", {"sinus"}, {}},
    {"acInst", {"sinus"}, {}},
    {"acInst", {"mellem 0° og 90°"}, {}, "alpha"},
    {"acVinkel", {}, {}},
    {"instRe", {}, {}},
    {"instIa", {}, {}},
    {"instZs", {}, {}},
};

// The rows of the table that bind a question on `id` asking for `unknown`.
std::vector<const Conditions*> rowsFor(const std::string& id, const std::string& unknown) {
    std::vector<const Conditions*> out;
    for (const Conditions& c : kTable)
        if (c.id == id && (!c.asked || c.asked == unknown))
            out.push_back(&c);
    return out;
}

void expectStated(const std::string& question, const std::string& id, const std::string& unknown) {
    const std::string text = fl::replaceAll(fl::lower(question), "É", "é");
    for (const Conditions* c : rowsFor(id, unknown)) {
        for (const std::string& phrase : c->says)
            EXPECT_TRUE(fl::contains(text, phrase))
                << id << " asking " << unknown << " lacks \"" << phrase << "\":\n"
                << question;
        for (const std::string& phrase : c->never)
            EXPECT_FALSE(fl::contains(text, phrase))
                << id << " asking " << unknown << " says \"" << phrase << "\":\n"
                << question;
    }
}

class FormulaQuestionTest : public SheetTest {};

// Every formula of the catalogue, every variable it can ask for.
TEST_F(FormulaQuestionTest, EveryQuestionStatesTheConditionsOfItsFormula) {
    std::set<std::string> listed;
    for (const Conditions& c : kTable)
        listed.insert(c.id);
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
        // A new formula is read and given its row before it can be asked.
        EXPECT_TRUE(listed.contains(entry.id)) << entry.id << " has no row";
        for (const auto& [unknown, expr] : entry.solved) {
            if (entry.altSolved.contains(unknown))
                continue; // never asked
            std::map<std::string, double> known;
            for (const fl::FormulaVar& v : entry.vars)
                if (v.symbol != unknown)
                    known[v.symbol] = 1.5;
            expectStated(fl::formulaQuestionHtml(entry, known, unknown), entry.id, unknown);
        }
    }
}

// The exercises as the pages get them, for the topics whose formulas differ only by the
// connection or the fault.
TEST_F(FormulaQuestionTest, ThreePhaseExercisesSayConnectionAndFault) {
    AreasLockScope open({});
    fl::rng().seed(1207);
    std::set<std::string> seen;
    for (const char* category : {"Fejl", "Stjerne og trekant"}) {
        for (int i = 0; i < 40; ++i) {
            const fl::Exercise ex = fl::makeFormulaExercise("Trefaset", category);
            ASSERT_TRUE(ex.valid) << category;
            const fl::FormulaEntry* entry = fl::findFormula(ex.formulaId);
            ASSERT_NE(entry, nullptr);
            std::string unknown;
            for (const fl::FormulaVar& v : entry->vars) {
                bool given = false;
                for (const fl::TekstGiven& g : ex.givens)
                    given = given || g.symbol == v.symbol;
                if (!given)
                    unknown = v.symbol;
            }
            seen.insert(ex.formulaId);
            expectStated(ex.questionHtml, ex.formulaId, unknown);
        }
    }
    EXPECT_EQ(seen.size(), 10u); // every formula of the two topics came up
}

// A fixed decimal number in a variable's name follows the chosen sign in the question and in
// the worked solution, as the values beside it do.
TEST_F(FormulaQuestionTest, NamesWriteTheChosenDecimalSign) {
    const fl::FormulaEntry* wire = fl::findFormula("wire");
    ASSERT_NE(wire, nullptr);
    const std::map<std::string, double> known = {{"rho", 0.0175}, {"l", 40}, {"q", 1.5}};
    for (bool comma : {true, false}) {
        fl::settings().decimalComma = comma;
        const std::string chosen = comma ? "0,0175" : "0.0175";
        const std::string other = comma ? "0.0175" : "0,0175";
        const std::string question = fl::formulaQuestionHtml(*wire, known, "RL");
        const std::string solution = fl::explainFormula(*wire, known, {}, "RL").html;
        for (const std::string& html : {question, solution}) {
            EXPECT_TRUE(fl::contains(html, "kobber " + chosen)) << html;
            EXPECT_TRUE(fl::contains(html, chosen + " Ω·mm²/m")) << html;
            EXPECT_FALSE(fl::contains(html, other)) << html;
        }
        // asked for: the name on the "Find" line
        const std::string asked =
            fl::formulaQuestionHtml(*wire, {{"RL", 0.93}, {"l", 40}, {"q", 1.5}}, "rho");
        EXPECT_TRUE(fl::contains(asked, "resistivitet (kobber " + chosen + ").</p>")) << asked;
    }
}

} // namespace
