/*
 * Drives the installation test solver with typed field texts and checks what comes back: the HTML
 * sheet, the named values, the message and the marked fields. Two input pairs run through the
 * tests: U_L with I_dn gives an earth resistance, and U0 with U1 gives a voltage drop judged
 * against 3 % or 5 %. Expected numbers are worked out in the tests themselves, and small helpers
 * cut titles and result tiles out of the HTML. The fixture fixes the global number settings first,
 * since both reading and printing numbers depend on them.
 */
#include "reference/inst_test_solve.h"

#include "core/number_format.h"
#include "core/settings.h"
#include "core/sheet_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Fields = std::map<std::string, std::string>;

// fl::settings() hands out shared mutable state, so the fixture keeps a copy and puts it back
// after each test. A test may therefore change the settings freely, as the grid tests do with the
// decimal sign.
class InstTestSolve : public testing::Test {
protected:
    void SetUp() override {
        saved_ = fl::settings();
        // The literals below rely on these two settings: a decimal comma, and results printed with
        // five significant digits, such as 1666,7 or 2,1739.
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
        fl::resetSheetImages();
    }
    // Runs even when an ASSERT has ended the test body early, so changed settings do not leak into
    // the next test.
    void TearDown() override { fl::settings() = saved_; }

private:
    fl::Settings saved_;
};

// Every text between open and the next close, in order.
std::vector<std::string> between(const std::string& html, const std::string& open,
                                 const std::string& close) {
    // Walks the text with one position: at jumps past an opening mark, the piece up to the closing
    // mark is kept, and the search resumes after that mark. Pieces therefore never overlap.
    std::vector<std::string> out;
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        at += open.size();
        const size_t end = html.find(close, at);
        // An opening mark without a closing one ends the search; the pieces found so far are still
        // returned.
        if (end == std::string::npos)
            break;
        out.push_back(html.substr(at, end - at));
        at = end + close.size();
    }
    return out;
}

// A piece starts with the step number, as in "1</span> Det kender vi". The title begins after the
// first "</span> ", which is 8 characters long. Sub tags inside a title are kept, so the expected
// titles contain them too.
std::vector<std::string> stepTitles(const std::string& html) {
    std::vector<std::string> titles;
    for (auto& numbered : between(html, "<span class=\"stnum\">", "</p>"))
        titles.push_back(numbered.substr(numbered.find("</span> ") + 8));
    return titles;
}

// The highlighted results in the order they appear. A piece ends at the first closing span, so the
// text of a tile must not hold a span itself.
std::vector<std::string> tiles(const std::string& html) {
    return between(html, "<span class=\"val hl\">", "</span>");
}

// The pointer leads into out.values and holds only as long as out is neither changed nor
// destroyed. nullptr means the solver gave no such value, which a test can use to show that a pair
// was not computed.
const fl::ToolValue* value(const fl::ToolOut& out, const std::string& name) {
    for (const auto& v : out.values)
        if (v.name == name)
            return &v;
    return nullptr;
}

bool has(const std::string& html, const std::string& part) {
    return html.find(part) != std::string::npos;
}

// The titles are compared whole, markup and dashes included. The first belongs to the U_L and I_dn
// pair, the next two to the U0 and U1 pair.
const char* kEarthTitle = "Største tilladte overgangsmodstand til jord – berøringsspændingen må "
                          "højst nå U<sub>L</sub>, når fejlstrømmen er IΔn";
const char* kVoltTitle = "Spændingsfaldet i volt – forskellen mellem tilslutningsstedet og udtaget";
const char* kPercentTitle = "Spændingsfaldet i procent af spændingen ved tilslutningsstedet";
// The two possible verdicts. DropGrid checks that the right one is present and the other absent,
// so a sheet showing both would fail.
const char* kPass = "<p class=\"ok\">✓ Spændingsfaldet er inden for grænsen</p>";
const char* kFail =
    "<p class=\"bad\">✗ Spændingsfaldet er for stort – større tværsnit eller del gruppen op</p>";

TEST_F(InstTestSolve, WorkedExample) {
    // Both pairs are filled in, so one sheet carries both calculations. The second argument picks
    // the limit: true is lighting with 3 %, false is other groups with 5 %.
    const auto out =
        fl::instTestSolve({{"U_L", "50"}, {"I_dn", "30m"}, {"U0", "230"}, {"U1", "225"}}, true);
    // The checks below make sense only for a solved sheet; the message is printed to show why it
    // was refused.
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_EQ(out.title, "Installationstest");
    EXPECT_EQ(out.message, "");
    EXPECT_TRUE(
        has(out.html, "<div class=\"result\"><div class=\"spoiler\"><table class=\"kvgrid\">"));
    EXPECT_EQ(stepTitles(out.html),
              (std::vector<std::string>{"Det kender vi", kEarthTitle, kVoltTitle, kPercentTitle,
                                        "Kontrol mod grænsen – 3 % for belysning (Tabel G.52.1)"}));
    // A value typed with a prefix is listed both ways, 30 mA and 0,03 A, while one without a
    // prefix is listed once.
    EXPECT_TRUE(has(out.html,
                    "<div class=\"known\"><div><span class=\"v\">U<sub>L</sub></span> = 50 V</div>"
                    "<div><span class=\"v\">I<sub>Δn</sub></span> = 30 mA = 0,03 A</div>"
                    "<div><span class=\"v\">U<sub>tilslutning</sub></span> = 230 V</div>"
                    "<div><span class=\"v\">U<sub>udtag</sub></span> = 225 V</div></div>"));
    EXPECT_TRUE(has(out.html, "<b>1666,7 Ω</b>"));
    EXPECT_TRUE(has(out.html, "må ikke overstige 50 V. Målt jordmodstand skal være <b>mindre end "
                              "1666,7 Ω</b>"));
    EXPECT_TRUE(has(out.html, "<td class=\"r\"><span class=\"v\">U<sub>tilslutning</sub></span> − "
                              "<span class=\"v\">U<sub>udtag</sub></span></td>"));
    EXPECT_TRUE(has(out.html, "<td class=\"r\">230 − 225</td>"));
    EXPECT_TRUE(has(out.html, "<b>5 V</b>"));
    EXPECT_TRUE(has(out.html, "<b>2,1739 %</b>"));
    EXPECT_TRUE(has(out.html, "<p><span class=\"v\">ΔU%</span> = 2,1739 % ≤ 3 %</p>"));
    EXPECT_TRUE(has(out.html, kPass));
    // The limit in volts is 3 % of the supply voltage: 230 · 3 / 100 = 6,9 V.
    EXPECT_TRUE(has(out.html, "<p class=\"hint0\">Grænsen i volt er 6,9 V ved 230 V. Husk, at "
                              "faldet skal regnes ved den strøm, gruppen er dimensioneret til, "
                              "ikke ved den tilfældige belastning under målingen.</p>"));
    // The tiles follow the order of the steps: 50 / 0,03 = 1666,7 Ω, 230 − 225 = 5 V, and 5 / 230
    // · 100 = 2,1739 %.
    EXPECT_EQ(tiles(out.html), (std::vector<std::string>{"1666,7 Ω", "5 V", "2,1739 %"}));
    EXPECT_TRUE(has(out.html, "<span class=\"v\">R<sub>e</sub></span></span><br>"));

    // Worked out by hand: R_e = U_L / IΔn, ΔU = U0 − U1, ΔU% = ΔU / U0 · 100.
    ASSERT_EQ(out.values.size(), 3u);
    // The returned values are checked at full precision, apart from the rounded text: the
    // tolerance for R_e is 1e-12 of its size, roughly 1.7e-9 Ω.
    const double re = 50 / 0.03, du = 230.0 - 225.0, dup = du / 230 * 100;
    EXPECT_EQ(out.values[0].name, "R_e");
    EXPECT_EQ(out.values[0].unit, "Ω");
    EXPECT_NEAR(out.values[0].value, re, re * 1e-12);
    EXPECT_EQ(out.values[1].name, "dU");
    EXPECT_EQ(out.values[1].unit, "V");
    EXPECT_NEAR(out.values[1].value, du, 1e-12);
    EXPECT_EQ(out.values[2].name, "dUp");
    EXPECT_EQ(out.values[2].unit, "%");
    EXPECT_NEAR(out.values[2].value, dup, dup * 1e-12);
    // Checks the expected figure itself by a second route: 5 / 230 · 100 is the same as 500 / 230.
    EXPECT_NEAR(dup, 500.0 / 230, 1e-12);
}

// Inputs the solver must refuse. A refusal is total: even when one pair could be computed, no
// sheet and no values come back, just the message and the fields it concerns.
TEST_F(InstTestSolve, Failures) {
    const std::string unreadable = "Jeg kan ikke læse ";
    const std::string fillIn =
        "Udfyld tilladt berøringsspænding og RCD'ens mærkeudløserstrøm for at få den største "
        "tilladte overgangsmodstand til jord – og/eller de to målte spændinger for at få "
        "spændingsfaldet.";
    const std::string tooLarge = "Tallene er for store til at regne med – undervejs bliver et tal "
                                 "større, end programmet kan rumme. Tjek præfikserne og "
                                 "tierpotenserne.";
    const std::string uL = "<span class=\"v\">U<sub>L</sub></span>";
    const std::string iDn = "<span class=\"v\">I<sub>Δn</sub></span>";
    const std::string supply = "<span class=\"v\">U<sub>tilslutning</sub></span>";
    const std::string outlet = "<span class=\"v\">U<sub>udtag</sub></span>";
    // Takes the outlet voltage first and the supply voltage second, already formatted, because the
    // message names them in that order.
    const auto above = [&](const std::string& u1, const std::string& u0) {
        return outlet + " = " + u1 + " er højere end " + supply + " = " + u0 +
               ". Spændingen i udtaget kan ikke være højere end ved tilslutningsstedet – det er "
               "en måle- eller tastefejl. Mål igen, og tjek, at de to spændinger ikke er byttet "
               "om.";
    };
    const std::string supplyRange =
        supply + " (spændingen ved tilslutningsstedet) skal være en forsyningsspænding mellem 1 V "
                 "og 1000 V (lavspænding). Skriv den i volt, fx 230 V eller 400 V.";
    struct Case {
        Fields fields;
        std::string message;
        // Empty by default, and then the marked fields are not checked for that row.
        std::vector<std::string> marked = {}; // the fields the message is about
    };
    // Blanks and lone spaces count as not filled in, and one field from each pair is no complete
    // pair. Unreadable fields are listed in key order, I_dn, U0, U1, U_L, whatever order they are
    // written in. 50 / 1e-307 would be 5e308, above the largest double of about 1.8e308, so the
    // quotient overflows although both inputs fit; 1e400 does not fit even as an input. Supply
    // voltages must lie between 1 V and 1000 V, which refuses 0,5 and 2000.
    const std::vector<Case> cases = {
        {{}, fillIn},
        {{{"U_L", ""}, {"I_dn", " "}, {"U0", ""}, {"U1", ""}}, fillIn},
        {{{"U_L", "50"}, {"U0", "230"}}, fillIn},
        {{{"U_L", "x"}, {"I_dn", "30m"}, {"U0", "230"}, {"U1", "225"}},
         unreadable + "<span class=\"v\">U<sub>L</sub></span>",
         {"U_L"}},
        {{{"U_L", "50"}, {"I_dn", "3o"}},
         unreadable + "<span class=\"v\">I<sub>Δn</sub></span>",
         {"I_dn"}},
        {{{"U_L", "?"}, {"I_dn", "!"}, {"U0", "a"}, {"U1", "b"}},
         unreadable +
             "<span class=\"v\">I<sub>Δn</sub></span>, <span class=\"v\">U<sub>tilslutning</sub>"
             "</span>, <span class=\"v\">U<sub>udtag</sub></span>, <span class=\"v\">U<sub>L</sub>"
             "</span>",
         {"I_dn", "U0", "U1", "U_L"}},
        // An unreadable lone field stops a complete pair.
        {{{"U_L", "50"}, {"I_dn", "30m"}, {"U0", "abc"}},
         unreadable + "<span class=\"v\">"
                      "U<sub>tilslutning</sub></span>",
         {"U0"}},
        // A value that must be above 0 is named and marked.
        {{{"U_L", "50"}, {"I_dn", "0"}}, iDn + " skal være større end 0 A.", {"I_dn"}},
        {{{"U_L", "50"}, {"I_dn", "0"}, {"U0", "230"}, {"U1", "225"}},
         iDn + " skal være større end 0 A.",
         {"I_dn"}},
        {{{"U_L", "0"}, {"I_dn", "30m"}}, uL + " skal være større end 0 V.", {"U_L"}},
        {{{"U_L", "0"}, {"I_dn", "0"}},
         uL + ", " + iDn + " skal være større end 0.",
         {"U_L", "I_dn"}},
        {{{"U_L", "-50"}, {"I_dn", "30m"}}, uL + " kan ikke være negativ.", {"U_L"}},
        {{{"U_L", "50"}, {"I_dn", "-30m"}}, iDn + " kan ikke være negativ.", {"I_dn"}},
        {{{"U0", "0"}, {"U1", "225"}}, supplyRange, {"U0"}},
        {{{"U0", "-230"}, {"U1", "225"}}, supplyRange, {"U0"}},
        {{{"U_L", "50"}, {"I_dn", "30m"}, {"U0", "0"}, {"U1", "225"}}, supplyRange, {"U0"}},
        // Positive numbers whose quotient no double holds are too large, not too small.
        {{{"U_L", "50"}, {"I_dn", "1e-307"}}, tooLarge},
        {{{"U_L", "50"}, {"I_dn", "1e-307"}, {"U0", "230"}, {"U1", "225"}}, tooLarge},
        {{{"U_L", "1e400"}, {"I_dn", "30m"}},
         "Tallet for " + uL + " er for stort til at regne med."},
        {{{"U_L", "1e400"}, {"I_dn", "x"}},
         unreadable + iDn + ". Tallet for " + uL + " er for stort til at regne med."},
        // The outlet lies after the supply point: a higher voltage there is a measuring or
        // typing error, never a drop within the limit.
        {{{"U0", "230"}, {"U1", "240"}}, above("240 V", "230 V"), {"U0", "U1"}},
        {{{"U0", "230"}, {"U1", "230,5"}}, above("230,5 V", "230 V"), {"U0", "U1"}},
        {{{"U_L", "50"}, {"I_dn", "30m"}, {"U0", "225"}, {"U1", "230"}},
         above("230 V", "225 V"),
         {"U0", "U1"}},
        {{{"U0", "230"}, {"U1", "-5"}},
         outlet + " kan ikke være negativ – en målt spænding er altid positiv. Tjek målingen i "
                  "udtaget.",
         {"U1"}},
        // A supply voltage outside low voltage is a slip of a prefix; a tiny one once made a
        // 100 % drop pass.
        {{{"U0", "2000"}, {"U1", "1990"}}, supplyRange, {"U0"}},
        {{{"U0", "0,5"}, {"U1", "0,4"}}, supplyRange, {"U0"}},
        {{{"U0", "1e-300"}, {"U1", "0"}}, supplyRange, {"U0"}},
    };
    for (const auto& c : cases) {
        // Names the failing row by its fields, since the rows have no labels of their own.
        std::string trace;
        for (const auto& [k, v] : c.fields)
            trace += k + "=" + v + " ";
        SCOPED_TRACE(trace);
        // A refusal must not depend on which limit is chosen, so both are tried with the same
        // expected message.
        for (const bool lighting : {false, true}) {
            const auto out = fl::instTestSolve(c.fields, lighting);
            EXPECT_FALSE(out.ok);
            EXPECT_EQ(out.message, fl::msgBox(c.message, true));
            if (!c.marked.empty()) {
                EXPECT_EQ(out.fields, c.marked);
            }
            EXPECT_EQ(out.html, "");
            EXPECT_TRUE(out.values.empty());
            EXPECT_EQ(out.title, "Installationstest");
            // An overflow must be explained in words and not printed as infinity, and a refusal
            // must not carry the mark of a passed check.
            EXPECT_FALSE(has(out.message, "inf"));
            EXPECT_FALSE(has(out.message, "✓"));
        }
    }
}

// A bare number for IΔn is read in amperes, as every field reads one, and the sheet says what it
// was read as and what to type for the milliamperes an RCD has; what it suggests reads as meant.
TEST_F(InstTestSolve, BareResidualCurrentIsReadAndSaid) {
    // Builds the expected note from the value as read, the value probably meant and the text to
    // type instead. The false passed to msgBox sets it apart from the refusals, which pass true:
    // the sheet is still solved.
    const auto note = [](const char* read, const char* meant, const char* write) {
        return fl::msgBox(std::string("<span class=\"v\">I<sub>Δn</sub></span> er læst som <b>") +
                              read +
                              "</b>, fordi der ikke står noget præfiks efter tallet. En "
                              "fejlstrømsafbryder har normalt 30 mA (beskyttelse af personer) "
                              "eller 300 mA (brandbeskyttelse) – mener du " +
                              meant + ", så skriv <b>" + write + "</b>.",
                          false);
    };
    struct Case {
        const char* typed;
        double read;       // amperes
        std::string noted; // "" for none
        // Stays empty for rows without a note, which leave the loop before it is used.
        const char* write = "";
    };
    // The bare numbers 30, 100 and 300 get a note. A prefix or a decimal fraction shows that the
    // size was meant, and a bare 1 is taken as 1 A without comment.
    const Case cases[] = {
        {"30", 30, note("30 A", "30 mA", "30m"), "30m"},
        {"300", 300, note("300 A", "300 mA", "300m"), "300m"},
        {"100", 100, note("100 A", "100 mA", "100m"), "100m"},
        {"30m", 0.03, ""},
        {"0,03", 0.03, ""},
        {"1", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto out = fl::instTestSolve({{"U_L", "50"}, {"I_dn", c.typed}}, false);
        ASSERT_TRUE(out.ok) << out.message;
        ASSERT_EQ(out.values.size(), 1u);
        // The number really is used as amperes: 30 gives 50 / 30 = 1,67 Ω, not the 1666,7 Ω that
        // 30 mA would give.
        EXPECT_NEAR(out.values[0].value, 50 / c.read, 50 / c.read * 1e-12);
        // Tests both directions: the note must be there when expected and absent otherwise.
        EXPECT_EQ(has(out.html, "er læst som"), !c.noted.empty());
        if (c.noted.empty())
            continue;
        // Under the known values, before the working.
        EXPECT_TRUE(has(out.html, "</div></div>" + c.noted)) << out.html;
        // Types in what the note suggests. The result must be the one for the milliamperes meant,
        // and the note must be gone.
        const auto meant = fl::instTestSolve({{"U_L", "50"}, {"I_dn", c.write}}, false);
        ASSERT_TRUE(meant.ok) << meant.message;
        // Dividing by 1000 turns the ampere reading into the milliamperes meant: 30 becomes 0.03
        // and the result 1666.7. The tolerance 50 / 30 · 1e-9 is then again about 1e-12 of that
        // result.
        EXPECT_NEAR(meant.values[0].value, 50 / (c.read / 1000), 50 / c.read * 1e-9);
        EXPECT_FALSE(has(meant.html, "er læst som"));
    }
    // A lone IΔn beside a voltage drop is listed, and so said.
    const auto drop = fl::instTestSolve({{"I_dn", "30"}, {"U0", "230"}, {"U1", "225"}}, false);
    ASSERT_TRUE(drop.ok);
    EXPECT_TRUE(has(drop.html, note("30 A", "30 mA", "30m")));
}

// The touch-voltage limit is 50 V (25 V on farms); a higher value is refused with what it is,
// and what the refusal suggests is taken.
TEST_F(InstTestSolve, TouchVoltageAboveTheLimitIsNoLimit) {
    const std::string uL = "<span class=\"v\">U<sub>L</sub></span>";
    const std::string limit = "er ingen grænse for berøringsspændingen: den må højst være 50 V "
                              "(25 V i landbrug og gartneri).";
    const std::string suggest = " Skriv 50 – eller 25 i landbrug og gartneri.";
    // Extra explanation for 230 V, where the value typed is the voltage from phase to earth. The
    // other refused values get the message without it.
    const std::string voltageToEarth =
        " er spændingen mellem fase og jord, U<sub>0</sub> – og U<sub>0</sub> / IΔn er grænsen for "
        "jordsløjfeimpedansen Z<sub>s</sub>, ikke for overgangsmodstanden til jord.";
    struct Case {
        const char* typed;
        std::string message; // "" for accepted
    };
    // The limit itself is accepted: 50 passes and 50,1 does not. "0,23k" reads as 230 V and must
    // give the same message as "230", so the check works on the number and not on the text.
    const Case cases[] = {
        {"230", uL + " = 230 V " + limit + " 230 V" + voltageToEarth + suggest},
        {"0,23k", uL + " = 230 V " + limit + " 230 V" + voltageToEarth + suggest},
        {"60", uL + " = 60 V " + limit + suggest},
        {"400", uL + " = 400 V " + limit + suggest},
        {"50,1", uL + " = 50,1 V " + limit + suggest},
        {"50", ""},
        {"25", ""},
        {"12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The voltage pair is valid in every row, so a refusal here shows that a bad U_L stops the
        // voltage drop as well.
        const auto out = fl::instTestSolve(
            {{"U_L", c.typed}, {"I_dn", "30m"}, {"U0", "230"}, {"U1", "225"}}, false);
        EXPECT_EQ(out.ok, c.message.empty());
        if (c.message.empty())
            continue;
        EXPECT_EQ(out.message, fl::msgBox(c.message, true));
        EXPECT_EQ(out.fields, std::vector<std::string>{"U_L"});
        EXPECT_EQ(out.html, "");
    }
    for (const char* suggested : {"50", "25"})
        EXPECT_TRUE(fl::instTestSolve({{"U_L", suggested}, {"I_dn", "30m"}}, false).ok);
}

TEST_F(InstTestSolve, OnePairAlone) {
    // With one pair missing its steps, tile and value are left out, and so is the limit table,
    // which belongs to the voltage drop.
    auto out = fl::instTestSolve({{"U_L", "50"}, {"I_dn", "0,03"}}, true);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(stepTitles(out.html), (std::vector<std::string>{"Det kender vi", kEarthTitle}));
    EXPECT_EQ(tiles(out.html), (std::vector<std::string>{"1666,7 Ω"}));
    ASSERT_EQ(out.values.size(), 1u);
    EXPECT_NEAR(out.values[0].value, 50 / 0.03, 1e-9);
    EXPECT_FALSE(has(out.html, "Tabel G.52.1"));

    // A lone U0 is listed but computes nothing.
    out = fl::instTestSolve({{"U_L", "25"}, {"I_dn", "300m"}, {"U0", "230"}}, false);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(stepTitles(out.html).size(), 2u);
    EXPECT_TRUE(has(out.html, "<span class=\"v\">U<sub>tilslutning</sub></span> = 230 V"));
    EXPECT_EQ(tiles(out.html), (std::vector<std::string>{"83,333 Ω"}));

    // The mirror case: a lone I_dn must not produce an R_e, and with lighting false the control
    // step names 5 %.
    out = fl::instTestSolve({{"U0", "230"}, {"U1", "218"}, {"I_dn", "30m"}}, false);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(stepTitles(out.html),
              (std::vector<std::string>{"Det kender vi", kVoltTitle, kPercentTitle,
                                        "Kontrol mod grænsen – 5 % for andre grupper (Tabel "
                                        "G.52.1)"}));
    EXPECT_EQ(value(out, "R_e"), nullptr);
}

// Earth resistance: R_e = U_L / IΔn worked out here, with the touch voltage in the hint.
TEST_F(InstTestSolve, EarthGrid) {
    // The texts are what a user types; the doubles are the same values read by hand, so prefix
    // handling is tested too: "500u" is 0.0005 A and "0,05k" is 50 V.
    struct Case {
        const char *uL, *iDn;
        double uLv, iDnv;
    };
    const Case cases[] = {
        {"50", "30m", 50, 0.03}, {"50", "0,3", 50, 0.3},     {"25", "30m", 25, 0.03},
        {"25", "300m", 25, 0.3}, {"50", "100m", 50, 0.1},    {"50", "1", 50, 1},
        {"12", "10m", 12, 0.01}, {"50", "500u", 50, 0.0005}, {"0,05k", "0,03", 50, 0.03},
    };
    // Runs the grid with both decimal signs. The cases are written with a comma, so for the point
    // the typed texts are converted first.
    for (const bool comma : {true, false}) {
        fl::settings().decimalComma = comma;
        for (const auto& c : cases) {
            std::string uL = c.uL, iDn = c.iDn;
            if (!comma) {
                std::replace(uL.begin(), uL.end(), ',', '.');
                std::replace(iDn.begin(), iDn.end(), ',', '.');
            }
            SCOPED_TRACE(uL + " / " + iDn);
            const auto out = fl::instTestSolve({{"U_L", uL}, {"I_dn", iDn}}, true);
            ASSERT_TRUE(out.ok) << out.message;
            // Computed from the doubles in the row and not from the solver's output. The largest
            // is 50 / 0.0005 = 100000 Ω, hence a tolerance relative to the result.
            const double re = c.uLv / c.iDnv;
            ASSERT_EQ(out.values.size(), 1u);
            EXPECT_EQ(out.values[0].name, "R_e");
            EXPECT_LE(std::abs(out.values[0].value - re), re * 1e-12);
            // The expected text uses the same formatter as the sheet, so it follows the decimal
            // setting; that the number is right was checked just above.
            EXPECT_EQ(tiles(out.html), (std::vector<std::string>{fl::fmtValUnit(re, "Ω")}));
            EXPECT_TRUE(has(out.html, "må ikke overstige " + fl::fmtValUnit(c.uLv, "V") +
                                          ". Målt jordmodstand skal være <b>mindre end " +
                                          fl::fmtValUnit(re, "Ω") + "</b>"));
        }
    }
}

// Voltage-drop verdicts: the test works out the drop and the verdict itself.
TEST_F(InstTestSolve, DropGrid) {
    struct Case {
        const char *u0, *u1;
        double u0v, u1v;
    };
    // Holds pairs exactly on a limit, such as 400 to 388 (3 %) and 400 to 380 (5 %), and pairs
    // just past it, such as 230 to 223,09 (3,0043 %). The ends are covered too: no drop at all,
    // and an outlet voltage of 0, which is a drop of 100 %.
    const Case cases[] = {
        {"230", "225", 230, 225},       {"230", "218", 230, 218},     {"230", "223,1", 230, 223.1},
        {"230", "223,09", 230, 223.09}, {"230", "218,5", 230, 218.5}, {"230", "218,4", 230, 218.4},
        {"400", "388", 400, 388},       {"400", "380", 400, 380},     {"400", "379,9", 400, 379.9},
        {"230", "0", 230, 0},           {"230", "230", 230, 230},     {"0,4k", "390", 400, 390},
        {"12", "11,7", 12, 11.7},
    };
    for (const bool comma : {true, false}) {
        fl::settings().decimalComma = comma;
        for (const bool lighting : {true, false}) {
            for (const auto& c : cases) {
                std::string u0 = c.u0, u1 = c.u1;
                if (!comma) {
                    std::replace(u0.begin(), u0.end(), ',', '.');
                    std::replace(u1.begin(), u1.end(), ',', '.');
                }
                SCOPED_TRACE(u0 + " / " + u1 + (lighting ? " lys" : " andet") +
                             (comma ? " komma" : " punktum"));
                const auto out = fl::instTestSolve({{"U0", u0}, {"U1", u1}}, lighting);
                ASSERT_TRUE(out.ok) << out.message;
                const double du = c.u0v - c.u1v;
                const double dup = (c.u0v - c.u1v) / c.u0v * 100;
                const double limit = lighting ? 3 : 5;
                // The margin of 1e-9 percentage points absorbs rounding. Without it 230 to 223,1,
                // exactly 3 % on paper, would count as too much for lighting.
                const bool within = dup <= limit + 1e-9;
                ASSERT_EQ(out.values.size(), 2u);
                EXPECT_NEAR(out.values[0].value, du, 1e-9);
                EXPECT_NEAR(out.values[1].value, dup, 1e-9);
                EXPECT_EQ(tiles(out.html), (std::vector<std::string>{fl::fmtValUnit(du, "V"),
                                                                     fl::fmtValUnit(dup, "%")}));
                // Checks the printed comparison: the sign must turn with the verdict, and the
                // limit must be the one chosen by lighting.
                EXPECT_TRUE(has(
                    out.html, "<p><span class=\"v\">ΔU%</span> = " + fl::fmtValUnit(dup, "%") +
                                  (within ? " ≤ " : " > ") + (lighting ? "3 %" : "5 %") + "</p>"));
                EXPECT_TRUE(has(out.html, within ? kPass : kFail));
                EXPECT_FALSE(has(out.html, within ? kFail : kPass));
                // The limit follows the supply voltage and is not fixed for 230 V: 3 % of 400 V is
                // 12 V.
                const std::string volts = fl::fmtValUnit(limit * c.u0v / 100, "V");
                EXPECT_TRUE(has(out.html, "Grænsen i volt er " + volts + " ved " +
                                              fl::fmtValUnit(c.u0v, "V") + "."));
            }
        }
    }
}

TEST_F(InstTestSolve, Boundaries) {
    struct Case {
        const char *u0, *u1;
        bool lighting, pass;
        // Written out as literals, unlike in DropGrid, so an error in the shared formatter would
        // show here.
        const char *check, *limitLine;
    };
    // The same voltages are judged by the limit in force: 230 to 218 is 12 V or 5,2174 %, too much
    // for both 3 % and 5 %. The rows on a limit show that reaching it still passes and that the
    // percentage is printed as a plain 3 % or 5 %.
    const Case cases[] = {
        {"400", "388", true, true, "3 % ≤ 3 %", "Grænsen i volt er 12 V ved 400 V."},
        {"230", "223,1", true, true, "3 % ≤ 3 %", "Grænsen i volt er 6,9 V ved 230 V."},
        {"230", "218,5", false, true, "5 % ≤ 5 %", "Grænsen i volt er 11,5 V ved 230 V."},
        {"230", "223,09", true, false, "3,0043 % > 3 %", "Grænsen i volt er 6,9 V ved 230 V."},
        {"230", "218", false, false, "5,2174 % > 5 %", "Grænsen i volt er 11,5 V ved 230 V."},
        {"230", "218", true, false, "5,2174 % > 3 %", "Grænsen i volt er 6,9 V ved 230 V."},
        {"230", "0", false, false, "100 % > 5 %", "Grænsen i volt er 11,5 V ved 230 V."},
    };
    // 230 − 223,1 is a hair above 3 % in floating point; the margin lets it pass.
    EXPECT_GT((230 - 223.1) / 230 * 100, 3.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.u0) + " / " + c.u1);
        const auto out = fl::instTestSolve({{"U0", c.u0}, {"U1", c.u1}}, c.lighting);
        ASSERT_TRUE(out.ok) << out.message;
        // The closing tag is part of the search, so the limit must end the line; "3 %" followed by
        // more text would not match.
        EXPECT_TRUE(
            has(out.html, std::string("<span class=\"v\">ΔU%</span> = ") + c.check + "</p>"));
        EXPECT_TRUE(has(out.html, c.pass ? kPass : kFail));
        EXPECT_TRUE(has(out.html, c.limitLine));
    }
}

} // namespace
