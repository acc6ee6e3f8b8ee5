#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_task_sheet.h"

#include <cmath>
#include <map>

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_picture.h"
#include "core/json.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "solve/circuit_sheet_parts.h"
#include "solve/theory_texts.h"

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

// The step divisions of a guide sheet, in order.
std::vector<std::string> stepsOf(const std::string& sheet) {
    std::vector<std::string> out;
    const std::string open = "<div class=\"step\">";
    for (std::size_t p = sheet.find(open); p != std::string::npos;) {
        const std::size_t next = sheet.find(open, p + 1);
        out.push_back(sheet.substr(p, next == std::string::npos ? std::string::npos : next - p));
        p = next;
    }
    return out;
}

std::string needsOf(const std::string& step) {
    const std::string head = "<b>Det skal du bruge:</b> ";
    const std::size_t p = step.find(head);
    if (p == std::string::npos)
        return "";
    return step.substr(p + head.size(), step.find("</p>", p) - p - head.size());
}

std::string mark(const std::string& key, const std::string& source) {
    return fl::symHtml(key) + " <span class=\"crumb\">(" + source + ")</span>";
}

class CircuitSheetTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        fl::resetSheetImages();
    }
    static fl::CNodePtr comp(const std::string& kind, const std::string& id,
                             const std::string& value) {
        auto n = leaf(kind, id);
        n->value = value;
        return n;
    }
    static void use(fl::Circuit c, const std::map<std::string, std::string>& src) {
        for (const auto& [k, v] : src)
            c.src[k] = v;
        fl::setCurrentCircuit(c);
    }
    static std::string circuitText() {
        return fl::circuitToJson(fl::currentCircuit()).dump() + "|" + fl::currentCircuit().sel;
    }
    // R1 = 10 Ω and R2 = 20 Ω in series on 30 V.
    static void dcSeries() {
        use(circuitOf({comp("R", "n1", "10"), comp("R", "n2", "20")}), {{"U", "30"}});
    }
    // An unknown resistor in series with a 0.1 H coil, 230 V, an ammeter reading 2 A.
    static void acWithMeter() {
        use(circuitOf({comp("R", "n1", ""), comp("L", "n2", "0.1"), comp("A", "n3", "2")}, "ac"),
            {{"U", "230"}});
    }
};

const std::string intro =
    "<p class=\"hint0\">Her får du ikke tallene regnet ud. Du får formlerne i den rækkefølge, du "
    "skal bruge dem, og hvorfor. Regn selv hvert trin igennem på papir eller med lommeregneren – "
    "og brug \"Tegn et kredsløb\", hvis du vil have hele udregningen bagefter.</p>";

} // namespace

TEST_F(CircuitSheetTest, GuideSheetOfADirectCurrentSeries) {
    dcSeries();
    fl::currentCircuit().sel = "n2";
    const std::string before = circuitText();
    const std::string sheet = fl::circuitGuideSheet();
    EXPECT_EQ(circuitText(), before);

    // One figure only, the picture: the worksheet's figures of the solve are not kept. The
    // formulas of the formula lines are.
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    std::size_t formulas = 0;
    for (std::size_t p = sheet.find("src=\"m:"); p != std::string::npos;
         p = sheet.find("src=\"m:", p + 1), ++formulas) {
        const std::size_t index = std::stoul(sheet.substr(p + 7));
        ASSERT_LT(index, fl::sheetImages().formulas.size());
        EXPECT_NE(fl::sheetImages().formulas[index], nullptr);
    }
    EXPECT_GT(formulas, 0u);
    const std::string head =
        "<div class=\"card sheet\" id=\"sheet\"><div class=\"sheet-head\"><div "
        "class=\"crumb\">Fremgangsmåde · Jævnstrøm · " +
        fl::todayText() +
        "</div><h2>Sådan regner du kredsløbet</h2></div><p class=\"fig\"><img "
        "src=\"f:0\" width=\"";
    EXPECT_TRUE(fl::startsWith(sheet, head)) << sheet.substr(0, 400);
    EXPECT_TRUE(has(sheet, intro));
    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Det du kender</h3><div class=\"known\"><div>"));
    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Formlerne i den rækkefølge, du skal bruge dem</h3>"));

    const auto steps = stepsOf(sheet);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_TRUE(fl::startsWith(steps[0], "<div class=\"step\"><p class=\"h4\"><span "
                                         "class=\"stnum\">1</span> Find " +
                                             fl::symHtml("R_tot") + " – Serieforbindelse"));
    // Formulas without number lines, the reason, and the inputs, all given in step 1.
    EXPECT_TRUE(has(steps[0], "(formelsamlingen s. 3)</span></p><table class=\"eqs\">"));
    EXPECT_TRUE(has(steps[0], "<b>Hvorfor:</b> " + fl::theoryText("Serieforbindelse", false)));
    EXPECT_EQ(needsOf(steps[0]), mark("R1", "opgivet") + ", " + mark("R2", "opgivet") + ".");
    EXPECT_FALSE(has(sheet, "30 V</td>")); // no numbers in the formulas
    // Step 2 uses what step 1 found.
    EXPECT_TRUE(has(needsOf(steps[1]), mark("R_tot", "fra trin 1")));
    EXPECT_TRUE(has(needsOf(steps[1]), mark("U", "opgivet")));

    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Tjek dit resultat</h3><p class=\"hint0\">Brug "
                           "Kirchhoffs love som kontrol:"));
    EXPECT_FALSE(has(sheet, "msg bad"));
    EXPECT_EQ(count(sheet, "<div"), count(sheet, "</div>"));
}

TEST_F(CircuitSheetTest, GuideSheetMarksOnlyTheTasksValuesAsGiven) {
    // Pure L-C: the planner sets cos φ = 0 itself; the task did not give it.
    use(circuitOf({comp("L", "n1", "0.1"), comp("C", "n2", "47u")}, "ac"), {{"U", "230"}});
    const std::string sheet = fl::circuitGuideSheet();
    bool usedCosPhi = false;
    for (const std::string& step : stepsOf(sheet)) {
        const std::string needs = needsOf(step);
        EXPECT_FALSE(has(needs, mark("cosphi", "opgivet"))) << step;
        EXPECT_FALSE(has(needs, mark("R_tot", "opgivet"))) << step;
        if (has(step, "Find " + fl::symHtml("P") + " – ")) {
            usedCosPhi = true;
            EXPECT_TRUE(has(needs, mark("U", "opgivet")));
            const std::string tail = ", " + fl::symHtml("cosphi") + ".";
            EXPECT_EQ(needs.substr(needs.size() - std::min(needs.size(), tail.size())), tail);
        }
    }
    EXPECT_TRUE(usedCosPhi);
    EXPECT_TRUE(has(sheet, "Regn effekttrekanten igennem til sidst"));
}

TEST_F(CircuitSheetTest, GuideSheetRefersToTheLastStepThatFoundAKey) {
    acWithMeter();
    const std::string sheet = fl::circuitGuideSheet();
    const auto steps = stepsOf(sheet);
    ASSERT_FALSE(steps.empty());
    // The meter's reading is given: I is "opgivet" wherever it is used.
    for (const std::string& step : steps) {
        if (has(needsOf(step), fl::symHtml("I") + " ")) {
            EXPECT_TRUE(has(needsOf(step), mark("I", "opgivet"))) << step;
        }
    }
    // Every "fra trin k" in step n points back to a step k < n that says "Find" the key.
    for (std::size_t n = 0; n < steps.size(); ++n) {
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            if (has(needsOf(steps[n]), "(fra trin " + std::to_string(k) + ")")) {
                EXPECT_LT(k, n + 1) << steps[n];
            }
        }
    }
    // The searched resistor is found, its value nowhere on the sheet.
    EXPECT_TRUE(has(sheet, "Find " + fl::symHtml("R1") + " – "));
    EXPECT_TRUE(has(sheet, fl::theoryText("Måler", true)));
}

TEST_F(CircuitSheetTest, GuideSheetOfAProblemIsTheMessageAlone) {
    use(circuitOf({}), {});
    EXPECT_EQ(fl::circuitGuideSheet(), fl::msgBox("Tegn mindst én komponent først.", true));
    EXPECT_TRUE(fl::sheetImages().figures.empty());

    use(circuitOf({comp("R", "n1", "10"), comp("L", "n2", "0.1")}, "ac"), {{"f", ""}});
    EXPECT_EQ(fl::circuitGuideSheet(), fl::msgBox("Skriv frekvensen f (normalt 50 Hz).", true));
}

TEST_F(CircuitSheetTest, TaskSheetOfADirectCurrentSeries) {
    dcSeries();
    fl::currentCircuit().sel = "n1";
    const std::string before = circuitText();
    const std::string sheet = fl::circuitTaskSheet();
    EXPECT_EQ(circuitText(), before);
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    EXPECT_TRUE(fl::sheetImages().formulas.empty());
    EXPECT_TRUE(fl::startsWith(sheet, "<div class=\"card sheet\" id=\"sheet\"><div "
                                      "class=\"sheet-head\"><div class=\"crumb\">Opgaveark · "
                                      "Jævnstrøm · " +
                                          fl::todayText() +
                                          "</div><h2>Opgave: regn kredsløbet</h2></div><p "
                                          "class=\"fig\"><img src=\"f:0\""));
    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Det er opgivet</h3><div class=\"known\"><div>"));
    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Find</h3><ol><li>den samlede modstand "
                           "R<sub>tot</sub></li><li>strømmen I og strømmen i hver "
                           "gren</li><li>spændingen over hver komponent</li><li>effekten P i hver "
                           "komponent og i alt</li></ol>"));
    EXPECT_TRUE(has(sheet, "<p class=\"hint0\">Skriv formlen først, sæt tallene ind, og husk "
                           "enheden på resultatet. Tjek til sidst med Kirchhoffs love.</p>"));
    EXPECT_EQ(count(sheet, "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>"), 10u);
    EXPECT_TRUE(has(sheet, "</table><p class=\"crumb\">Facit kan ses i \"Tegn et kredsløb\" (hele "
                           "udregningen) eller trin for trin i \"Kredsløb – "
                           "fremgangsmåde\".</p></div>"));
    EXPECT_FALSE(has(sheet, "msg bad"));
    EXPECT_FALSE(has(sheet, "0,5 A")); // no results
}

TEST_F(CircuitSheetTest, TaskSheetOfAnAlternatingCurrentCircuit) {
    acWithMeter();
    const std::string sheet = fl::circuitTaskSheet();
    EXPECT_TRUE(has(sheet, "Opgaveark · Vekselstrøm · "));
    EXPECT_EQ(count(sheet, "<li>"), 5u);
    EXPECT_TRUE(has(sheet, "<li>reaktanserne X<sub>L</sub> og X<sub>C</sub></li><li>impedansen Z "
                           "og vinklen φ</li><li>strømmen I og strømmen i hver "
                           "gren</li><li>spændingen over hver komponent</li><li>effekterne P, Q "
                           "og S og cos φ</li>"));
    EXPECT_TRUE(has(sheet, "Tjek til sidst med Kirchhoffs love og effekttrekanten (S² = P² + "
                           "Q²).</p>"));
    EXPECT_TRUE(has(sheet, "amperemeter A1"));
    EXPECT_TRUE(has(sheet, "Facit kan ses i"));
}

TEST_F(CircuitSheetTest, TaskSheetOfAProblemIsStillComplete) {
    use(circuitOf({comp("R", "n1", "10"), comp("L", "n2", "0.1")}, "ac"), {{"f", ""}});
    const std::string sheet = fl::circuitTaskSheet();
    const std::size_t picture = sheet.find("<p class=\"fig\">");
    ASSERT_NE(picture, std::string::npos);
    const std::size_t box = sheet.find(fl::msgBox("Skriv frekvensen f (normalt 50 Hz).", true));
    ASSERT_NE(box, std::string::npos);
    EXPECT_EQ(sheet.find("</p>", picture) + 4, box); // right after the picture
    // With the solve stopped nothing counts as given, and there is no facit to point to.
    EXPECT_FALSE(has(sheet, "Det er opgivet"));
    EXPECT_FALSE(has(sheet, "Facit kan ses i"));
    EXPECT_EQ(count(sheet, "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>"), 10u);
    EXPECT_TRUE(has(sheet, "effekttrekanten"));
}

TEST_F(CircuitSheetTest, TaskSheetWithoutGivenValues) {
    use(circuitOf({comp("R", "n1", ""), comp("R", "n2", "")}), {{"U", ""}});
    const std::string sheet = fl::circuitTaskSheet();
    EXPECT_FALSE(has(sheet, "Det er opgivet"));
    EXPECT_FALSE(has(sheet, "Facit kan ses i"));
    EXPECT_EQ(count(sheet, "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>"), 10u);
}

TEST_F(CircuitSheetTest, PictureIsAtMost720Wide) {
    std::vector<fl::CNodePtr> many;
    for (int i = 1; i <= 12; ++i)
        many.push_back(comp("R", "n" + std::to_string(i), "10"));
    use(circuitOf(many), {{"U", "230"}});
    double w = 0;
    double h = 0;
    fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
    ASSERT_GT(w, 720);
    const long long height = std::llround(720 * h / w);
    for (const std::string& sheet : {fl::circuitGuideSheet(), fl::circuitTaskSheet()})
        EXPECT_TRUE(has(sheet, "width=\"720\" height=\"" + std::to_string(height) + "\"></p>"));

    dcSeries();
    fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
    ASSERT_LT(w, 720);
    const auto narrow = static_cast<long long>(w);
    EXPECT_TRUE(has(fl::circuitGuideSheet(),
                    "width=\"" + std::to_string(narrow) + "\" height=\"" +
                        std::to_string(std::llround(double(narrow) * h / w)) + "\"></p>"));
}

TEST(TaskGaveKey, ReadsTheRowsOfTheGivenList) {
    const std::vector<std::string> rows = {
        "<div>" + fl::varSpan("U") + " = 230 V <span class=\"crumb\">– kildespænding</span></div>",
        "<div>" + fl::varSpan("R2") + " = " + fl::varSpan("R1") +
            " <span class=\"crumb\">– samme værdi (opgivet)</span></div>"};
    EXPECT_TRUE(fl::taskGaveKey(rows, "U"));
    EXPECT_TRUE(fl::taskGaveKey(rows, "R2"));
    EXPECT_FALSE(fl::taskGaveKey(rows, "R1")); // only named on the right
    EXPECT_FALSE(fl::taskGaveKey(rows, "U_R1"));
    EXPECT_FALSE(fl::taskGaveKey({}, "U"));
}
