/*
 * Tests how cards are graded, scheduled and chosen for the next run. A fl::CardSession holds a
 * queue of card ids and a position; an accepted grade updates the card's entry in the shared
 * fl::cardProgress() map, saves the map as JSON under "fc" and may queue the card again. start()
 * reads the same map and the clock to choose and order a new run. The tests therefore pin the
 * clock, and either fill the map by hand or put raw JSON in the store and reload it before they
 * grade or start.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../catalogue/areas_lock_scope.h"
#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "core/clock.h"
#include "learn/progress/card_progress.h"
#include "reference/inst_cards.h"
#include "reference/ordliste.h"
#include "store_fixture.h"

namespace {

constexpr std::int64_t kNow = 1714730400000; // 3 May 2024 12:00 Copenhagen
// Doubles like CardState::due, so that kNow - kDay fits the braced initialisers below without
// narrowing.
constexpr double kDay = 86400000.0;
constexpr double kHour = 3600000.0;

// The map behind progress() is shared by the whole process, so each test loads it from the store
// and leaves it empty. The clock stands at kNow from construction to destruction, which covers
// SetUp and TearDown too.
class CardProgressTest : public ProgressStoreTest {
protected:
    void SetUp() override {
        ProgressStoreTest::SetUp();
        reload();
    }
    void TearDown() override {
        progress().clear();
        ProgressStoreTest::TearDown();
    }
    // Replaces the map with what is stored, so a check made after it proves what was saved and not
    // just what was left in memory.
    static void reload() { progress() = fl::loadCardProgress(); }
    static std::map<std::string, fl::CardState>& progress() { return fl::cardProgress(); }
    // A session holding exactly these cards, as the page would after start.
    static fl::CardSession sessionOf(std::vector<std::string> cards) {
        // Bypasses start(), so nothing is filtered, shuffled or cut to length, and the tests know
        // which card stands at which index.
        fl::CardSession s;
        s.cards = std::move(cards);
        s.started = true;
        return s;
    }
    static std::vector<std::string> firstIds(std::size_t n) {
        std::vector<std::string> ids = fl::deckCards("alle");
        // Cuts the deck to n. resize() would pad a shorter deck with empty ids, so n must not
        // exceed the number of formula cards.
        ids.resize(n);
        return ids;
    }

    fl::ClockOverride clock_{[] { return kNow; }};
};

// A card without an entry is graded as one in box 1 with no reviews, so one "known" puts it in box
// 2 with 1 review and 1 known.
TEST_F(CardProgressTest, KnownFromBoxOneIsStoredExactly) {
    fl::CardSession s = sessionOf({"ohm"});
    s.backShown = true;
    s.grade(2);
    // Pins the stored format: b is the box, n the reviews and ok the known count. The due time is
    // kNow plus 12 hours, 1714730400000 + 43200000.
    EXPECT_EQ(stored("fc"), R"({"ohm":{"b":2,"due":1714773600000,"n":1,"ok":1}})");
    EXPECT_EQ(s.pos, 1u);
    EXPECT_FALSE(s.backShown);
    EXPECT_EQ(s.tally[2], 1);
    reload();
    const fl::CardState st = progress().at("ohm");
    EXPECT_EQ(st.box, 2);
    EXPECT_EQ(st.reviews, 1);
    EXPECT_EQ(st.known, 1);
    EXPECT_EQ(st.due, kNow + 12 * kHour); // the next local midnight
}

TEST_F(CardProgressTest, WaitsPerBoxAndGrade) {
    // Calendar days until due again, from the box intervals 1, 3, 7, 16 days; "Næsten" waits
    // half of them, a half day as a whole one. A wait of days > 0 ends at a local midnight.
    struct Case {
        int box, grade, newBox;
        int days;
    };
    // A known card waits the interval of the box it moves to: 2 to 3 gives 3 days. "Næsten" keeps
    // the box and waits half that box's interval, rounded up: box 3 has 3 days, half is 1.5, so 2.
    // Grade 0 goes back to box 1 and is due at once.
    const Case cases[] = {
        {1, 2, 2, 1}, {2, 2, 3, 3}, {3, 2, 4, 7}, {4, 2, 5, 16}, {5, 2, 5, 16},
        {1, 1, 1, 0}, {2, 1, 2, 1}, {3, 1, 3, 2}, {4, 1, 4, 4},  {5, 1, 5, 8},
        {1, 0, 1, 0}, {4, 0, 1, 0}, {5, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from the same entry, overdue by a day with 3 reviews and 2 known, so
        // exactly one review is added and known rises only with grade 2.
        progress()["ohm"] = {c.box, 3, 2, kNow - kDay};
        fl::CardSession s = sessionOf({"ohm", "power"});
        s.grade(c.grade);
        const fl::CardState st = progress().at("ohm");
        EXPECT_EQ(st.box, c.newBox) << c.box << "/" << c.grade;
        // Noon on 3 May: no change of summer time within the next 16 days.
        EXPECT_EQ(st.due, c.days == 0 ? double(kNow) : kNow + 12 * kHour + (c.days - 1) * kDay)
            << c.box << "/" << c.grade;
        EXPECT_EQ(st.reviews, 4);
        EXPECT_EQ(st.known, c.grade == 2 ? 3 : 2);
    }
}

// Sets TZ for one test and puts the old one back.
class TimeZone {
public:
    // The old value is copied into a string first, because setenv() may invalidate the pointer
    // getenv() gave. tzset() makes the C library's time conversions take up the new zone.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        // The optional tells a TZ that was not set from one set to an empty text, so an unset
        // variable is unset again and not left behind.
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // A copy would put the old zone back a second time when it is destroyed, perhaps in the middle
    // of another zone's test.
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> previous;
};

// Milliseconds of a local wall-clock time "YYYY-MM-DD HH:MM" in the current TZ.
std::int64_t localMs(const char* when) {
    // Zeroed first, since sscanf() fills no seconds. tm counts years from 1900 and months from 0,
    // so "2024-05-03" ends as year 124 and month 4.
    std::tm t{};
    std::sscanf(when, "%d-%d-%d %d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // A negative value lets mktime() work out whether summer time holds at that moment, which the
    // cases on either side of a change depend on.
    t.tm_isdst = -1;
    return std::int64_t(std::mktime(&t)) * 1000;
}

TEST_F(CardProgressTest, WaitsAreWholeCalendarDaysOfTheLocalClock) {
    // A card graded in the evening with a day to wait is due from midnight, also across the
    // changes of summer time and in another time zone; "Kunne ikke" is due at once.
    struct Case {
        const char* zone;
        int box, grade;
        const char* graded;
        const char* lastNotDue; // "" when due at once
        const char* firstDue;
    };
    // The 29 March case waits 3 days over a night that loses an hour, the 26 October case 2 days
    // over one that gains an hour. Counting 24-hour steps would miss midnight in both.
    const Case cases[] = {
        {"Europe/Copenhagen", 1, 2, "2024-05-03 21:30", "2024-05-03 23:59", "2024-05-04 00:00"},
        {"Europe/Copenhagen", 1, 2, "2024-05-03 00:01", "2024-05-03 23:59", "2024-05-04 00:00"},
        {"Europe/Copenhagen", 2, 2, "2024-03-29 22:00", "2024-03-31 23:59", "2024-04-01 00:00"},
        {"Europe/Copenhagen", 3, 1, "2024-10-26 23:30", "2024-10-27 23:59", "2024-10-28 00:00"},
        {"Europe/Copenhagen", 4, 2, "2024-12-31 18:00", "2025-01-15 23:59", "2025-01-16 00:00"},
        {"Europe/Copenhagen", 3, 0, "2024-05-03 20:00", "", "2024-05-03 20:00"},
        {"America/New_York", 1, 2, "2024-05-03 23:50", "2024-05-03 23:59", "2024-05-04 00:00"},
        {"Pacific/Auckland", 2, 1, "2024-04-06 21:00", "2024-04-06 23:59", "2024-04-07 00:00"},
    };
    for (const Case& c : cases) {
        // Must come before the first localMs(), which converts in whichever zone is set at the
        // time. Being declared before the clock, it is also destroyed after it.
        const TimeZone zone(c.zone);
        const std::string what = std::string(c.zone) + " " + c.graded;
        std::int64_t now = localMs(c.graded);
        // The clock reads now by reference, so assigning to now, as dueNow does, moves the time
        // for all code that asks the clock.
        const fl::ClockOverride clock([&now] { return now; });
        progress().clear();
        progress()["ohm"] = {c.box, 3, 2, 0};
        fl::CardSession s = sessionOf({"ohm"});
        s.grade(c.grade);
        // Starts a real run at the given time and looks for the card. Due cards come before new
        // ones, so the limit of 20 cannot push it out; when it is not due it must be missing,
        // since a card with an entry no longer counts as new.
        const auto dueNow = [&](const char* when) {
            now = localMs(when);
            fl::CardSession run;
            run.start("alle", false);
            return std::find(run.cards.begin(), run.cards.end(), "ohm") != run.cards.end();
        };
        if (*c.lastNotDue) {
            EXPECT_FALSE(dueNow(c.lastNotDue)) << what;
        }
        EXPECT_TRUE(dueNow(c.firstDue)) << what;
        EXPECT_EQ(progress().at("ohm").due, double(localMs(c.firstDue))) << what;
    }
}

// Graded cards stay in the queue and a repeat is inserted further on, so the size grows by one for
// each repeat and pos moves one step per grade.
TEST_F(CardProgressTest, RequeueRules) {
    const std::vector<std::string> ten = firstIds(10);

    // "Kunne ikke" on the first card: it comes back as the fifth, and again after that.
    fl::CardSession s = sessionOf(ten);
    s.grade(0);
    ASSERT_EQ(s.cards.size(), 11u);
    EXPECT_EQ(s.cards[4], ten[0]);
    // Passes indexes 1 to 3, which brings pos to 4, where the repeat waits.
    for (int i = 0; i < 3; ++i)
        s.grade(2);
    EXPECT_EQ(s.cards[s.pos], ten[0]);
    s.grade(0);
    ASSERT_EQ(s.cards.size(), 12u);
    // Four places on from where it was graded, 4 + 4 = 8. Grade 0 has no limit of one repeat as
    // "Næsten" has.
    EXPECT_EQ(s.cards[8], ten[0]);
    EXPECT_EQ(s.tally[0], 2);
    EXPECT_EQ(s.tally[2], 3);

    // "Næsten" re-queues a card once per run.
    s = sessionOf(ten);
    s.grade(1);
    ASSERT_EQ(s.cards.size(), 11u);
    EXPECT_EQ(s.cards[6], ten[0]);
    // Grades indexes 1 to 5 as known, up to the repeat that "Næsten" put six places on.
    while (s.cards[s.pos] != ten[0] || s.pos == 0)
        s.grade(2);
    EXPECT_EQ(s.pos, 6u);
    s.grade(1);
    EXPECT_EQ(s.cards.size(), 11u);
    EXPECT_EQ(std::count(s.cards.begin(), s.cards.end(), ten[0]), 2);

    // At the end of the queue the repeat is appended, so the run goes on with it.
    s = sessionOf({ten[0], ten[1]});
    // The second card is graded at index 1 of two. Four places on would be past the end, so the
    // repeat lands at index 2, which is where pos now points.
    s.grade(2);
    s.grade(0);
    ASSERT_EQ(s.cards.size(), 3u);
    EXPECT_EQ(s.pos, 2u);
    EXPECT_EQ(s.cards[2], ten[1]);
    s = sessionOf({ten[0], ten[1]});
    s.grade(1);
    EXPECT_EQ(s.cards, (std::vector<std::string>{ten[0], ten[1], ten[0]}));
}

TEST_F(CardProgressTest, GradesOutsideTheRunOrTheScaleChangeNothing) {
    fl::CardSession s = sessionOf({"ohm"});
    for (int g : {-1, 3, 1000})
        s.grade(g);
    EXPECT_EQ(s.pos, 0u);
    // A refused grade must not even create an entry for the card, as a plain lookup with [] in the
    // map would.
    EXPECT_TRUE(progress().empty());
    s.grade(2);
    s.grade(0); // after the end
    s.grade(2);
    EXPECT_EQ(s.pos, 1u);
    EXPECT_EQ(s.cards.size(), 1u);
    // Box 2 proves that only the first grade counted: the later 0 would have sent the card to box
    // 1.
    EXPECT_EQ(progress().at("ohm").box, 2);
    fl::CardSession empty;
    empty.grade(2);
    EXPECT_EQ(empty.pos, 0u);
    EXPECT_EQ(progress().size(), 1u);
}

TEST_F(CardProgressTest, NewCardsOnlyGiveTwentyInRandomOrder) {
    const std::vector<std::string> deck = fl::deckCards("alle");
    // More cards than a run holds, so start() has to make a choice as well as an order.
    ASSERT_GE(deck.size(), 30u);
    std::set<std::vector<std::string>> orders;
    for (int k = 0; k < 5; ++k) {
        fl::CardSession s;
        s.start("alle", false);
        EXPECT_TRUE(s.started);
        EXPECT_EQ(s.deck, "alle");
        ASSERT_EQ(s.cards.size(), 20u);
        EXPECT_EQ(std::set<std::string>(s.cards.begin(), s.cards.end()).size(), 20u);
        for (const std::string& id : s.cards)
            EXPECT_NE(std::find(deck.begin(), deck.end(), id), deck.end()) << id;
        orders.insert(s.cards);
    }
    // Five runs in one identical order are next to impossible with this many cards, so the check
    // will not fail by chance.
    EXPECT_GT(orders.size(), 1u);
}

TEST_F(CardProgressTest, DueCardsByBoxAndDueTimeThenNewOnes) {
    const std::vector<std::string> deck = fl::deckCards("alle");
    // Three due cards plus 40 new ones. The bound also keeps the unsigned deck.size() - 40 below
    // from wrapping round.
    ASSERT_GE(deck.size(), 43u);
    // The longest overdue card sits in box 2 and still comes third: the box decides first, and the
    // due time only within a box, where two hours overdue goes before one.
    progress()[deck[0]] = {2, 1, 1, kNow - kDay};
    progress()[deck[1]] = {1, 1, 0, kNow - kHour};
    progress()[deck[2]] = {1, 1, 0, kNow - 2 * kHour};
    // All but 40 of the others wait till tomorrow.
    for (std::size_t i = 3; i < deck.size() - 40; ++i)
        progress()[deck[i]] = {3, 2, 2, kNow + kDay};
    const std::set<std::string> fresh(deck.end() - 40, deck.end());

    fl::CardSession s;
    s.start("alle", false);
    ASSERT_EQ(s.cards.size(), 20u);
    EXPECT_EQ(s.cards[0], deck[2]);
    EXPECT_EQ(s.cards[1], deck[1]);
    EXPECT_EQ(s.cards[2], deck[0]);
    for (std::size_t i = 3; i < 20; ++i)
        EXPECT_TRUE(fresh.contains(s.cards[i])) << s.cards[i];
}

TEST_F(CardProgressTest, NothingDueGivesAnEmptyRunUnlessAskedForAll) {
    const std::vector<std::string> deck = fl::deckCards("Trefaset");
    ASSERT_GE(deck.size(), 2u);
    // Spreads the cards over boxes 5, 4 and 3, due in one or two days, so neither the deck order
    // nor the due time alone gives the expected order.
    for (std::size_t i = 0; i < deck.size(); ++i)
        progress()[deck[i]] = {static_cast<int>(5 - i % 3), 1, 1, kNow + kDay * (1 + i % 2)};
    progress()[deck.back()] = {1, 1, 0, kNow + kHour};

    fl::CardSession s;
    s.start("Trefaset", false);
    EXPECT_TRUE(s.cards.empty());
    EXPECT_TRUE(s.started);

    // With true, cards not yet due are taken as well. The same session is started again, so its
    // old, empty queue must be replaced.
    s.start("Trefaset", true);
    ASSERT_EQ(s.cards.size(), std::min<std::size_t>(deck.size(), 20));
    EXPECT_EQ(s.cards[0], deck.back());
    for (std::size_t i = 1; i < s.cards.size(); ++i) {
        const fl::CardState& a = progress().at(s.cards[i - 1]);
        const fl::CardState& b = progress().at(s.cards[i]);
        EXPECT_TRUE(a.box < b.box || (a.box == b.box && a.due <= b.due)) << i;
    }
}

TEST_F(CardProgressTest, DecksOfFormulasGlossaryAndInstallation) {
    const auto& cat = fl::formulaCatalogue();
    std::vector<std::string> all, el, dc;
    for (const fl::FormulaEntry& e : cat) {
        all.push_back(e.id);
        if (e.group == "El-lære")
            el.push_back(e.id);
        if (e.group == "El-lære" && e.category == "Jævnstrøm")
            dc.push_back(e.id);
    }
    std::vector<std::string> gl, glNoThreePhase;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        gl.push_back("gl:" + e.term);
        if (e.topic != "Trefaset")
            glNoThreePhase.push_back("gl:" + e.term);
    }
    std::vector<std::string> inst, farve;
    for (const fl::InstCard& c : fl::allInstCards()) {
        inst.push_back(c.id);
        if (c.deck == "farve")
            farve.push_back(c.id);
    }
    // The expected lists come from the same catalogues as the decks, so these fixed counts catch
    // cards that vanish from both sides at once.
    ASSERT_EQ(all.size(), 118u);
    ASSERT_EQ(farve.size(), 22u);
    ASSERT_EQ(inst.size(), 106u);

    struct Case {
        const char* deck;
        const char* closed; // area switched off, "" for none
        const std::vector<std::string>* want;
    };
    const std::vector<std::string> none;
    // An unknown group, an unknown subgroup and a deck whose area is closed all fall back to every
    // formula, but an unknown "inst:" deck gives an empty list. Closing "ac_trefase" only removes
    // the glossary terms with the topic "Trefaset".
    const Case cases[] = {
        {"alle", "", &all},
        {"El-lære", "", &el},
        {"sub:El-lære|Jævnstrøm", "", &dc},
        {"sub:Trefaset|Andet", "", &all},
        {"Ukendt", "", &all},
        {"gl", "", &gl},
        {"gl", "ordliste", &all},
        {"gl", "ac_trefase", &glNoThreePhase},
        {"inst", "", &inst},
        {"inst:farve", "", &farve},
        {"inst:zz", "", &none},
        {"inst", "install", &all},
        {"inst:farve", "install", &all},
    };
    for (const Case& c : cases) {
        AreasLockScope scope(c.closed[0] ? std::set<std::string>{c.closed}
                                         : std::set<std::string>{});
        EXPECT_EQ(fl::deckCards(c.deck), *c.want) << c.deck << " closed " << c.closed;
    }
    ASSERT_FALSE(dc.empty());
}

TEST_F(CardProgressTest, MissingFieldsLoadAsDefaults) {
    putText("fc", R"({"ohm":{"n":3,"ok":1},"power":{}})");
    reload();
    EXPECT_EQ(progress().at("ohm").box, 1);
    EXPECT_EQ(progress().at("ohm").due, 0);
    EXPECT_EQ(progress().at("ohm").reviews, 3);
    EXPECT_EQ(progress().at("power").reviews, 0);
    fl::CardSession s;
    s.start("alle", false);
    ASSERT_GE(s.cards.size(), 2u);
    // Both cards have box 1 and due time 0, so they lead the run, but the tie leaves their order
    // open and they are compared as a set.
    EXPECT_EQ(std::set<std::string>(s.cards.begin(), s.cards.begin() + 2),
              (std::set<std::string>{"ohm", "power"}));
    // Missing fields do not count as a wrong shape, so no copy is set aside; "absent" is what
    // stored() gives for a key that is not there.
    EXPECT_EQ(stored("fc_bad"), R"("absent")");
}

TEST_F(CardProgressTest, StoredNumbersOutOfRangeAreClampedAndGradeSafely) {
    struct Case {
        const char* b;
        int box;
    };
    // A number that fits an int is cut to a whole one and held within 1 to 5, so 7 gives 5 and 3.9
    // gives 3. One that does not fit, such as 1e10, is dropped for the default 1, as a text is.
    const Case cases[] = {{"0", 1},      {"7", 5},   {"-3", 1},    {"1e400", 1},
                          {"-1e400", 1}, {"3.9", 3}, {"\"x\"", 1}, {"1e10", 1}};
    for (const Case& c : cases) {
        putText("fc",
                std::string(R"({"ohm":{"b":)") + c.b + R"(,"n":1e400,"ok":-1e400,"due":1e400}})");
        reload();
        const fl::CardState st = progress().at("ohm");
        EXPECT_EQ(st.box, c.box) << c.b;
        EXPECT_EQ(st.reviews, 0) << c.b;
        EXPECT_EQ(st.known, 0) << c.b;
        EXPECT_EQ(st.due, 0) << c.b;
        // The four grades build on each other, since the entry stays in the map between the
        // sessions.
        for (int g : {2, 1, 2, 0}) {
            fl::CardSession s = sessionOf({"ohm"});
            s.grade(g);
            const fl::CardState after = progress().at("ohm");
            EXPECT_GE(after.box, 1);
            EXPECT_LE(after.box, 5);
        }
    }
    // Set straight in the map, past the limits applied on loading: grading itself must bring box 9
    // down to 5 and leave a full review counter where it is.
    progress()["ohm"] = {9, 2147483647, 2147483647, 0};
    fl::CardSession s = sessionOf({"ohm"});
    s.grade(2);
    EXPECT_EQ(progress().at("ohm").box, 5);
    EXPECT_EQ(progress().at("ohm").reviews, 2147483647);
}

TEST_F(CardProgressTest, WrongShapedProgressIsKeptAsideOnce) {
    putText("fc", R"({"ohm":{"b":"x"},"power":{"b":3,"due":5}})");
    reload();
    // The whole text is copied, the good "power" entry included, although that entry is still read
    // and used.
    EXPECT_EQ(stored("fc_bad"), R"({"ohm":{"b":"x"},"power":{"b":3,"due":5}})");
    EXPECT_EQ(progress().at("power").box, 3);
    fl::CardSession s = sessionOf({"ohm"});
    s.grade(2);
    // Saving after the grade has replaced the first bad value, so this is a second one. It loads
    // as nothing and must leave the first copy alone.
    putText("fc", R"([1,2])");
    reload();
    EXPECT_TRUE(progress().empty());
    EXPECT_EQ(stored("fc_bad"), R"({"ohm":{"b":"x"},"power":{"b":3,"due":5}})");
}

} // namespace
