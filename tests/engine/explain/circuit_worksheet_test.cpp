#include "explain/circuit_worksheet.h"

#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/clock.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "explain/worksheet_graphics.h"
#include "explain_fixture.h"
#include "figures/svg_style.h"
#include "figures/triangles.h"

#include <cmath>
#include <regex>

using fl::CNodePtr;
using fl::ValuesMap;

namespace {

// 5.3.2025 10:27 UTC.
std::int64_t fixedNow() {
    return std::int64_t(1741170420) * 1000;
}

struct Sheet {
    ValuesMap values;
    std::set<std::string> given;
    std::vector<std::string> givenLines;
    std::vector<fl::SheetStep> steps;
    std::vector<std::string> missing;
    std::vector<fl::StepMismatch> mismatches;
    bool stopped = false;
    fl::ExplainInfo info;
    std::vector<std::string> notices;
    std::vector<fl::StepMismatch> rounding;

    std::string write() {
        const fl::ClockOverride clock(fixedNow);
        fl::resetSheetImages();
        return fl::circuitWorksheet(values, given, givenLines, steps, missing, mismatches, stopped,
                                    info, notices, rounding);
    }
};

// Positions of the parts in the order given; -1 for a missing part.
std::vector<long> positions(const std::string& html, const std::vector<std::string>& parts) {
    std::vector<long> out;
    for (const auto& p : parts) {
        auto at = html.find(p);
        out.push_back(at == std::string::npos ? -1 : long(at));
    }
    return out;
}

} // namespace

TEST_F(ExplainTest, MissingInputHint) {
    use(circuitOf({leaf("R", "n1"), lossyCoil("n2")}, "ac"));
    const std::string source = "Skriv kildespændingen " + fl::varSpan("U") +
                               " eller den samlede strøm " + fl::varSpan("I") +
                               ", så kommer strømme og spændinger med.";
    const std::string values = "Skriv værdien for " + fl::varSpan("R1") + ", " +
                               fl::varSpan("R_L1") +
                               " – eller opgiv en anden kendt størrelse, fx " + fl::varSpan("I") +
                               ", " + fl::varSpan("P") + " eller en kendt strøm ved en komponent.";
    const std::string none = "Udfyld flere kendte værdier, hvis du skal bruge dem.";
    const std::string stopped = "De kom ikke med, fordi udregningen stoppede – ret de "
                                "indtastede tal, så de giver et reelt svar.";
    struct Case {
        std::vector<std::string> keys;
        std::set<std::string> given;
        bool stopped;
        std::string want;
    };
    const Case cases[] = {
        {{}, {}, false, none},
        {{"U"}, {}, false, source},
        {{"R1", "R_L1"}, {"U"}, false, values},
        {{"I", "R1", "X_L1", "R_L1"}, {"f"}, false, source + " " + values},
        {{"X_L1", "phi", "R7"}, {}, false, none},
        // A given voltage or current is not asked for again.
        {{"I"}, {"U"}, false, none},
        {{"U", "R1", "R_L1"}, {"I"}, false, values},
        // A solve that stopped lacks no input: its typed numbers give no real answer.
        {{"I", "U_R2", "R2"}, {"U", "R1"}, true, stopped},
        {{"I"}, {}, true, stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, stopped " << c.stopped);
        EXPECT_EQ(fl::missingInputHint(c.keys, c.given, c.stopped), c.want);
    }
}

TEST(WorksheetPicture, ShownHeight) {
    const double nan = std::nan("");
    struct Case {
        long long width;
        double w, h;
        long long want;
    };
    const Case cases[] = {
        {720, 1000, 500, 360}, {720, 720, 333, 333}, {538, 538, 357.6, 358}, {720, 0, 500, -1},
        {720, 1000, 0, -1},    {0, 1000, 500, -1},   {720, nan, 500, -1},    {720, -3, 500, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fl::worksheetPictureHeight(c.width, c.w, c.h), c.want) << c.w << " " << c.h;
}

TEST_F(ExplainTest, CompletionOfASeriesRow) {
    use(circuitOf({leaf("L", "n1"), leaf("C", "n2")}, "ac"));
    fl::ExplainInfo info;
    // No resistance at all: R_tot is 0; X_tot = XL − XC; every child gets I.
    ValuesMap values{{"I", 2}, {"X_L1", 30}, {"X_C1", 50}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values["R_tot"], 0);
    EXPECT_EQ(values["X_tot"], -20);
    EXPECT_EQ(values["I_L1"], 2);
    EXPECT_EQ(values["I_C1"], 2);

    // One resistor: R_tot takes its value; a known R_tot and X_tot stay.
    use(circuitOf({leaf("R", "n3"), leaf("L", "n4")}, "ac"));
    values = {{"R1", 40}, {"X_L1", 30}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values["R_tot"], 40);
    EXPECT_EQ(values["X_tot"], 30);
    values = {{"R1", 40}, {"R_tot", 41}, {"X_tot", 29}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values["R_tot"], 41);
    EXPECT_EQ(values["X_tot"], 29);

    // A group under the root: the row's inventory does not see its resistance, so the known
    // totals are kept and no zero is written.
    use(circuitOf({leaf("L", "n5"), group("P", "n6", {leaf("R", "n7"), leaf("C", "n8")})}, "ac"));
    values = {{"R_tot", 12.5}, {"X_tot", 7}, {"X_L1", 20}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values["R_tot"], 12.5);
    EXPECT_EQ(values["X_tot"], 7);
    values = {{"X_L1", 20}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values.count("R_tot"), 0u);

    // Direct current is never completed.
    use(circuitOf({leaf("R", "n9")}));
    values = {{"I", 1}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(ExplainTest, CompletionOfATopParallelGroup) {
    use(circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("C", "n3")})}, "ac"));
    fl::ExplainInfo info;
    info.altMethod = true;
    info.topParallel = true;
    info.group = root()->children[0];
    ValuesMap values{{"Z", 100}, {"phi", 60}, {"U", 230}, {"I", 2.3}, {"I_C1", 2}};
    fl::completeWorksheetValues(values, info);
    EXPECT_NEAR(values["R_tot"], 50, 1e-9);
    EXPECT_NEAR(values["X_tot"], -86.60254037844386, 1e-9);
    EXPECT_EQ(values["R_A"], values["R_tot"]);
    EXPECT_EQ(values["X_A"], values["X_tot"]);
    EXPECT_EQ(values["U_R1"], 230);
    EXPECT_EQ(values["U_C1"], 230);
    EXPECT_EQ(values["U_A"], 230);
    EXPECT_EQ(values["I_A"], 2.3);
    EXPECT_EQ(values["Z_A"], 100);

    // A known Ib decides the sign; 0 counts as inductive.
    values = {{"Z", 100}, {"phi", 60}, {"Ib", 0}, {"I_C1", 2}};
    fl::completeWorksheetValues(values, info);
    EXPECT_NEAR(values["X_tot"], 86.60254037844386, 1e-9);

    // altMethod without topParallel: nothing.
    info.topParallel = false;
    values = {{"Z", 100}, {"phi", 60}};
    fl::completeWorksheetValues(values, info);
    EXPECT_EQ(values.size(), 2u);
}

// Hundreds of unknowns make a line to read: the first eight and how many more.
TEST_F(ExplainTest, LongListsOfUnknownsAreCut) {
    use(circuitOf({leaf("R", "n1")}));
    Sheet s;
    std::string eight, ten;
    for (int k = 1; k <= 30; ++k) {
        const std::string key = "I_R" + std::to_string(k);
        s.missing.push_back(key);
        (k <= 8 ? eight : ten) += (k == 1 ? "" : ", ") + fl::varSpan(key);
        if (k == 10)
            break;
    }
    // Ten still fit.
    EXPECT_TRUE(has(s.write(), "givne værdier: " + eight + ten + ". "));
    for (int k = 11; k <= 400; ++k)
        s.missing.push_back("I_R" + std::to_string(k));
    const std::string html = s.write();
    EXPECT_TRUE(has(html, "givne værdier: " + eight + " og 392 flere. ")) << html.substr(0, 2000);
    EXPECT_FALSE(has(html, fl::varSpan("I_R9")));

    std::vector<std::string> resistors;
    for (char c = 'A'; c <= 'L'; ++c)
        resistors.push_back(std::string("R_") + c);
    EXPECT_TRUE(has(fl::missingInputHint(resistors, {"U"}, false),
                    "Skriv værdien for " + fl::varSpan("R_A") + ", " + fl::varSpan("R_B")));
    EXPECT_TRUE(has(fl::missingInputHint(resistors, {"U"}, false),
                    fl::varSpan("R_H") + " og 4 flere – eller opgiv"));
}

TEST_F(ExplainTest, DcWorksheetInOrder) {
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("R", "n3"), leaf("R", "n4")})}));
    Sheet s;
    // R1 = 4, R2 = R3 = 12 (6 Ω together), U = 20 V: I = 2 A.
    s.values = {{"U", 20},   {"I", 2},     {"R1", 4},    {"R2", 12},    {"R3", 12},
                {"U_R1", 8}, {"U_A", 12},  {"I_R1", 2},  {"I_A", 2},    {"I_R2", 1},
                {"I_R3", 1}, {"U_R2", 12}, {"U_R3", 12}, {"R_tot", 10}, {"R_A", 6}};
    s.given = {"U", "R1", "R2", "R3"};
    s.givenLines = {"<div>GIVEN-U</div>", "<div>GIVEN-R</div>"};
    s.steps = {{"Ohms lov", "", "BODY-1", "", ""}};
    s.notices = {"<div class=\"msg\">NOTICE</div>"};
    s.missing = {"P_R1"};
    const std::string html = s.write();
    EXPECT_EQ(html.rfind("<div class=\"card sheet\" id=\"sheet\"><div class=\"sheet-head\"><div "
                         "class=\"crumb\">Regneark · Jævnstrøm · 5.3.2025</div><h2>Udregning af "
                         "kredsløbet</h2></div><div class=\"msg\">NOTICE</div><div "
                         "class=\"spoiler\"><p class=\"fig\"><img src=\"f:0\" width=\"",
                         0),
              0u)
        << html.substr(0, 400);
    const auto at = positions(
        html,
        {"NOTICE", "Blå værdier er fundet ved udregning",
         "<div class=\"spoiler-alt\"><p class=\"fig\"><img src=\"f:1\"",
         "De udregnede værdier vises, når alle trin er vist",
         "<div class=\"msg\">Disse kunne ikke findes ud fra de givne værdier: " +
             fl::varSpan("P_R1") + ". Udfyld flere kendte værdier",
         "<h3 class=\"sh\">Givet</h3><div class=\"known\"><div>GIVEN-U</div><div>GIVEN-R</"
         "div></div>",
         "BODY-1", "<div class=\"spoiler\"><h3 class=\"sh\">Resultater</h3>",
         "<th>Del</th><th>R</th><th>U</th><th>I</th><th>P</th>", "<h3 class=\"sh\">Kontrol</h3>",
         "Kirchhoffs 2. lov", "Kirchhoffs 1. lov", "<h3 class=\"sh\">Grafik</h3>",
         "Spændingsfordeling i serieforbindelsen", "Strømfordeling i parallelgruppe A"});
    for (std::size_t k = 0; k < at.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(at[k], 0);
        if (k > 0) {
            EXPECT_LT(at[k - 1], at[k]);
        }
    }
    EXPECT_EQ(html.substr(html.size() - 12), "</div></div>");
    EXPECT_FALSE(has(html, "Udregningen stoppede"));
    EXPECT_FALSE(has(html, "✗"));
    EXPECT_FALSE(has(html, "Værdi"));
    EXPECT_FALSE(has(html, "Effekt i hver gren"));
    // The typed R1 is plain, the found values marked.
    EXPECT_TRUE(has(html, "<td>4 Ω</td><td class=\"calc\">8 V</td><td class=\"calc\">2 A</td><td "
                          "class=\"mut\">—</td>"))
        << html;
    // Picture sizes: at most 720 wide, the height in proportion, the bare one at the same width.
    std::smatch m;
    const std::regex img("<img src=\"f:(\\d)\" width=\"(\\d+)\" height=\"(\\d+)\">");
    auto it = std::sregex_iterator(html.begin(), html.end(), img);
    ASSERT_NE(it, std::sregex_iterator());
    const long w1 = std::stol((*it)[2]);
    ++it;
    ASSERT_NE(it, std::sregex_iterator());
    EXPECT_EQ(std::stol((*it)[2]), w1);
    EXPECT_LE(w1, 720);
    EXPECT_EQ(fl::sheetImages().figures.size(), 4u); // two pictures, two share bars
}

TEST_F(ExplainTest, WorksheetStoppedAndNothingToCheck) {
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {})}));
    Sheet s;
    s.stopped = true;
    const std::string html = s.write();
    EXPECT_TRUE(has(html, "<div class=\"msg bad\">Udregningen stoppede, fordi tallene ikke giver "
                          "et reelt svar. Tjek de indtastede værdier.</div>"));
    EXPECT_TRUE(has(html, "<h3 class=\"sh\">Kontrol</h3><p class=\"hint0\">Ingen kontrol mulig "
                          "med de fundne værdier.</p>"));
    // One resistor: no share bar and no graphics heading.
    EXPECT_FALSE(has(html, "Grafik"));
    EXPECT_FALSE(has(html, "Disse kunne ikke findes"));
    // A group without children is no row.
    EXPECT_TRUE(has(html, "<td>Hele kredsen</td>"));
    EXPECT_FALSE(has(html, "gruppe A"));
}

TEST_F(ExplainTest, AcWorksheetTables) {
    auto lossy = lossyCoil("n3");
    lossy->ownR = "10";
    use(circuitOf({leaf("R", "n1"), group("P", "n2", {lossy, leaf("C", "n4")})}, "ac"));
    Sheet s;
    s.values = {{"U", 230},  {"I", 2},      {"Z", 115},       {"phi", -20},   {"cosphi", 0.94},
                {"P", 400},  {"Q", 150},    {"S", 460},       {"R_tot", 100}, {"X_tot", -40},
                {"R1", 90},  {"L1", 0.1},   {"C1", 0.000022}, {"R_L1", 10},   {"X_A", -40},
                {"R_A", 10}, {"Z_A", 41},   {"U_A", 82},      {"I_A", 2},     {"P_R1", 360},
                {"Q_R1", 0}, {"S_R1", 360}, {"cosphi_R1", 1}, {"phi_R1", 0},  {"P_L1", 40}};
    s.given = {"U", "R1", "L1", "C1"};
    s.info.altMethod = true;
    const std::string html = s.write();
    EXPECT_TRUE(has(html, "Regneark · Vekselstrøm · 5.3.2025"));
    EXPECT_TRUE(has(html, "<th>Del</th><th>Værdi</th><th>R</th><th>X</th><th>Z</th><th>U</"
                          "th><th>I</th>"));
    // Root row: X_tot −40 Ω as 40 Ω with "kap.".
    EXPECT_TRUE(has(html, "<td class=\"calc\">40 Ω <span class=\"crumb\">kap.</span></td>"))
        << html;
    EXPECT_TRUE(has(html, "<td>22 µF</td>"));
    EXPECT_TRUE(has(html, "<td>0,1 H</td>"));
    EXPECT_TRUE(has(html, "\"kap.\" betyder, at gruppen er kapacitiv"));
    // Power table: the root row first, then the parts.
    const auto p = positions(html, {"Effekt i hver gren", "<td>Hele kredsen</td><td>kapacitiv</td>",
                                    "φ og Q står som positive tal"});
    EXPECT_GE(p[0], 0);
    EXPECT_LT(p[0], p[1]);
    EXPECT_LT(p[1], p[2]);
    EXPECT_TRUE(has(html, "<td class=\"calc\">20°</td>")); // φ shown as a size, no mark
    // Totals grid sits before the table.
    EXPECT_LT(html.find("<table class=\"kvgrid\""), html.find("<th>Værdi</th>"));

    // Without any branch power the table is left out, even with P known (nor can the sheet
    // find one: no part's current is known).
    s.values.erase("P_R1");
    s.values.erase("P_L1");
    s.values.erase("I");
    EXPECT_FALSE(has(s.write(), "Effekt i hver gren"));
}

TEST_F(ExplainTest, AcGraphicsSelection) {
    use(circuitOf({leaf("R", "n1"), leaf("L", "n2")}, "ac"));
    // R 30 Ω, X_L 40 Ω, I 2 A: U_R 60 V, U_L 80 V, U 100 V.
    ValuesMap values{{"I", 2},      {"Z", 50},     {"P", 120},
                     {"Q", 160},    {"S", 200},    {"phi", 53.13010235415598},
                     {"R_tot", 30}, {"X_tot", 40}, {"U", 100},
                     {"R1", 30},    {"X_L1", 40},  {"U_R1", 60},
                     {"U_L1", 80}};
    std::vector<fl::Pt> points;
    std::vector<std::string> labels;
    ASSERT_TRUE(fl::seriesVoltagePhasors(values, points, labels));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].x, 60, 1e-12);
    EXPECT_NEAR(points[0].y, 0, 1e-12);
    EXPECT_NEAR(points[1].x, 0, 1e-12);
    EXPECT_NEAR(points[1].y, 80, 1e-12);
    EXPECT_EQ(labels[1], fl::svgSymbol("U_L1"));

    fl::ExplainInfo info;
    fl::resetSheetImages();
    std::string g = fl::worksheetGraphics(true, values, info);
    EXPECT_TRUE(has(g, "Spændingstrekant"));
    EXPECT_TRUE(has(g, "Vektordiagram for spændingerne"));
    EXPECT_FALSE(has(g, "Strømtrekant"));

    // S unknown: none of the circuit figures.
    ValuesMap noS = values;
    noS.erase("S");
    EXPECT_EQ(fl::worksheetGraphics(true, noS, info), "");

    // Split branch currents: the current triangle leads, its caption says inductive for Ib ≥ 0.
    info.altMethod = true;
    info.splitBranchCurrents = true;
    info.group = root();
    values["Iw"] = 1.2;
    values["Ib"] = 1.6;
    g = fl::worksheetGraphics(true, values, info);
    EXPECT_TRUE(has(g, "Strømtrekant – strømmen er efter U (induktiv)"));
    EXPECT_TRUE(has(g, "Modstandstrekant (ækvivalent R og X)"));
    EXPECT_TRUE(has(g, "Vektordiagram for strømmene: U står lodret"));
    {
        // U upright as in every parallel diagram: the resistive 1,2 A runs up, the coil's 1,6 A
        // lags it by 90° to the right, so the sum points up and right, 4 : 3 across.
        ValuesMap branches = values;
        branches.insert({{"Iw_R1", 1.2}, {"Ib_R1", 0}, {"Iw_L1", 0}, {"Ib_L1", 1.6}});
        fl::resetSheetImages();
        fl::worksheetGraphics(true, branches, info);
        const std::string svg = figtest::lastFigure();
        const std::size_t at = svg.find("<line" + fl::svgStyleAttrs("ar res"));
        ASSERT_NE(at, std::string::npos);
        const std::string line = svg.substr(at, svg.find('>', at) - at);
        const auto coord = [&](const char* name) {
            return figtest::number(figtest::attrOf(line, name));
        };
        const double across = coord("x2") - coord("x1"), up = coord("y1") - coord("y2");
        EXPECT_GT(across, 0);
        EXPECT_GT(up, 0);
        EXPECT_NEAR(across / up, 1.6 / 1.2, 0.02);
        EXPECT_TRUE(figtest::hasText(svg, "U"));
    }
    // The reactive side is negative for an inductive circuit, so the triangle turns the other
    // way than for a capacitive one: the registered drawing is the one with that sign.
    for (double ib : {1.6, -1.6}) {
        SCOPED_TRACE(ib);
        values["Ib"] = ib;
        fl::resetSheetImages();
        g = fl::worksheetGraphics(true, values, info);
        const auto drawn = fl::sheetImages().figures;
        const std::string caption = ib > 0 ? "Strømtrekant – strømmen er efter U (induktiv)"
                                           : "Strømtrekant – strømmen er før U (kapacitiv)";
        EXPECT_TRUE(has(g, caption));
        fl::triangleFigure({fl::svgEqLabel("Iw", 1.2, "A"), 1.2, ""},
                           {fl::svgEqLabel("Ib", 1.6, "A"), ib > 0 ? -1.6 : 1.6, ""},
                           {fl::svgEqLabel("I", 2, "A"), 2, "hl"}, caption, "mut");
        ASSERT_EQ(fl::sheetImages().figures.size(), drawn.size() + 1);
        EXPECT_EQ(fl::sheetImages().figures.back(), drawn.front());
    }

    // Whole-circuit computation without U and I: only the resistance triangle.
    info = {};
    info.altMethod = true;
    info.wholeCircuit = true;
    ValuesMap whole{{"R_tot", 30}, {"X_tot", -40}, {"Z", 50}};
    g = fl::worksheetGraphics(true, whole, info);
    EXPECT_TRUE(has(g, "Modstandstrekant (ækvivalent R og X for hele kredsen) – kapacitiv")) << g;
}

TEST_F(ExplainTest, DcShareBarsLeaveMetersOut) {
    auto meter = leaf("A", "n9");
    use(circuitOf({leaf("R", "n1"), meter, group("P", "n2", {leaf("R", "n3"), leaf("V", "n4")})}));
    // Beside the ammeter A1 the group is B.
    ValuesMap values{{"U", 10}, {"U_R1", 4}, {"U_B", 6}, {"U_A1", 0}, {"I_R2", 1}, {"I_B", 1}};
    fl::resetSheetImages();
    // Two branches besides the ammeter: a voltage bar; the group has one branch besides the
    // voltmeter: no current bar.
    const std::string g = fl::worksheetGraphics(false, values, {});
    EXPECT_TRUE(has(g, "Spændingsfordeling i serieforbindelsen")) << g;
    EXPECT_FALSE(has(g, "Strømfordeling"));
    std::string bar;
    fl::parallelShareBar(root()->children[2], values, bar);
    EXPECT_EQ(bar, "");
}
