#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/areas_lock_scope.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "catalogue/worked_solution.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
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
            expectStated(fl::formulaQuestionHtml(entry, known, unknown, 1.5), entry.id, unknown);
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
        const std::string question = fl::formulaQuestionHtml(*wire, known, "RL", 0.47);
        const std::string solution = fl::explainFormula(*wire, known, {}, "RL").html;
        for (const std::string& html : {question, solution}) {
            EXPECT_TRUE(fl::contains(html, "kobber " + chosen)) << html;
            EXPECT_TRUE(fl::contains(html, chosen + " Ω·mm²/m")) << html;
            EXPECT_FALSE(fl::contains(html, other)) << html;
        }
        // asked for: the name on the "Find" line, where the number is not the answer
        // (ρ = 0,93 Ω · 1,5 mm² / 40 m = 0,034875 Ω·mm²/m)
        const std::string asked =
            fl::formulaQuestionHtml(*wire, {{"RL", 0.93}, {"l", 40}, {"q", 1.5}}, "rho", 0.034875);
        EXPECT_TRUE(fl::contains(asked, "resistivitet (kobber " + chosen + ").</p>")) << asked;
    }
}

// The "Find" line names the asked quantity as a sentence does, its abbreviations and symbols as
// written, and never with a bracket that states the answer.
TEST(AskedName, KeepsCaseAndNeverStatesTheAnswer) {
    const struct {
        const char* name;
        double answer;
        const char* line;
    } cases[] = {
        {"Spænding fase–jord (230 V)", 230, "spænding fase–jord"},
        {"Spænding fase–jord (230 V)", 226, "spænding fase–jord"},
        {"Spænding fase–jord (230 V)", 400, "spænding fase–jord (230 V)"},
        {"Resistivitet (kobber 0,0175)", 0.0175, "resistivitet"},
        {"Resistivitet (kobber 0,0175)", 0.0349, "resistivitet (kobber 0,0175)"},
        {"Karakteristikfaktor (B = 5, C = 10, D = 20)", 10, "karakteristikfaktor"},
        {"Karakteristikfaktor (B = 5, C = 10, D = 20)", 20, "karakteristikfaktor"},
        {"Karakteristikfaktor (B = 5, C = 10, D = 20)", 7.5,
         "karakteristikfaktor (B = 5, C = 10, D = 20)"},
        {"Virkningsgrad (0–1)", 0.85, "virkningsgrad (0–1)"},
        {"Lederlængde (ofte 2 × kabel)", 40, "lederlængde (ofte 2 × kabel)"},
        {"EMK pr. celle", 1.5, "EMK pr. celle"},
        {"RCD'ens mærkeudløserstrøm", 0.03, "RCD'ens mærkeudløserstrøm"},
        {"Spænding over L (eller C)", 12, "spænding over L (eller C)"},
        {"Elektromotorisk kraft (ubelastet spænding)", 12,
         "elektromotorisk kraft (ubelastet spænding)"},
        {"Ønsket effektfaktor", 0.95, "ønsket effektfaktor"},
        {"Startstrømsfaktor (I_start / I_N)", 6, "startstrømsfaktor (I_start / I_N)"},
        {"L", 0.1, "L"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::askedName(c.name, c.answer), c.line) << c.name << " = " << c.answer;
}

// The numbers of a text, read with either decimal sign.
std::vector<double> numbersIn(const std::string& text) {
    std::vector<double> out;
    for (std::size_t at = text.find_first_of("0123456789"); at != std::string::npos;) {
        std::size_t end = text.find_first_not_of("0123456789.,", at);
        end = end == std::string::npos ? text.size() : end;
        while (end > at && (text[end - 1] == '.' || text[end - 1] == ','))
            --end;
        out.push_back(fl::parseNumber(text.substr(at, end - at)));
        at = text.find_first_of("0123456789", end);
    }
    return out;
}

// Whether every character of part stands in whole, in order.
bool inOrderIn(const std::string& part, const std::string& whole) {
    std::size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

// Every formula of the catalogue, every quantity it asks for, with values as the exercises draw
// them: the "Find" line keeps the name's capitals and states no number that would count as the
// answer.
TEST_F(FormulaQuestionTest, EveryFindLineKeepsCaseAndHidesTheAnswer) {
    AreasLockScope open({});
    fl::rng().seed(83);
    int asked = 0;
    int checked = 0;
    for (const fl::FormulaEntry& entry : fl::formulaCatalogue()) {
        const auto& [mainVar, mainExpr] = entry.solved.front();
        for (const auto& [unknown, expr] : entry.solved) {
            if (entry.altSolved.contains(unknown))
                continue; // never asked
            ++asked;
            for (int attempt = 0; attempt < 80; ++attempt) {
                // A draw fails as the maker's does: no real or positive value.
                std::map<std::string, double> known;
                double answer = NAN;
                try {
                    std::map<std::string, double> values = fl::drawFormulaValues(entry);
                    std::map<std::string, double> scratch = values;
                    for (const fl::FormulaAux& aux : entry.aux)
                        scratch[aux.symbol] = fl::evaluate(fl::parse(aux.expr), scratch);
                    const double v = fl::evaluate(fl::parse(mainExpr), scratch);
                    if (!std::isfinite(v) || v <= 0)
                        continue;
                    values[mainVar] = fl::round3(v);
                    known = values;
                    known.erase(unknown);
                    // The answer by the catalogue's form for the unknown, which the worked
                    // solution evaluates too.
                    std::map<std::string, double> given = known;
                    for (const fl::FormulaAux& aux : entry.aux)
                        given[aux.symbol] = fl::evaluate(fl::parse(aux.expr), given);
                    answer = fl::evaluate(fl::parse(expr), given);
                } catch (const std::exception&) {
                    continue;
                }
                if (!std::isfinite(answer) || answer <= 0)
                    continue;
                const std::string question = fl::formulaQuestionHtml(entry, known, unknown, answer);
                // "… <p class="hint0">Find <b>symbol</b> – name.</p>"
                const std::size_t find = question.rfind("<p class=\"hint0\">Find <b>");
                const std::size_t dash = question.find("</b> – ", find);
                ASSERT_TRUE(find != std::string::npos && dash != std::string::npos &&
                            question.ends_with(".</p>"))
                    << question;
                const std::size_t from = dash + std::string_view("</b> – ").size();
                const std::string line = question.substr(from, question.size() - 5 - from);
                const std::string name = fl::subscripts(fl::findFormulaVar(entry, unknown)->name);
                const std::string what = entry.id + " asking " + unknown + ": " + line;
                for (double n : numbersIn(line))
                    EXPECT_GT(std::fabs(n - answer), 0.02 * answer) << what << " = " << answer;
                // Only the first letter may change, and only to its small letter.
                const std::size_t first = static_cast<unsigned char>(name[0]) < 0x80 ? 1 : 2;
                EXPECT_TRUE(inOrderIn(line.substr(first), name.substr(first))) << what;
                EXPECT_EQ(line.substr(0, first), fl::inSentence(name).substr(0, first)) << what;
                ++checked;
                break;
            }
        }
    }
    EXPECT_EQ(checked, asked);
}

} // namespace
