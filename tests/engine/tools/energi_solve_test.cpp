/*
 * Tests the energy and price solver, which takes a price, a list of appliance rows and an optional
 * comparison of two appliances, all as typed text. A row whose cells cannot be read or are missing
 * is left out and named, while a number that is impossible, such as a negative one, refuses the
 * whole calculation. Accepted rows are summed to energy and price, and the first of them becomes
 * the worked example. All calls go through solveEnergi, which also checks what holds for every
 * result. Sheet images, settings and the step describer are shared state, so tests that depend on
 * them reset or set them first.
 */
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/number_format.h"
#include "core/settings_guard.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "tool_test.h"
#include "tools/energi_solve.h"

namespace {

using fl::ApplianceRow;
using fl::SavingFields;

// The four texts are the power before, the power after, the hours per year and the investment.
// Left empty, they mean that no comparison is asked for.
const SavingFields noSaving = {"", "", "", ""};

// Checks the common contract on each call: the title is set even on failure, a success has no
// message and a failure has no html. It uses EXPECT and not ASSERT, because the ASSERT macros only
// work in functions that return void.
fl::ToolOut solveEnergi(const std::string& price, const std::vector<ApplianceRow>& rows,
                        const SavingFields& saving = noSaving) {
    fl::ToolOut out;
    fl::energiSolve(out, price, rows, saving);
    EXPECT_EQ(out.title, "Energi og pris");
    EXPECT_TRUE(out.values.empty());
    if (out.ok) {
        EXPECT_TRUE(out.message.empty());
    } else {
        EXPECT_TRUE(out.html.empty());
    }
    return out;
}

TEST(EnergiSolve, FailuresGiveOneBadBox) {
    // The cells are name, power in watts, hours per day and days.
    const ApplianceRow good = {"Lampe", "60", "5", "30"};
    struct Case {
        const char* name;
        std::string price;
        std::vector<ApplianceRow> rows;
        SavingFields saving;
        // Only a part of the message, searched for as a substring; the exact texts are compared
        // further down.
        const char* want;
    };
    // An unreadable cell only skips its row, so the refusal comes when no row is left, and a
    // comparison alone does not make up for that. In "total not finite" each row is fine by
    // itself: 1e308 W for one hour is 1e305 kWh, or 1e308 kr at 1000 kr/kWh. Only the sum, 2e308
    // kr, passes the largest double, about 1.8e308, so no single row can be blamed.
    const Case cases[] = {
        {"zero price", "0", {good}, noSaving, "Skriv elprisen i kr/kWh."},
        {"negative price", "-1", {good}, noSaving, "Skriv elprisen i kr/kWh."},
        {"unreadable price", "abc", {good}, noSaving, "Skriv elprisen i kr/kWh."},
        {"empty price", "", {good}, noSaving, "Skriv elprisen i kr/kWh."},
        {"no rows", "2", {}, noSaving, "Udfyld mindst ét apparat med effekt, timer og dage."},
        {"rows all skipped",
         "2",
         {{"A", "", "2", "3"}, {"B", "100", "x", "3"}, {"C", "100", "2", ""}},
         noSaving,
         "Udfyld mindst ét apparat med effekt, timer og dage."},
        {"comparison but no rows",
         "2",
         {},
         {"60", "8", "1000", "52"},
         "Udfyld mindst ét apparat med effekt, timer og dage."},
        {"negative power names the appliance",
         "2",
         {good, {"Varmepumpe", "-100", "2", "3"}},
         noSaving,
         "Ret tallene for „Varmepumpe“."},
        {"negative hours, unnamed row by position",
         "2",
         {good, {"", "100", "-2", "3"}},
         noSaving,
         "Ret tallene for apparat nr. 2."},
        {"negative days, name escaped", "2", {{"R&D", "100", "2", "-3"}}, noSaving, "„R&amp;D“"},
        {"negative hours per year",
         "2",
         {good},
         {"60", "8", "-1000", ""},
         "Ret tallene i sammenligningen."},
        {"negative investment",
         "2",
         {good},
         {"60", "8", "1000", "-52"},
         "Ret tallene i sammenligningen."},
        {"negative power before", "2", {good}, {"-60", "8", "1000", ""}, "sammenligningen"},
        // Too large numbers: the row, the total or the comparison named, not a vague "check".
        {"product not finite",
         "2",
         {good, {"Ovn", "1e300", "24", "1e300"}},
         noSaving,
         "Med tallene for „Ovn“ bliver energien og prisen for store til at regne med."},
        {"total not finite",
         "1000",
         {{"A", "1e308", "1", "1"}, {"B", "1e308", "1", "1"}},
         noSaving,
         "Energien og prisen i alt bliver for store til at regne med."},
        {"saving not finite",
         "2",
         {good},
         {"1e308", "0", "1e308", ""},
         "Med tallene i sammenligningen bliver besparelsen for stor til at regne med."},
    };
    for (const auto& c : cases) {
        const auto out = solveEnergi(c.price, c.rows, c.saving);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_TRUE(has(out.message, c.want)) << c.name << "\n" << out.message;
        EXPECT_TRUE(has(out.message, "bad")) << c.name;
        EXPECT_FALSE(has(out.message, "Noget passer ikke")) << c.name;
    }
    const auto big = solveEnergi("2", {good, {"Ovn", "1e300", "24", "1e300"}});
    // Marked cells are named by column letter and row index counted from zero, so "P:1" is the
    // power of the second row. Messages count from one, as in "apparat nr. 2". All three cells are
    // marked, since it is their product that is too large.
    EXPECT_EQ(big.fields, (std::vector<std::string>{"P:1", "h:1", "d:1"}));
}

// A row that cannot be counted is named with why, its cells marked, and the total says how
// many appliances it covers, so it is never read as the total of all.
TEST(EnergiSolve, RowsLeftOutAreNamed) {
    // Six rows go in but the total speaks of five: the last has nothing but its days and is
    // treated as blank, neither counted nor named. Køleskab and Elradiator count. The third row
    // has no name and is called by its position, and a row with two faults has both listed.
    const std::vector<ApplianceRow> rows = {
        {"Køleskab", "100", "24", "365"}, {"Mikroovn", "abc", "0,5", "365"},
        {"", "1,2,3", "", "365"},         {"Elradiator", "1000", "6", "120"},
        {"Lampe", "1e400", "5", ""},      {"", "", "", "365"}}; // as the add button leaves it
    const auto out = solveEnergi("2,5", rows);
    ASSERT_TRUE(out.ok) << out.message;
    // 876 kWh for the refrigerator and 720 kWh for the heater, 1596 kWh in all.
    const double energy = 0.1 * 24 * 365 + 1 * 6 * 120;
    EXPECT_TRUE(has(out.html, fl::msgBox("Ikke talt med i alt:<br>„Mikroovn“: effekten „abc“ kan "
                                         "ikke læses.<br>Apparat nr. 3: effekten „1,2,3“ kan ikke "
                                         "læses, timer pr. dag mangler.<br>„Lampe“: effekten "
                                         "„1e400“ er for stort et tal, antal dage mangler.",
                                         true)))
        << out.html;
    EXPECT_TRUE(has(out.html, "<span class=\"crumb\">i alt for " + fl::fmtValUnit(energy, "kWh") +
                                  " – 2 af 5 apparater</span>"));
    EXPECT_TRUE(has(out.html, "<b>I alt (2 af 5 apparater)</b>"));
    // The indexes refer to the list as typed, with skipped rows included, so they still point at
    // the right cells on the page. The missing cells are marked like the unreadable ones.
    EXPECT_EQ(out.fields, (std::vector<std::string>{"P:1", "P:2", "h:2", "P:4", "d:4"}));
    // Every row counted: the total says so, and nothing is named.
    const auto all = solveEnergi("2,5", {rows[0], rows[3], rows[5]});
    ASSERT_TRUE(all.ok);
    EXPECT_TRUE(has(all.html, " – 2 apparater</span>"));
    EXPECT_FALSE(has(all.html, "Ikke talt med"));
    EXPECT_TRUE(all.fields.empty());
    // Nothing countable: the rows are named in the refusal too.
    const auto none = solveEnergi("2,5", {rows[1]});
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(has(none.message, "Udfyld mindst ét apparat med effekt, timer og dage.<br>"
                                  "„Mikroovn“: effekten „abc“ kan ikke læses."));
}

// Each column reads the unit its heading asks for, so a row typed with units counts in the
// totals; a unit of another column leaves the row out, that cell named.
TEST(EnergiSolve, CellsReadWithTheirColumnsUnit) {
    // Letter case and the space before the unit do not matter, and 0,06 kW is converted to the
    // same 60 W. What decides is the column: "5 dage" is a fine number of days but no number of
    // hours, so that row is left out.
    const struct {
        ApplianceRow row;
        const char* badCell; // "" when the row counts
    } cases[] = {
        {{"Lampe", "60 W", "5 h", "365 dage"}, ""},
        {{"Lampe", "60", "5 timer", "365 d"}, ""},
        {{"Lampe", "60w", "5t", "365 døgn"}, ""},
        {{"Lampe", "0,06 kW", "5 h/dag", "365 Dage"}, ""},
        {{"Lampe", "60", "5 H", "365 dag"}, ""},
        {{"Lampe", "60", "5 timer pr. dag", "365"}, ""},
        {{"Lampe", "60", "5 W", "365"}, "h:1"},
        {{"Lampe", "60", "5 dage", "365"}, "h:1"},
        {{"Lampe", "60", "5", "365 h"}, "d:1"},
        {{"Lampe", "5 h", "5", "365"}, "P:1"},
    };
    const ApplianceRow counted = {"Køleskab", "100", "24", "365"};
    // The refrigerator uses 876 kWh and the lamp 0.06 · 5 · 365 = 109.5 kWh, so the total is 985.5
    // kWh when the lamp counts and 876 kWh when it does not.
    const double fridge = 0.1 * 24 * 365;
    const double lamp = 0.06 * 5 * 365;
    for (const auto& c : cases) {
        // The refrigerator is there so the calculation succeeds even when the tested row is left
        // out; alone, such a row would be refused. It also puts the tested row at index 1, which
        // the expected cell names rely on.
        const auto out = solveEnergi("2,5", {counted, c.row});
        ASSERT_TRUE(out.ok) << c.row[1] << " " << c.row[2] << " " << c.row[3];
        const double total = *c.badCell ? fridge : fridge + lamp;
        EXPECT_TRUE(has(out.html, "<td><b>" + fl::fmtValUnit(total, "kWh") + "</b></td>"))
            << c.row[1] << " " << c.row[2] << " " << c.row[3];
        EXPECT_EQ(out.fields,
                  *c.badCell ? std::vector<std::string>{c.badCell} : std::vector<std::string>{})
            << c.row[1] << " " << c.row[2] << " " << c.row[3];
    }
}

TEST(EnergiSolve, OneApplianceWorkedOut) {
    // Sheet images are kept globally and would otherwise still hold figures from earlier tests,
    // which would upset the check for none below.
    fl::resetSheetImages();
    const auto out = solveEnergi("2", {{"Ovn", "1000", "2", "30"}});
    ASSERT_TRUE(out.ok) << out.message;
    // 1000 W for 2 hours on 30 days is 60 kWh, and at 2 kr/kWh that costs 120 kr.
    EXPECT_TRUE(has(out.html, "<span class=\"big\">120 kr</span> <span class=\"crumb\">i alt for "
                              "60 kWh – 1 apparat</span>"));
    EXPECT_TRUE(has(out.html, "id=\"ensheet\""));
    EXPECT_TRUE(has(out.html, "Energiforbrug og pris"));
    EXPECT_TRUE(has(out.html, "<div class=\"tbl\"><table><tr><th>Apparat</th><th>Effekt</th>"
                              "<th>Energi</th><th>Pris</th></tr><tr><td>Ovn</td><td>1000 W</td>"
                              "<td>60 kWh</td><td>120 kr</td></tr><tr class=\"calc\"><td><b>I "
                              "alt</b></td><td></td><td><b>60 kWh</b></td><td><b>120 kr</b></td>"
                              "</tr></table></div>"));
    EXPECT_TRUE(has(out.html, "Eksempel – Ovn: energi over perioden (E = P · timer pr. dag · "
                              "dage), P i kW"));
    EXPECT_TRUE(has(out.html, "Pris (Pris = E · elpris)"));
    EXPECT_TRUE(has(out.html, "<span class=\"crumb\">(standardformel)</span>"));
    EXPECT_FALSE(has(out.html, "(– "));
    EXPECT_TRUE(has(out.html, "<p class=\"hint0\">1000 W = 1 kW</p>"));
    EXPECT_TRUE(has(out.html, "energiforbruget"));
    EXPECT_TRUE(has(out.html, "prisen for energien"));
    // One appliance: nothing to share.
    EXPECT_FALSE(has(out.html, "Fordeling af prisen"));
    EXPECT_TRUE(fl::sheetImages().figures.empty());
    EXPECT_FALSE(has(out.html, "Besparelse"));
}

TEST(EnergiSolve, NamesEscapedAndOnlyFirstAcceptedRowExplained) {
    fl::resetSheetImages();
    // The first row is skipped, so the example must come from the second. The last row has a power
    // of 0 and still counts: zero is allowed for power, though not for hours per day.
    const auto out = solveEnergi("2", {{"Skipped", "", "1", "1"},
                                       {"R&D <x>", "100", "1", "10"},
                                       {"", "50", "2", "10"},
                                       {"Køleskab – gammelt", "0", "24", "365"}});
    ASSERT_TRUE(out.ok) << out.message;
    // The expected text has & and < replaced but > left as it is, which is enough to keep the name
    // from being read as a tag.
    EXPECT_TRUE(has(out.html, "<tr><td>R&amp;D &lt;x></td>"));
    EXPECT_TRUE(has(out.html, "Eksempel – R&amp;D &lt;x>: energi"));
    EXPECT_FALSE(has(out.html, "<x>"));
    // The row left out is named, never counted.
    EXPECT_TRUE(has(out.html, "„Skipped“: effekten mangler."));
    EXPECT_FALSE(has(out.html, "<td>Skipped</td>"));
    EXPECT_EQ(count(out.html, "Eksempel – "), 1u);
    EXPECT_TRUE(has(out.html, "<tr><td>–</td><td>50 W</td>"));
    EXPECT_TRUE(has(out.html, "Fordeling af prisen"));
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    // A reference into the shared image list, so it must be used before that list is reset or
    // another sheet is built.
    const std::string& bar = fl::sheetImages().figures[0];
    // Labels come from the typed names: no entity remnants, UTF-8 letters and the dash intact.
    EXPECT_TRUE(has(bar, "RD x")) << bar;
    EXPECT_FALSE(has(bar, "RampD"));
    EXPECT_FALSE(has(bar, "ltx"));
    EXPECT_TRUE(has(bar, "Køleskab – gammelt")) << bar;
    EXPECT_TRUE(has(bar, "– = ")) << bar;
}

TEST(EnergiSolve, EmptyNameExampleSaysApparat) {
    // A name of spaces counts as no name. The example then says "apparat", while the table shows a
    // dash.
    const auto out = solveEnergi("2", {{"  ", "100", "1", "1"}});
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(has(out.html, "Eksempel – apparat: energi"));
    EXPECT_TRUE(has(out.html, "<tr><td>–</td>"));
}

TEST(EnergiSolve, SavingAndPayback) {
    struct Case {
        const char* name;
        SavingFields saving;
        const char* saved;   // "Besparelse pr. år" value, "" for no saving section
        const char* payback; // "" for no payback
    };
    // (60 − 8) · 1000 / 1000 = 52 kWh, which at 2 kr/kWh saves 104 kr a year, so 52 kr is earned
    // back in 0.5 years. An investment of 0 gives a payback of 0 years, while an empty one gives
    // no payback at all. When the new appliance uses more, the negative saving is still shown but
    // no payback. Without hours the whole section is left out.
    static const Case cases[] = {
        {"LED for 52 kr", {"60", "8", "1000", "52"}, "104 kr", "0,5 år"},
        {"free LED", {"60", "8", "1000", "0"}, "104 kr", "0 år"},
        {"no investment", {"60", "8", "1000", ""}, "104 kr", ""},
        {"costlier appliance", {"8", "60", "1000", "52"}, "−104 kr", ""},
        {"hours missing", {"60", "8", "", "52"}, "", ""},
    };
    for (const auto& c : cases) {
        const auto out = solveEnergi("2", {{"Lampe", "60", "5", "30"}}, c.saving);
        ASSERT_TRUE(out.ok) << c.name << out.message;
        // Comparing the two booleans tests both ways: the heading must be there when a saving is
        // expected and absent when it is not.
        EXPECT_EQ(has(out.html, "Besparelse pr. år ((P<sub>1</sub> − P<sub>2</sub>) · t · elpris)"),
                  *c.saved != 0)
            << c.name;
        EXPECT_EQ(has(out.html, "Tilbagebetalingstid (investering / besparelse pr. år)"),
                  *c.payback != 0)
            << c.name;
        if (*c.saved) {
            EXPECT_TRUE(has(out.html, "<span>Besparelse pr. år</span>")) << c.name;
            EXPECT_TRUE(has(out.html, c.saved)) << c.name;
            EXPECT_TRUE(has(out.html, "<span>Sparet energi pr. år</span>")) << c.name;
            // The conversion line names the smaller or the larger power first depending on the
            // order they were typed in, and either is accepted.
            EXPECT_TRUE(has(out.html, "<p class=\"hint0\">60 W = 0,06 kW og 8 W = 0,008 kW</p>") ||
                        has(out.html, "<p class=\"hint0\">8 W = 0,008 kW og 60 W = 0,06 kW</p>"))
                << c.name;
        }
        if (*c.payback) {
            EXPECT_TRUE(has(out.html, "<span>Tilbagebetalingstid</span>")) << c.name;
            EXPECT_TRUE(has(out.html, c.payback)) << c.name;
            EXPECT_TRUE(has(out.html, "tilbagebetalingstiden")) << c.name;
        }
    }
    const auto led = solveEnergi("2", {{"Lampe", "60", "5", "30"}}, {"60", "8", "1000", "52"});
    EXPECT_TRUE(has(led.html, "52 kWh"));
}

// The totals recomputed from the typed numbers.
TEST(EnergiSolve, TotalsMatchSumOfRows) {
    SettingsGuard guard;
    fl::settings().decimalComma = false;
    // Comma and point are mixed in the same list, and "2,2k" stands for 2200 W. The setting above
    // only fixes the format of the output, so both signs must still be read.
    const std::vector<ApplianceRow> rows = {{"Køleskab – gammelt", "150", "24", "365"},
                                            {"TV", "85", "4,5", "365"},
                                            {"Vaskemaskine", "2,2k", "1.5", "104"}};
    const double price = 2.35;
    double energy = 0;
    const double powers[] = {150, 85, 2200};
    const double hours[] = {24, 4.5, 1.5};
    const double days[] = {365, 365, 104};
    // The three terms are 1314, 139.6125 and 343.2 kWh, together 1796.8125 kWh. At 2.35 kr/kWh
    // that is about 4222.51 kr.
    for (int i = 0; i < 3; ++i)
        energy += powers[i] * hours[i] * days[i] / 1000;
    const auto out = solveEnergi("2,35", rows);
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_TRUE(has(out.html, "<td><b>" + fl::fmtValUnit(energy, "kWh") + "</b></td><td><b>" +
                                  fl::fmtValUnit(energy * price, "kr") + "</b></td>"))
        << out.html;
    EXPECT_TRUE(has(out.html, "<span class=\"big\">" + fl::fmtValUnit(energy * price, "kr")));
}

TEST(EnergiSolve, DescriberRestoredOnEveryWayOut) {
    const fl::StepNoteScope outer([](const std::string&) { return std::string("ydre note"); });
    // The first list is refused and the second is solved, so both the early and the normal way out
    // are covered.
    for (const auto& rows : {std::vector<ApplianceRow>{{"Ovn", "1e300", "1e300", "1e300"}},
                             std::vector<ApplianceRow>{{"Ovn", "100", "1", "1"}}}) {
        solveEnergi("2", rows);
        std::map<std::string, double> v;
        // E is the quantity the solver itself describes as "energiforbruget". Evaluating it
        // outside the solver must give the outer note, or the solver's own describer is still in
        // place.
        const auto step = fl::stepEvalText("E", "1+1", v, "kWh", nullptr);
        EXPECT_TRUE(has(step.html, "ydre note"));
        EXPECT_FALSE(has(step.html, "energiforbruget"));
    }
}

// A day has 24 hours: hours per day must lie in (0; 24]. The refused cell is named so the page
// can mark it, and so are the negative cells.
TEST(EnergiSolve, HoursPerDayOutsideTheDayAreRefused) {
    const ApplianceRow good = {"Lampe", "60", "5", "30"};
    const std::string hours = "Timer pr. dag skal være mere end 0 og højst 24, for et døgn har "
                              "24 timer. Ret tallet for ";
    struct Case {
        const char* name;
        std::vector<ApplianceRow> rows;
        std::string message;
        std::vector<std::string> marked;
    };
    // A row with both a negative power and negative hours gets the message about negative numbers,
    // not the one about the day, and both cells are marked. The limit has no slack: 24,001 is
    // refused.
    const Case cases[] = {
        {"30 hours", {{"Lampe", "60", "30", "30"}}, hours + "„Lampe“.", {"h:0"}},
        {"0 hours", {{"Lampe", "60", "0", "30"}}, hours + "„Lampe“.", {"h:0"}},
        {"a hair past the day",
         {good, {"", "60", "24,001", "30"}},
         hours + "apparat nr. 2.",
         {"h:1"}},
        {"negative cells",
         {good, {"Varmepumpe", "-100", "-2", "3"}},
         "Effekt, timer pr. dag og dage kan ikke være negative. Ret tallene for „Varmepumpe“.",
         {"P:1", "h:1"}},
        {"negative days",
         {good, good, {"R&D", "100", "2", "-3"}},
         "Effekt, timer pr. dag og dage kan ikke være negative. Ret tallene for „R&amp;D“.",
         {"d:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = solveEnergi("2", c.rows);
        EXPECT_FALSE(out.ok);
        // The whole message is compared, so nothing else may be added to it.
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        EXPECT_EQ(out.fields, c.marked);
    }
    // The whole day is a day of use.
    const auto fridge = solveEnergi("2", {{"Køleskab", "100", "24", "365"}});
    ASSERT_TRUE(fridge.ok) << fridge.message;
    EXPECT_TRUE(has(fridge.html, fl::fmtValUnit(0.1 * 24 * 365, "kWh")));
}

// Realistic appliances drawn at random are never refused, and the total is their sum.
TEST(EnergiSolve, OrdinaryAppliancesAreNeverRefused) {
    // The ranges stay inside what the solver accepts: hours start at 0.01 because 0 is refused,
    // and end at 24. With a fixed seed the same library draws the same appliances each time.
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<double> watts(1, 5000), hours(0.01, 24), days(1, 365);
    for (int draw = 0; draw < 30; ++draw) {
        std::vector<ApplianceRow> rows;
        double total = 0;
        // Gives one to four rows, so the single-appliance text is exercised as well as the plural
        // one.
        for (int i = 0; i < 1 + draw % 4; ++i) {
            // Days are rounded to whole numbers, which still lie between 1 and 365. The draws are
            // separate declarators and so happen in a fixed order.
            const double w = watts(rng), h = hours(rng), d = std::round(days(rng));
            // Written with 17 significant digits, enough for the solver to read back the same
            // double that is added to the total below.
            rows.push_back(
                {"A" + std::to_string(i), fl::fmtSig(w, 17), fl::fmtSig(h, 17), fl::fmtSig(d, 17)});
            total += w / 1000 * h * d;
        }
        const auto out = solveEnergi("2,5", rows);
        ASSERT_TRUE(out.ok) << out.message;
        EXPECT_TRUE(out.fields.empty());
        // The totals are compared as formatted text, so a difference in the last bits from another
        // order of multiplication does not normally show.
        EXPECT_TRUE(has(out.html, "i alt for " + fl::fmtValUnit(total, "kWh")));
    }
}

} // namespace
