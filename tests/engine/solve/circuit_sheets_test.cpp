/*
 * Tests the two printable sheets made from the current circuit: the guide sheet, which lists
 * formulas in working order without results, and the task sheet, which leaves blank rows for the
 * student. A test builds a circuit, installs it with use(), asks for a sheet and searches the
 * HTML, with stepsOf and needsOf cutting out single steps and their inputs. Circuit and image
 * store are shared state, so the circuit must be installed before a sheet is made, and image
 * numbers count from the last reset. The closing tests look at the solution itself: which keys
 * count as given, and how its table writes values.
 */
#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_task_sheet.h"

#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "circuit/circuit_fixture.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_picture.h"
#include "core/expr.h"
#include "core/json.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "sheet_text.h"
#include "solve/circuit_sheet_parts.h"
#include "solve/circuit_solve.h"
#include "solve/theory_texts.h"

namespace {

// The step divisions of a guide sheet, in order.
std::vector<std::string> stepsOf(const std::string& sheet) {
    std::vector<std::string> out;
    const std::string open = "<div class=\"step\">";
    for (std::size_t p = sheet.find(open); p != std::string::npos;) {
        const std::size_t next = sheet.find(open, p + 1);
        // A piece runs from one opening tag to the next, so nested divisions stay inside it. The
        // last piece runs to the end of the sheet and thus also holds whatever follows the steps.
        out.push_back(sheet.substr(p, next == std::string::npos ? std::string::npos : next - p));
        p = next;
    }
    return out;
}

// Gives the inputs listed in a step, without the label and the closing tag. A step without such a
// line gives an empty string, so a check that something is absent passes for it.
std::string needsOf(const std::string& step) {
    const std::string head = "<b>Det skal du bruge:</b> ";
    const std::size_t p = step.find(head);
    if (p == std::string::npos)
        return "";
    return step.substr(p + head.size(), step.find("</p>", p) - p - head.size());
}

// Builds the HTML of an input with its origin, to be compared with what needsOf returns:
// mark("R1", "opgivet") is the symbol R1 followed by "(opgivet)" in small print.
std::string mark(const std::string& key, const std::string& source) {
    return fl::symHtml(key) + " <span class=\"crumb\">(" + source + ")</span>";
}

class CircuitSheetTest : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        fl::resetSheetImages();
    }
    // The value is text as a user would type it: "" for an unknown, "47u" with a prefix, "=R1" for
    // the same value as another component.
    static fl::CNodePtr comp(const std::string& kind, const std::string& id,
                             const std::string& value) {
        auto n = leaf(kind, id);
        n->value = value;
        return n;
    }
    // The pairs are laid over the source fields the circuit already has, and fields not named keep
    // their content. That is why a test that wants no frequency must blank it with {"f", ""}. The
    // circuit is a copy, so the caller's own source fields stay as they were.
    static void use(fl::Circuit c, const std::map<std::string, std::string>& src) {
        for (const auto& [k, v] : src)
            c.src[k] = v;
        fl::setCurrentCircuit(c);
    }
    // A snapshot to compare before and after making a sheet. The selection is added to the JSON
    // explicitly, so that a sheet which clears or moves it is noticed too.
    static std::string circuitText() {
        return fl::circuitToJson(fl::currentCircuit()).dump() + "|" + fl::currentCircuit().sel;
    }
    // R1 = 10 Ω and R2 = 20 Ω in series on 30 V.
    static void dcSeries() {
        use(circuitOf({comp("R", "n1", "10"), comp("R", "n2", "20")}), {{"U", "30"}});
    }
    // An unknown resistor in series with a 0.1 H coil, 230 V, an ammeter reading 2 A.
    static void acWithMeter() {
        // The reading settles the impedance, Z = 230 V / 2 A = 115 Ω, and the resistor follows
        // from that and the coil's reactance.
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
    // With a component selected, the snapshot below also shows that making the sheet leaves the
    // user's selection alone.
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
        // 7 is the length of src="m: and stoul stops at the closing quote, so this reads the
        // formula's number. It must be in range before it is used as an index.
        const std::size_t index = std::stoul(sheet.substr(p + 7));
        ASSERT_LT(index, fl::sheetImages().formulas.size());
        EXPECT_NE(fl::sheetImages().formulas[index], nullptr);
    }
    // Without this the loop above would pass on a sheet that has no formula images at all.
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
    // Stops the test here, since the steps are indexed directly below.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_TRUE(fl::startsWith(steps[0], "<div class=\"step\"><p class=\"h4\"><span "
                                         "class=\"stnum\">1</span> Find " +
                                             fl::symHtml("R_tot") + " – Serieforbindelse"));
    // Formulas without number lines, the reason, and the inputs, all given in step 1.
    EXPECT_TRUE(has(steps[0], "(formelsamlingen s. 3)</span></p><table class=\"eqs\">"));
    EXPECT_TRUE(has(steps[0], "<b>Hvorfor:</b> " + fl::theoryText("Serieforbindelse", false)));
    // Compared as a whole, so order, separator and the closing full stop count, and an extra input
    // would fail.
    EXPECT_EQ(needsOf(steps[0]), mark("R1", "opgivet") + ", " + mark("R2", "opgivet") + ".");
    EXPECT_FALSE(has(sheet, "30 V</td>")); // no numbers in the formulas
    // Step 2 uses what step 1 found.
    EXPECT_TRUE(has(needsOf(steps[1]), mark("R_tot", "fra trin 1")));
    EXPECT_TRUE(has(needsOf(steps[1]), mark("U", "opgivet")));

    EXPECT_TRUE(has(sheet, "<h3 class=\"sh\">Tjek dit resultat</h3><p class=\"hint0\">Brug "
                           "Kirchhoffs love som kontrol:"));
    EXPECT_FALSE(has(sheet, "msg bad"));
    // A coarse check of the nesting: an unclosed or surplus division would upset the layout of
    // what comes after the sheet.
    EXPECT_EQ(count(sheet, "<div"), count(sheet, "</div>"));
}

TEST_F(CircuitSheetTest, GuideSheetMarksOnlyTheTasksValuesAsGiven) {
    // Pure L-C: the planner sets cos φ = 0 itself; the task did not give it.
    use(circuitOf({comp("L", "n1", "0.1"), comp("C", "n2", "47u")}, "ac"), {{"U", "230"}});
    const std::string sheet = fl::circuitGuideSheet();
    bool usedCosPhi = false;
    for (const std::string& step : stepsOf(sheet)) {
        const std::string needs = needsOf(step);
        // A value the solve assumed or worked out must not be labelled "opgivet", or the student
        // would look for it in the task in vain.
        EXPECT_FALSE(has(needs, mark("cosphi", "opgivet"))) << step;
        EXPECT_FALSE(has(needs, mark("R_tot", "opgivet"))) << step;
        if (has(step, "Find " + fl::symHtml("P") + " – ")) {
            usedCosPhi = true;
            EXPECT_TRUE(has(needs, mark("U", "opgivet")));
            // cos φ stands last and bare, straight before the full stop: it is neither given nor
            // found in an earlier step, so it has no source to name.
            const std::string tail = ", " + fl::symHtml("cosphi") + ".";
            // Taking the smaller length keeps the unsigned subtraction from wrapping when the list
            // is shorter than the tail; the whole list is then compared and simply fails.
            EXPECT_EQ(needs.substr(needs.size() - std::min(needs.size(), tail.size())), tail);
        }
    }
    // The checks on cos φ sit inside a condition, so the test must also prove that a step finding
    // P was met.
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
        // The trailing blank is the one mark() puts between symbol and source. A symbol without a
        // source is followed by a comma or full stop and is passed over.
        if (has(needsOf(step), fl::symHtml("I") + " ")) {
            EXPECT_TRUE(has(needsOf(step), mark("I", "opgivet"))) << step;
        }
    }
    // Every "fra trin k" in step n points back to a step k < n that says "Find" the key.
    for (std::size_t n = 0; n < steps.size(); ++n) {
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            // The closing bracket belongs to the search, so that looking for step 1 does not also
            // match "fra trin 12".
            if (has(needsOf(steps[n]), "(fra trin " + std::to_string(k) + ")")) {
                // n counts from 0 while the printed numbers start at 1, so steps[n] is step n + 1.
                // The second step, n = 1, may therefore refer to step 1 but not to itself.
                EXPECT_LT(k, n + 1) << steps[n];
            }
        }
    }
    // The searched resistor is found, its value nowhere on the sheet.
    EXPECT_TRUE(has(sheet, "Find " + fl::symHtml("R1") + " – "));
    EXPECT_TRUE(has(sheet, fl::theoryText("Måler", true)));
}

namespace {

// The numbers written in a piece of sheet HTML, scripts, crumbs and step numbers left out: the
// plain digits with their decimal comma, read as numbers.
std::vector<double> numbersOf(std::string html) {
    // The order matters: the pairs that drop a tag with its content come first, and the bare "<"
    // to ">" comes last, because it would otherwise remove the tags the others look for.
    // Subscripts go because they hold numbers that are part of a name, superscripts because they
    // are exponents.
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"<sub>", "</sub>"},
                                      {"<sup>", "</sup>"},
                                      {"<span class=\"crumb\">", "</span>"},
                                      {"<span class=\"stnum\">", "</span>"},
                                      {"<b>Hvorfor:</b>", "</p>"},
                                      {"<b>Det skal du bruge:</b>", "</p>"},
                                      {"<", ">"}})
        for (std::size_t p = html.find(open); p != std::string::npos; p = html.find(open, p)) {
            const std::size_t e = html.find(close, p + open.size());
            // The blank keeps digits on either side of a removed piece from running together into
            // one number. A piece that is never closed is cut to the end of the text.
            html.replace(p, e == std::string::npos ? html.size() - p : e + close.size() - p, " ");
        }
    std::vector<double> out;
    for (std::size_t i = 0; i < html.size();) {
        if (!std::isdigit(static_cast<unsigned char>(html[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        // A comma belongs to the number only when a digit follows: "4,7" is one number, "10, 20"
        // is two. A minus sign is not read, so only sizes come out.
        while (j < html.size() && (std::isdigit(static_cast<unsigned char>(html[j])) ||
                                   (html[j] == ',' && j + 1 < html.size() &&
                                    std::isdigit(static_cast<unsigned char>(html[j + 1])))))
            ++j;
        out.push_back(std::stod(fl::replaceAll(html.substr(i, j - i), ",", ".")));
        i = j;
    }
    return out;
}

// Walks a formula tree and appends the size of each number in it. The sign is dropped as in
// numbersOf, so −90 is looked up as 90. The list is added to, not cleared, which lets the caller
// collect from several formulas; the node must not be null.
void collectNums(const fl::NodePtr& node, std::vector<double>& out) {
    if (node->kind == fl::Node::Num)
        out.push_back(std::fabs(node->value));
    for (const fl::NodePtr& child : fl::childrenOf(node))
        collectNums(child, out);
}

} // namespace

// The guide keeps its promise "Her får du ikke tallene regnet ud": its steps are formulas in
// symbols, with numbers only where the task gave them (and the small whole numbers of the
// formulas themselves), also for a parallel group worked with complex numbers and for values
// the program finds by trying.
TEST_F(CircuitSheetTest, GuideSheetShowsNoWorkedOutNumber) {
    // A coil with a resistance of its own, given in a field apart from the inductance.
    const auto lossy = [](const char* id, const char* value, const char* own) {
        auto n = comp("L", id, value);
        n->ownR = own;
        return n;
    };
    struct Case {
        const char* name;
        fl::Circuit circuit;
        std::map<std::string, std::string> src;
        // The numbers as they are written, without prefix: "100u" is listed as 100. The look-up is
        // exact, which works because 0.2 here and "0,2" on the sheet are read from the same
        // decimal digits. A new case must list each number its task gives, and a number used
        // twice, like 30 in the last case, needs one entry.
        std::set<double> typed;
    };
    const std::vector<Case> cases = {
        {"series with a parallel group",
         circuitOf({comp("R", "n1", "40"), comp("C", "n2", "100u"),
                    group("P", "n3", {lossy("n4", "0.2", "5"), comp("C", "n5", "22u")})},
                   "ac"),
         {{"U", "230"}, {"f", "50"}},
         {230, 50, 40, 100, 0.2, 5, 22}},
        {"unknown resistor found by trying",
         circuitOf({comp("R", "n1", ""),
                    group("P", "n2", {comp("R", "n3", "60"), comp("L", "n4", "0.2")})},
                   "ac"),
         {{"U", "230"}, {"f", "50"}, {"I", "3"}},
         {230, 50, 60, 0.2, 3}},
        {"parallel with the current given",
         circuitOf(
             {group("P", "n1",
                    {comp("R", "n2", "10"), lossy("n3", "0.1", "3"), comp("C", "n4", "47u")})},
             "ac"),
         {{"I", "5"}, {"f", "50"}},
         {5, 50, 10, 0.1, 3, 47, 100}}, // 100 V: the helping voltage the method picks
        {"lossy coil in series",
         circuitOf({comp("R", "n1", "10"), lossy("n2", "0.1", "4")}, "ac"),
         {{"U", "230"}, {"f", "50"}},
         {230, 50, 10, 0.1, 4}},
        {"parallel branches, each a series chain: their powers added",
         circuitOf({group("P", "n1",
                          {group("S", "n2", {comp("R", "n3", "10"), comp("L", "n4", "0.05")}),
                           group("S", "n5", {comp("R", "n6", "20"), comp("C", "n7", "47u")})})},
                   "ac"),
         {{"U", "230"}, {"f", "50"}},
         {230, 50, 10, 0.05, 20, 47}},
        {"capacitive parallel: the reactive current's size",
         circuitOf({group("P", "n1",
                          {comp("R", "n2", "100"), comp("L", "n3", "1"), comp("C", "n4", "47u")})},
                   "ac"),
         {{"U", "230"}, {"f", "50"}},
         {230, 50, 100, 1, 47}},
        {"direct current, mixed",
         circuitOf({comp("R", "n1", "10"),
                    group("P", "n2", {comp("R", "n3", "20"), comp("R", "n4", "30")})}),
         {{"U", "30"}},
         {30, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.circuit, c.src);
        // SetUp clears the store once per test, but this loop makes several sheets. Clearing it
        // here keeps the formula numbers in a sheet tied to that sheet's own formulas.
        fl::resetSheetImages();
        const std::string sheet = fl::circuitGuideSheet();
        const std::size_t from = sheet.find("<div class=\"steps\">");
        const std::size_t to = sheet.find("<h3 class=\"sh\">Tjek dit resultat");
        ASSERT_NE(from, std::string::npos) << sheet;
        // Only the steps are examined; the list of known values and the closing check lie outside
        // the slice. If the end heading is missing, the slice simply runs to the end of the sheet.
        std::string steps = sheet.substr(from, to - from);
        // The formulas: every equation table and the formula images in them.
        std::string tables;
        for (std::size_t p = steps.find("<table class=\"eqs\">"); p != std::string::npos;
             p = steps.find("<table class=\"eqs\">")) {
            // 8 is the length of the closing table tag, which thus goes along with the table.
            const std::size_t e = steps.find("</table>", p) + 8;
            tables += steps.substr(p, e - p);
            // Erasing has two uses: the search from the start finds the next table and finally
            // ends, and what remains in steps is the wording alone, which is checked by its own
            // rule below.
            steps.erase(p, e - p);
        }
        // First the digits in the table text. An image tag is stripped with its formula number, so
        // the numbers drawn inside the formulas are collected from their trees next.
        std::vector<double> shown = numbersOf(tables);
        for (std::size_t p = tables.find("src=\"m:"); p != std::string::npos;
             p = tables.find("src=\"m:", p + 1))
            collectNums(fl::sheetImages().formulas.at(std::stoul(tables.substr(p + 7))), shown);
        // The formulas' own numbers: 1/z, 2π, √3, and the 0° and 90° of a pure component.
        const std::set<double> constants = {0, 1, 2, 3, 90};
        for (double x : shown)
            EXPECT_TRUE(c.typed.count(x) || constants.count(x)) << x << " in " << tables;
        // The words around them name the method's own numbers (90°, a page), never a worked-out
        // value: a number with decimals there is one the task gave.
        for (double x : numbersOf(steps))
            EXPECT_TRUE(x == std::floor(x) || c.typed.count(x)) << x << " in " << steps;
    }
}

TEST_F(CircuitSheetTest, GuideSheetOfAProblemIsTheMessageAlone) {
    use(circuitOf({}), {});
    // The whole return value is compared: a guide without a solution has no heading and no steps,
    // and as the next line shows it registers no picture.
    EXPECT_EQ(fl::circuitGuideSheet(), fl::msgBox("Tegn mindst én komponent først.", true));
    EXPECT_TRUE(fl::sheetImages().figures.empty());

    // Complete but for the frequency, so the message must ask for f and nothing else.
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
    // Unlike the guide, the task sheet must not give the formulas away; the picture is the one
    // image it stores.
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
    // Ten empty rows for the student's own working, each with a line break in the first cell that
    // makes it two lines high.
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
    // One item more than for direct current: reactances and impedance with its angle take the
    // place of the total resistance. The count covers the whole sheet, so another list anywhere on
    // it would fail here.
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
    // Both finds must succeed before their positions are compared, as adding 4 to npos would wrap
    // round to 3 and mean nothing.
    ASSERT_NE(picture, std::string::npos);
    const std::size_t box = sheet.find(fl::msgBox("Skriv frekvensen f (normalt 50 Hz).", true));
    ASSERT_NE(box, std::string::npos);
    // 4 is the length of the closing paragraph tag, so the box has to start at the first character
    // after the picture.
    EXPECT_EQ(sheet.find("</p>", picture) + 4, box); // right after the picture
    // With the solve stopped nothing counts as given, and there is no facit to point to.
    EXPECT_FALSE(has(sheet, "Det er opgivet"));
    EXPECT_FALSE(has(sheet, "Facit kan ses i"));
    // The page stays usable without a solution: the blank rows remain, and so does the closing
    // hint for alternating current.
    EXPECT_EQ(count(sheet, "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>"), 10u);
    EXPECT_TRUE(has(sheet, "effekttrekanten"));
}

TEST_F(CircuitSheetTest, TaskSheetWithoutGivenValues) {
    // Nothing is filled in here, neither the components nor the source, so the heading for given
    // values must disappear instead of standing above an empty list.
    use(circuitOf({comp("R", "n1", ""), comp("R", "n2", "")}), {{"U", ""}});
    const std::string sheet = fl::circuitTaskSheet();
    EXPECT_FALSE(has(sheet, "Det er opgivet"));
    EXPECT_FALSE(has(sheet, "Facit kan ses i"));
    EXPECT_EQ(count(sheet, "<tr><td>&nbsp;<br>&nbsp;</td><td></td><td></td></tr>"), 10u);
}

TEST_F(CircuitSheetTest, PictureIsAtMost720Wide) {
    std::vector<fl::CNodePtr> many;
    // Twelve components in a row make the drawing wider than the limit; the assertion below
    // confirms it, since otherwise no scaling would be tested.
    for (int i = 1; i <= 12; ++i)
        many.push_back(comp("R", "n" + std::to_string(i), "10"));
    use(circuitOf(many), {{"U", "230"}});
    double w = 0;
    double h = 0;
    // Called just for the natural size of the current circuit's drawing, so it has to come after
    // use().
    fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
    ASSERT_GT(w, 720);
    // Width and height shrink by the same factor: a drawing of 1440 by 200 would be shown as 720
    // by 100.
    const long long height = std::llround(720 * h / w);
    for (const std::string& sheet : {fl::circuitGuideSheet(), fl::circuitTaskSheet()})
        EXPECT_TRUE(has(sheet, "width=\"720\" height=\"" + std::to_string(height) + "\"></p>"));

    dcSeries();
    fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
    ASSERT_LT(w, 720);
    // A narrow drawing keeps its size, but the width is cut to whole pixels first and the height
    // is worked out from the cut width. With 300.6 by 150.3 that gives 300 by 150.
    const auto narrow = static_cast<long long>(w);
    EXPECT_TRUE(has(fl::circuitGuideSheet(),
                    "width=\"" + std::to_string(narrow) + "\" height=\"" +
                        std::to_string(std::llround(double(narrow) * h / w)) + "\"></p>"));
}

TEST_F(CircuitSheetTest, TaskGaveKeyHoldsWhatTheTaskGaveAndNothingTheSolveChose) {
    struct Case {
        const char* name;
        std::vector<fl::CNodePtr> parts;
        const char* mode;
        std::map<std::string, std::string> src;
        // Keys are component names, not the ids of the nodes, and are numbered per kind: in the
        // L-C case n1 is L1 and n2 is C1. This list must be complete, as it is compared with the
        // whole set; notGiven is a selection.
        std::vector<std::string> given;
        std::vector<std::string> notGiven;
    };
    // In the last case R1 can be worked out, since X = 2π · 50 · 0.2 ≈ 62.8 Ω and √(100² − 62.8²)
    // ≈ 77.8 Ω. A value found like that is still not given.
    const Case cases[] = {
        // "=R1" is given by the task as much as a number is.
        {"same value",
         {comp("R", "n1", "10"), comp("R", "n2", "=R1")},
         "dc",
         {{"U", "30"}},
         {"U", "R1", "R2"},
         {"R_tot", "I", "P_tot"}},
        // The planner sets cos φ = 0 itself.
        {"pure L-C",
         {comp("L", "n1", "0.1"), comp("C", "n2", "47u")},
         "ac",
         {{"U", "230"}, {"f", "50"}},
         {"U", "f", "L1", "C1"},
         {"cosphi", "R_tot", "I", "Z"}},
        // Only Z: the solve works with an auxiliary source voltage of its own.
        {"impedance alone",
         {comp("R", "n1", ""), comp("L", "n2", "0.2")},
         "ac",
         {{"f", "50"}, {"Z", "100"}},
         {"f", "Z", "L1"},
         {"U", "I", "R1", "cosphi"}},
    };
    for (const Case& c : cases) {
        use(circuitOf(c.parts, c.mode), c.src);
        const fl::CircuitSolution solution = fl::solveCurrentCircuit();
        // A solve that stopped with a message has no keys worth comparing, so the test ends here
        // and names the case.
        ASSERT_EQ(solution.message, "") << c.name;
        EXPECT_EQ(solution.givenKeys, std::set<std::string>(c.given.begin(), c.given.end()))
            << c.name;
        for (const std::string& key : c.given)
            EXPECT_TRUE(fl::taskGaveKey(solution, key)) << c.name << " " << key;
        for (const std::string& key : c.notGiven)
            EXPECT_FALSE(fl::taskGaveKey(solution, key)) << c.name << " " << key;
    }
}

// A value is written one way on a sheet: the table under the drawing gives a small current or a
// large resistance the same SI prefix the drawing does, never a power of ten.
TEST_F(CircuitSheetTest, TableWritesValuesWithThePrefixTheDrawingUses) {
    // Chosen to add up to a round 1 MΩ, so that 10 V gives exactly 10 µA: a current small enough
    // to tempt the table into a power of ten.
    use(circuitOf({comp("R", "n1", "470k"), comp("R", "n2", "530k")}), {{"U", "10"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    const std::size_t table = s.worksheet.find("<div class=\"tbl\"><table>");
    ASSERT_NE(table, std::string::npos);
    // Cuts out the table alone, so that a value or a power of ten elsewhere in the worksheet can
    // neither satisfy nor break the checks.
    const std::string rows = s.worksheet.substr(table, s.worksheet.find("</table>", table) - table);
    // I = 10 V / 1 MΩ, and U_R1 = 4,7 V across 470 kΩ.
    for (const char* shown : {"10 µA", "470 kΩ", "4,7 V", "1 MΩ"})
        EXPECT_NE(rows.find(shown), std::string::npos) << shown << " in " << rows;
    // The start of a negative power of ten, as in 10 · 10⁻⁶ A for the current above.
    EXPECT_EQ(rows.find("10⁻"), std::string::npos) << rows;
}
