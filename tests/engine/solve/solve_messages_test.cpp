// The messages a solve stops with, word for word, each leaving the rest of the solution empty,
// and the working circuit left as it was.

#include "catalogue/nav_menu.h"
#include "catalogue/search_index.h"
#include "core/quantity.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <algorithm>
#include <functional>
#include <set>

using fl::CNodePtr;

namespace {

// One row of the table: setUp builds the circuit, want is the full message text, compared for
// equality with no part left out. A function is stored instead of a finished circuit because the
// working circuit is global, so each row must put its own in place just before its solve.
struct MessageCase {
    const char* name;
    std::function<void()> setUp; // makes the working circuit
    std::string want;
};

// The link carries the number with a decimal comma, in the same form as the label shows it. The
// std::string around number is needed because two char pointers cannot be joined with +.
std::string chip(const char* number, const std::string& label) {
    return "<a class=\"chip big\" href=\"fix:src|cos|" + std::string(number) + "\">" + label +
           "</a>";
}

// With no chips the whole tail from "Mente du" drops out, so the message ends at the full stop
// after the shown number. The caller joins two chips with a single space.
std::string cosMessage(const char* shown, const std::string& chips) {
    return v("cosphi") + " skal være et tal mellem 0 og 1 (fx 0,8), men der står " + shown + "." +
           (chips.empty() ? "" : " Mente du:<div class=\"chips\">" + chips + "</div>");
}

// Checks all that a solution stopped by a message must leave untouched. The flag stopped stays
// false here too, so a caller has to look at message to see that nothing was calculated.
void expectOnlyMessage(const fl::CircuitSolution& s) {
    EXPECT_TRUE(s.worksheet.empty());
    EXPECT_TRUE(s.values.empty());
    EXPECT_TRUE(s.steps.empty());
    EXPECT_TRUE(s.givens.empty());
    EXPECT_TRUE(s.missing.empty());
    EXPECT_TRUE(s.mismatches.empty());
    EXPECT_FALSE(s.stopped);
}

} // namespace

// Short forms for drawing a circuit in either mode. They are static so that the lambdas in the
// tables can call them without capturing the fixture.
class SolveMessages : public SolveTest {
protected:
    static void ac(std::vector<CNodePtr> row, std::map<std::string, std::string> src) {
        use(std::move(row), "ac", src);
    }
    static void dc(std::vector<CNodePtr> row, std::map<std::string, std::string> src) {
        use(std::move(row), "dc", src);
    }
    static CNodePtr R(const char* x) { return node("R", x); }
    // Leaves the coil's own resistance empty; a coil that has one is written with node and its
    // third argument, as in the last drawing further down.
    static CNodePtr L(const char* x) { return node("L", x); }
    static CNodePtr C(const char* x) { return node("C", x); }
};

TEST_F(SolveMessages, EachInputProblemStopsWithItsMessage) {
    const std::string counting =
        ". Der skal være lige så mange kendte værdier som ukendte. Du kan fx opgive ";
    const std::string countingTail =
        " under \"Kilden og hele kredsen\", eller en kendt spænding eller strøm ved en komponent "
        "(kolonnerne \"Kendt U\" og \"Kendt I\"). Står der i opgaven, at nogle komponenter er "
        "ens, så skriv fx <b>=R1</b> i feltet for den anden – så tæller de som én ukendt.";
    // Coils and capacitors are direct-current parts too: the page says what they are once the
    // current has settled and how to draw that here, without sending the student elsewhere.
    const std::string settled = "er en spole kun sin egen (ohmske) modstand, og en opladet "
                                "kondensator lader ingen jævnstrøm gå igennem";
    const std::string redraw = "spolen som en modstand med spolens egen modstand og uden den "
                               "gren, kondensatoren sidder i";
    // Shares its two middle pieces with the message for frequency 0 below, so both modes must
    // explain coils and capacitors in the same words.
    const std::string reactiveInDc =
        "Her på siden regnes jævnstrømskredsløb med modstande. Spoler og kondensatorer findes "
        "også i jævnstrømskredsløb – fx spolen i et relæ og glattekondensatoren i en "
        "strømforsyning – men når strømmen har lagt sig, " +
        settled + ". Tegn derfor kredsen med modstande: " + redraw +
        " – der løber ingen strøm i den. Sidder en kondensator i serie med hele kredsen, løber "
        "der slet ingen strøm.";
    // The message for frequency 0 spells out a menu path by hand. These checks tie that path to
    // the real menu and page title, so renaming either fails here and shows that the message text
    // must follow.
    const auto section = std::find_if(fl::navMenu().begin(), fl::navMenu().end(),
                                      [](const fl::NavSection& s) { return s.id == "n_dc"; });
    // ASSERT ends the test at once, since the next lines would otherwise dereference the end
    // iterator; the null check on the search entry below does the same job.
    ASSERT_NE(section, fl::navMenu().end());
    EXPECT_EQ(section->title, "Kredsløb – jævnstrøm");
    EXPECT_EQ(section->pageIds.front(), "kreds");
    ASSERT_NE(fl::findSearchEntry("kreds"), nullptr);
    EXPECT_EQ(fl::findSearchEntry("kreds")->title, "Tegn et kredsløb – jævnstrøm");
    const std::vector<MessageCase> cases = {
        {"empty circuit",
         [] {
             // A row with no children stops here. A row holding only an empty group gets past this
             // check and ends with the last message of the table instead.
             dc({}, {{"U", "10"}});
         },
         "Tegn mindst én komponent først."},
        {"coil in DC",
         [] {
             dc({R("10"), L("0.1")}, {{"U", "10"}});
         },
         reactiveInDc},
        {"capacitor in DC",
         [] {
             dc({C("10u")}, {{"U", "10"}});
         },
         reactiveInDc},
        {"unreadable source voltage",
         [] {
             dc({R("10")}, {{"U", "ti volt"}});
         },
         "Jeg kan ikke læse: kildespænding. " + kHowToWrite},
        {"two unreadable texts",
         [] {
             // Both bad texts are named in one message, the source field first and then the
             // component, whatever the order they were typed in.
             ac({R("x"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"Z", "?"}});
         },
         "Jeg kan ikke læse: samlet impedans, modstand R1. " + kHowToWrite},
        {"reference to no component",
         [] {
             // The second resistor is labelled R2, and no R9 exists, so the message quotes the
             // pair as R2 = R9.
             dc({R("10"), R("=R9")}, {{"U", "10"}});
         },
         "\"=\" skal pege på en anden komponent af samme slags (fx =R1 for en modstand, eller "
         "=L1 i spolens R-felt): " +
             v("R2") + " = R9"},
        {"no frequency",
         [] {
             ac({R("10"), L("0.1")}, {{"U", "230"}});
         },
         "Skriv frekvensen f (normalt 50 Hz)."},
        {"frequency 0: direct current, drawn with resistors on the other page",
         [] {
             // A missing, a zero and a negative frequency each have their own message, so these
             // three rows must stay apart.
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "0"}});
         },
         "f = 0 Hz er jævnstrøm, og her på siden regnes med vekselstrøm: skriv en frekvens over 0 "
         "Hz (normalt 50 Hz). Ved jævnstrøm " +
             settled +
             ". Vil du regne kredsen med jævnstrøm, så tegn den med modstande under <b>Kredsløb – "
             "jævnstrøm › Tegn et kredsløb</b>: " +
             redraw + "."},
        {"negative frequency",
         [] {
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "-50"}});
         },
         "Frekvensen kan ikke være negativ. Skriv frekvensen f (normalt 50 Hz)."},
        {"power factor 1.5: angle and percentage",
         [] {
             // Both readings give a usable power factor: cos 1.5° = 0.9997 and 1.5 / 100 = 0.015.
             // The angle comes first.
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"cos", "1.5"}});
         },
         cosMessage("1,5", chip("0,9997", "Det er vinklen φ = 1,5° → brug cos φ = 0,9997") + " " +
                               chip("0,015", "Det er 1,5 % → brug cos φ = 0,015"))},
        {"power factor 95: percentage only",
         [] {
             // Read as an angle, 95° has a negative cosine, so only 95 / 100 = 0.95 is offered.
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"cos", "95"}});
         },
         cosMessage("95", chip("0,95", "Det er 95 % → brug cos φ = 0,95"))},
        {"power factor 150: no chip",
         [] {
             // Neither reading fits between 0 and 1: cos 150° is negative and 150 / 100 = 1.5.
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"cos", "150"}});
         },
         cosMessage("150", "")},
        {"power factor 0: no chip",
         [] {
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"cos", "0"}});
         },
         cosMessage("0", "")},
        {"power factor -0.8: no chip",
         [] {
             // The message shows the number with a decimal comma and a true minus sign, not the
             // hyphen that was typed.
             ac({R("10"), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"cos", "-0.8"}});
         },
         cosMessage("−0,8", "")},
        {"DC: two unknowns, one known value",
         [] {
             dc({R(""), R("")}, {{"U", "10"}, {"I", "2"}});
         },
         "Der er <b>2 ukendte</b> (" + v("R1") + ", " + v("R2") + "), men kun <b>1 kendt " +
             "værdi</b> at regne baglæns ud fra (" + v("I") + ")" + counting + v("I") + " eller " +
             v("P_tot") + countingTail},
        {"AC: two unknowns and no current",
         [] {
             // The blank parts are R2 and L1, as the 10 ohm resistor takes the label R1. With only
             // U and f typed the count of known values is 0.
             ac({R("10"), P({R(""), L("")})}, {{"U", "230"}, {"f", "50"}});
         },
         "Der er <b>2 ukendte</b> (" + v("R2") + ", " + v("L1") + "), men kun <b>0 kendte " +
             "værdier</b> at regne baglæns ud fra" + counting + v("I") + ", " + v("Z") + ", " +
             v("P") + " eller " + v("cosphi") + countingTail},
        {"every component known, no voltage or current",
         [] {
             ac({R("10"), P({R("20"), L("0.1")})}, {{"f", "50"}});
         },
         "Alle komponenter er kendt, men der mangler en spænding eller strøm at regne med. "
         "Skriv kildespændingen " +
             v("U") + " – eller den samlede strøm " + v("I") + "."},
        {"numbers no search can meet, with the current out of reach",
         [] {
             // The coil alone sets the limit: 2π · 50 · 0.1 = 31.416 Ω, so even with R1 at 0 the
             // current is at most 230 / 31.416 = 7.3211 A. The wanted 100 A would need 230 / 100 =
             // 2.3 Ω.
             ac({R(""), L("0.1")}, {{"U", "230"}, {"f", "50"}, {"I", "100"}});
         },
         "Programmet kunne ikke finde værdier, der passer med alle de opgivne tal. <b>" + v("I") +
             " = 100 A</b> kan ikke nås i dette kredsløb: uanset hvad " + v("R1") + " er, kan " +
             v("I") + " højst blive 7,3211 A. Det kræver " + v("Z") + " = 2,3 Ω, men " + v("Z") +
             " kan ikke blive under 31,416 Ω. Tjek at tallene er skrevet rigtigt, og at de "
             "hører til de rigtige komponenter."},
        {"too few known values to start: only an empty group", [] { dc({S({})}, {}); },
         "Der er for få kendte værdier til at komme i gang. Der mangler en spænding eller strøm: "
         "skriv kildespændingen " +
             v("U") + " eller den samlede strøm " + v("I") + "."},
    };
    for (const MessageCase& mc : cases) {
        SCOPED_TRACE(mc.name);
        mc.setUp();
        // A copy of the pointer, not a reference, since a reference would follow any change of
        // root and the comparison below could never fail. What is compared is the identity of the
        // root node, not its contents.
        const CNodePtr before = root();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        EXPECT_EQ(s.message, mc.want);
        expectOnlyMessage(s);
        EXPECT_EQ(root(), before);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
    }
}

// A page that stops a circuit may name the other page of circuits, but never one that stops the
// same circuit and names the first: whichever way a student follows the messages, they are
// not sent round. The circuits carry coils and capacitors, as drawn on either page, with the
// frequencies that stop the alternating-current page.
TEST_F(SolveMessages, NoPageSendsTheStudentToOneThatSendsThemBack) {
    // Pages are matched by their menu place and not by these ids, as "kreds" is also the start of
    // the other three.
    const std::string pages[] = {"kreds", "kredsac", "kredsguide", "kredsguideac"};
    // The pages of circuits a message names, by the place the menu shows.
    const auto named = [&](const std::string& message) {
        std::set<std::string> ids;
        for (const std::string& id : pages)
            if (message.find(fl::circuitPagePlace(id)) != std::string::npos)
                ids.insert(id);
        return ids;
    };
    // Each drawing is a function that builds new nodes on every call, so the direct-current and
    // alternating-current circuits never share any.
    const std::vector<std::function<std::vector<CNodePtr>()>> drawings = {
        [] {
            return std::vector<CNodePtr>{R("10"), L("0.1")};
        },
        [] { return std::vector<CNodePtr>{C("10u")}; },
        [] {
            return std::vector<CNodePtr>{R("10"), P({R("20"), C("4,7u")}), node("L", "0.2", "8")};
        },
    };
    int stopped = 0;
    for (const auto& drawing : drawings) {
        // The empty text stands for a frequency left blank. With 50 the alternating-current solve
        // may well succeed, and its empty message then names no page.
        for (const char* f : {"0", "50", ""}) {
            SCOPED_TRACE(std::string("f = ") + f);
            dc(drawing(), {{"U", "12"}, {"f", f}});
            const std::string onDc = fl::solveCurrentCircuit().message;
            ac(drawing(), {{"U", "12"}, {"f", f}});
            const std::string onAc = fl::solveCurrentCircuit().message;
            // Counts stops in direct-current mode only.
            stopped += !onDc.empty();
            const std::set<std::string> fromDc = named(onDc), fromAc = named(onAc);
            EXPECT_FALSE(fromDc.count("kredsac") && fromAc.count("kreds")) << onDc << "\n" << onAc;
            // The direct-current page names no page: what to do is said where the student is.
            EXPECT_TRUE(fromDc.empty()) << onDc;
        }
    }
    // 3 drawings times 3 frequencies: each one must stop in direct-current mode. Without this
    // count the loop would also pass if no message came at all.
    EXPECT_EQ(stopped, 9);
}

// The upper limit 1 is allowed. Only the range message is ruled out, because these numbers
// contradict each other: 10 Ω in series with 31.416 Ω gives a power factor near 0.30, so the solve
// may still stop for another reason.
TEST_F(SolveMessages, PowerFactorOneAndFrequencyGivenAreAccepted) {
    use({node("R", "10"), node("L", "0.1")}, "ac", {{"U", "230"}, {"f", "50"}, {"cos", "1"}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    EXPECT_EQ(s.message.find("skal være et tal mellem 0 og 1"), std::string::npos);
}

TEST_F(SolveMessages, SourceFieldsMissingFromTheCircuitAreAddedEmpty) {
    use({node("R", "10")}, "dc", {{"U", "10"}});
    // The keys are erased after use has set up the circuit, so the solver meets a source map
    // without them. It must put them back as empty texts; at() below throws if a key is still
    // absent.
    fl::currentCircuit().src.erase("P");
    fl::currentCircuit().src.erase("R");
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    EXPECT_EQ(s.message, "");
    EXPECT_EQ(fl::currentCircuit().src.at("P"), "");
    EXPECT_EQ(fl::currentCircuit().src.at("R"), "");
    // 10 V over 10 Ω gives 1 A, which shows that the solve ran to its end with the two fields
    // filled in as empty.
    EXPECT_DOUBLE_EQ(s.values.at("I"), 1.0);
}
