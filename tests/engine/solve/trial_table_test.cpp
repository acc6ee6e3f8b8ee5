// The explanation of a numeric search (its hint, the rows of trials from the first guess to
// the result, the solved values and other solutions) and the message for a solve that cannot
// start.

#include "core/quantity.h"
#include "sheet_text.h"
#include "solve/trial_table.h"
#include "solve_fixture.h"

using fl::SearchSolution;
using fl::SearchTarget;

namespace {

// The labels of the table's rows in order.
std::vector<std::string> rowLabels(const std::string& html) {
    // Reads only cells written as a bare "<td>", which in a trial table is the first cell of each
    // row. This is a plain text search, so it depends on the exact markup.
    std::vector<std::string> labels;
    for (auto at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1)) {
        const auto cell = html.find("<td>", at);
        const auto next = html.find("<tr", at + 1);
        // Skips rows without a bare cell of their own. For the header, which uses th, the first
        // "<td>" lies beyond the next row's start; for the equation rows after the table, whose
        // cells have classes, there is none left to find.
        if (cell == std::string::npos || (next != std::string::npos && cell > next))
            continue;
        // The 4 is the length of "<td>", taken off both the start and the length so that just the
        // cell's text remains.
        labels.push_back(html.substr(cell + 4, html.find("</td>", cell) - cell - 4));
    }
    return labels;
}

} // namespace

// Sets up a series circuit with one unknown resistor and hands out made-up search paths, so the
// tests can call trialTable directly without running a search. The circuit must be in place first,
// because the table calculates the current for each trial from it.
class TrialTable : public SolveTest {
protected:
    // 12 V over R1 and R2 = 8 Ω in series: the trials search R1 against the current.
    void SetUp() override {
        // The base fixture has to be set up before the circuit is put into it. The empty value
        // makes R1 the unknown.
        SolveTest::SetUp();
        use({node("R", ""), node("R", "8")}, "dc", {});
    }
    // Makes a path for one unknown that rises by 1 from 2: three points give 2, 3, 4 and the
    // solution 4.
    static SearchSolution pathOf(int points) {
        SearchSolution s;
        for (int i = 0; i < points; ++i)
            s.path.push_back({2.0 + i});
        // The solution equals the last point of the path, which is the point shown in the row
        // "Resultat".
        s.values = {2.0 + points - 1};
        return s;
    }
    // The known values only; R1 is left out, since each trial supplies its own guess for it.
    static fl::ValuesMap start() { return {{"U", 12}, {"R2", 8}}; }
};

// Up to nine points are all shown. A longer path keeps its first five and last four, the very last
// being labelled "Resultat": with 10 points only number 6 is missing, with 25 numbers 6 to 21 are.
// The numbers left keep their place in the search and are not renumbered.
TEST_F(TrialTable, RowsOfShortAndLongPaths) {
    struct Case {
        int points;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {1, {"Resultat"}},
        {9, {"1", "2", "3", "4", "5", "6", "7", "8", "Resultat"}},
        {10, {"1", "2", "3", "4", "5", "7", "8", "9", "Resultat"}},
        {25, {"1", "2", "3", "4", "5", "22", "23", "24", "Resultat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const auto steps =
            fl::trialTable(pathOf(c.points), {"R1"}, {{"I", 0.5}}, false, {}, start(), {});
        // ASSERT stops the test here, because the checks below index the first step.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].title, "De ukendte findes ved at prøve sig frem");
        EXPECT_EQ(steps[0].ref, "");
        EXPECT_EQ(steps[0].solvedKey, "");
        EXPECT_EQ(rowLabels(steps[0].body), c.labels);
        // Only the result row and its cells are marked.
        EXPECT_EQ(count(steps[0].body, "class=\"calc\""), 3u);
        EXPECT_NE(steps[0].body.find("<tr class=\"calc\"><td>Resultat</td>"), std::string::npos);
    }
}

// The current column is calculated and not taken from the path: 12 V / (4 + 8) Ω = 1 A for the
// first guess, and 12 / (16 + 8) = 0,5 A for the result, which is the given value.
TEST_F(TrialTable, TheWholeStepOfOneUnknown) {
    SearchSolution s;
    s.path = {{4}, {16}};
    s.values = {16};
    const auto steps = fl::trialTable(s, {"R1"}, {{"I", 0.5}}, false, {}, start(), {});
    const std::string want =
        "<p class=\"hint0\">De ukendte (" + v("R1") +
        ") kan ikke isoleres i én formel ad gangen her, fordi de hænger sammen gennem hele "
        "kredsen. Så programmet prøver sig frem: det gætter på de ukendte, regner hele kredsen "
        "igennem (med de samme formler som nedenfor – for vekselstrøm med komplekse tal, "
        "Parallel s. 10–11) og retter gættet, indtil de udregnede værdier passer med de "
        "opgivne: " +
        v("I") + " = 0,5 A.</p><div class=\"tbl\"><table><tr><th>Forsøg</th><th>" + v("R1") +
        "</th><th>" + v("I") +
        " udregnet</th></tr><tr><td>1</td><td>4 Ω</td><td>1 A</td></tr><tr "
        "class=\"calc\"><td>Resultat</td><td class=\"calc\">16 Ω</td><td "
        "class=\"calc\">0,5 A</td></tr></table></div><table class=\"eqs\"><tr class=\"num\"><td "
        "class=\"l\">" +
        v("R1") +
        "</td><td class=\"m\">=</td><td class=\"r\"><b>16 Ω</b></td><td class=\"n\">passer med "
        "alle opgivne værdier</td></tr></table>";
    EXPECT_EQ(steps[0].body, want);
}

// With four unknowns the table is left out, but there is still one result line for each unknown,
// and the note on another solution remains.
TEST_F(TrialTable, FourUnknownsGiveNoTableButTheRest) {
    SearchSolution s = pathOf(3);
    s.values = {1, 2, 3, 4};
    SearchSolution other;
    other.values = {5, 6, 7, 8};
    const auto steps =
        fl::trialTable(s, {"R1", "R2", "R3", "R4"}, {{"I", 1}}, false, {other}, start(), {});
    EXPECT_EQ(steps[0].body.find("<div class=\"tbl\">"), std::string::npos);
    EXPECT_EQ(count(steps[0].body, "passer med alle opgivne værdier"), 4);
    EXPECT_NE(steps[0].body.find("der findes også en anden løsning"), std::string::npos);
}

TEST_F(TrialTable, OtherSolutionsJoined) {
    // pathOf(2) ends in 3, the same value as b, and b is still reported: the other solutions are
    // listed as they are given, without comparison to the main one. They need only their values,
    // not a path.
    SearchSolution a = pathOf(2), b, c;
    b.values = {3};
    c.values = {4.5};
    const std::string lead =
        "<div class=\"msg\">Bemærk: der findes også en anden løsning, som passer lige så godt: ";
    const std::string tail = ". Tjek opgaven for, hvilken der er den rigtige.</div>";
    auto one = fl::trialTable(a, {"R1"}, {{"I", 1}}, false, {b}, start(), {});
    EXPECT_NE(one[0].body.find(lead + v("R1") + " = 3 Ω" + tail), std::string::npos);
    auto two = fl::trialTable(a, {"R1"}, {{"I", 1}}, false, {b, c}, start(), {});
    EXPECT_NE(two[0].body.find(lead + v("R1") + " = 3 Ω – eller " + v("R1") + " = 4,5 Ω" + tail),
              std::string::npos);
    auto none = fl::trialTable(a, {"R1"}, {{"I", 1}}, false, {}, start(), {});
    // The quote after msg is left out on purpose of the search text, so a class name that merely
    // begins with msg would also be found.
    EXPECT_EQ(none[0].body.find("class=\"msg"), std::string::npos);
}

// A trial that fails must not lose its row: the guess is still shown, and the unit stays beside
// the question mark.
TEST_F(TrialTable, ARowThatCannotBeComputedShowsQuestionMarks) {
    SearchSolution s;
    s.path = {{4}, {16}};
    s.values = {16};
    // Without "U" the circuit cannot be computed.
    const auto steps = fl::trialTable(s, {"R1"}, {{"I", 0.5}}, false, {}, {{"R2", 8}}, {});
    EXPECT_NE(steps[0].body.find("<td>4 Ω</td><td>? A</td>"), std::string::npos);
}

TEST_F(TrialTable, MissingValuesMessage) {
    const std::string unknown = "Disse værdier kendes ikke: <b>" + v("R1") + ", " + v("L1") +
                                "</b>. Skriv dem, hvis opgaven giver dem.";
    const std::string noSource = "Der mangler en spænding eller strøm: skriv kildespændingen " +
                                 v("U") + " eller den samlede strøm " + v("I") + ".";
    auto instead = [](const std::string& alternatives) {
        return "Er en værdi ukendt med vilje, skal opgaven give en anden størrelse i stedet – "
               "fx " +
               alternatives +
               ", eller en kendt spænding eller strøm ved en komponent (kolonnerne \"Kendt U\" og "
               "\"Kendt I\"). Der skal være lige så mange kendte værdier som ukendte.";
    };
    // The alternatives depend on the kind of circuit: AC can also be given Z or cos φ, while DC
    // offers the current and the total power.
    const std::string ac =
        instead(v("I") + ", " + v("Z") + ", " + v("P") + " eller " + v("cosphi"));
    const std::string dc = instead(v("I") + " eller " + v("P_tot"));
    const std::vector<std::string> keys{"R1", "L1"};
    EXPECT_EQ(fl::missingValuesMessage(keys, {}, true), unknown + " " + noSource + " " + ac);
    EXPECT_EQ(fl::missingValuesMessage(keys, {}, false), unknown + " " + noSource + " " + dc);
    EXPECT_EQ(fl::missingValuesMessage(keys, {{"U", 230}}, true), unknown + " " + ac);
    // A NaN counts as not given, but I = 2 is enough as a source, so the request for one is left
    // out.
    EXPECT_EQ(fl::missingValuesMessage(keys, {{"U", NAN}, {"I", 2}}, false), unknown + " " + dc);
    EXPECT_EQ(fl::missingValuesMessage({}, {{"U", NAN}}, true), noSource);
    // With no unknown keys and a known current there is nothing to report, and the message is
    // empty.
    EXPECT_EQ(fl::missingValuesMessage({}, {{"I", 1}}, true), "");
}
