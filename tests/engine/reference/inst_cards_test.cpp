/*
 * Checks the list of flash cards on electrical installation: which cards exist and in what order,
 * the exact HTML of selected questions and answers, and the markers that stand in for drawn
 * symbols. The tests read one shared list, mostly by looking a card up by id, and compare its text
 * byte for byte with literals or with text assembled from the same swatch function and symbol
 * tables. One test also resets the sheet's image store, which is global state, and builds a fresh
 * list to see that the store stays empty.
 */
#include "reference/inst_cards.h"

#include "core/sheet_images.h"
#include "reference/inst_tables.h"
#include "reference/symbols.h"

#include "limit_texts.h"
#include "swatch_cells.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using reftest::swatchCells;

// Searches the shared list from the front, so the first card with the id wins. An unknown id
// records a failure without stopping the test and yields an empty card, so the caller's
// comparisons go on and fail too. That card is static because the returned reference must outlive
// the call; callers keep references to a card and its answer.
const fl::InstCard& cardById(const std::string& id) {
    for (const auto& c : fl::allInstCards())
        if (c.id == id)
            return c;
    static const fl::InstCard none;
    ADD_FAILURE() << "no card " << id;
    return none;
}

std::vector<std::string> repeat(const std::string& colour, int n) {
    return std::vector<std::string>(n, colour);
}

// One swatch cell spelled exactly as the card HTML must contain it. The text is compared whole, so
// a change of spacing or quoting in the swatch markup has to be repeated here.
std::string span(const std::string& colour) {
    return "<span style=\"background-color:" + colour + "\">&nbsp;</span>";
}

// Fixes the complete id list and its order. A new, removed or moved card means changing the
// expected ids, the total and the count of its deck together.
TEST(InstCards, IdsInOrderAndDecks) {
    std::vector<std::string> want;
    for (const char* k : {"L1", "L2", "L3", "N", "PE", "PEN"})
        want.push_back(std::string("in:farve:") + k);
    for (int n = 1; n <= 8; ++n)
        want.push_back("in:farve:rj45:" + std::to_string(n));
    for (const char* k : {"rj45:ret", "poe:a", "poe:b", "poe:w"})
        want.push_back(std::string("in:farve:") + k);
    for (const char* k : {"stik", "stikj", "stik2", "afb", "korr", "kron", "tryk", "daemp", "lampe",
                          "vlampe", "lysror", "tavle", "daase", "kabel", "data", "term"})
        want.push_back(std::string("in:plan:") + k);
    for (const char* k : {"bcd", "ia", "bryde", "selek", "smelte", "farve"})
        want.push_back(std::string("in:sikring:") + k);
    for (const char* k : {"par", "cat", "tang", "ohm", "ac", "sikring"})
        want.push_back(std::string("in:maal:") + k);
    for (const char* k : {"orden", "iso", "pe", "rcd", "re", "tntt", "fald", "pol", "elek", "type"})
        want.push_back(std::string("in:test:") + k);
    // Four more colour cards stand after the test deck, so a deck is not one unbroken run in the
    // list. With the 6 conductors, 8 RJ45 pins and 4 cards above they make the 22 of "farve".
    for (const char* k : {"gyBrug", "blaaBrug", "G", "1f"})
        want.push_back(std::string("in:farve:") + k);
    // First digits run 0 to 6 and second digits 0 to 9; 7 + 10 cards and the 5 mixed ones below
    // give the 22 of "ip".
    for (int d = 0; d <= 6; ++d)
        want.push_back("in:ip:1-" + std::to_string(d));
    for (int d = 0; d <= 9; ++d)
        want.push_back("in:ip:2-" + std::to_string(d));
    for (const char* k : {"X", "44", "20", "7vs5", "bad"})
        want.push_back(std::string("in:ip:") + k);
    for (const char* k : {"res",   "vres", "coil",   "coilFe", "cap",  "pcap",  "diode", "led",
                          "lamp",  "fuse", "no",     "nc",     "push", "co",    "batt",  "acsrc",
                          "earth", "pe",   "meters", "motor",  "gen",  "trafo", "relay", "node"})
        want.push_back(std::string("in:sym:") + k);

    const auto& cards = fl::allInstCards();
    // Two calls must return the same object, not equal copies. References taken from the list, as
    // cardById does, depend on that.
    EXPECT_EQ(&cards, &fl::allInstCards());
    // The sum of the deck counts below: 22 + 16 + 6 + 6 + 10 + 22 + 24 = 106.
    ASSERT_EQ(cards.size(), 106u);
    std::vector<std::string> ids;
    std::set<std::string> unique;
    std::map<std::string, int> decks;
    for (const auto& c : cards) {
        ids.push_back(c.id);
        unique.insert(c.id);
        ++decks[c.deck];
        // rfind with start position 0 can match only at the beginning, so this is a prefix test: a
        // card in deck "ip" must have an id that starts with "in:ip:".
        EXPECT_EQ(c.id.rfind("in:" + c.deck + ":", 0), 0u) << c.id;
        EXPECT_TRUE(fl::instCardDeckTitles.count(c.deck)) << c.deck;
    }
    EXPECT_EQ(ids, want);
    EXPECT_EQ(unique.size(), cards.size());
    // Comparing whole maps also fails on a deck that is not listed here, not just on a wrong
    // count.
    EXPECT_EQ(decks, (std::map<std::string, int>{{"farve", 22},
                                                 {"plan", 16},
                                                 {"sikring", 6},
                                                 {"maal", 6},
                                                 {"test", 10},
                                                 {"ip", 22},
                                                 {"sym", 24}}));
}

TEST(InstCards, WellFormedAndWithoutFigures) {
    for (const auto& c : fl::allInstCards()) {
        SCOPED_TRACE(c.id);
        for (const auto* html : {&c.question, &c.answer}) {
            EXPECT_TRUE(reftest::tagsBalanced(*html)) << *html;
            EXPECT_TRUE(reftest::onlyNbspEntities(*html)) << *html;
            // A figure source would point into whatever sheet was built when the list was made.
            EXPECT_EQ(html->find("\"f:"), std::string::npos);
            // The opening quote limits the match to the start of a quoted value, so the same
            // letters in running text do not count.
            EXPECT_EQ(html->find("\"m:"), std::string::npos);
            EXPECT_EQ(html->find("<img"), std::string::npos);
        }
        // The symbol cards ask in a hint line under the figure.
        EXPECT_NE(c.question.find(c.deck == "sym" ? "class=\"hint0\"" : "class=\"fcq\""),
                  std::string::npos);
        // The tag is left open because both "<p>" and "<p class=...>" are valid beginnings; symbol
        // cards use the second.
        EXPECT_EQ(c.answer.rfind("<p", 0), 0u);
    }
    // Building the list registers nothing in the sheet being built.
    fl::resetSheetImages();
    // Calls instCards() and not allInstCards(), since the loop above has already had the shared
    // list made; asking for it again could leave the store empty whatever building does.
    const auto fresh = fl::instCards();
    EXPECT_EQ(fresh.size(), 106u);
    EXPECT_TRUE(fl::sheetImages().figures.empty());
    EXPECT_TRUE(fl::sheetImages().formulas.empty());
}

// Ties the requested width to the number of cells, then checks the swatches inside real answers,
// both as literal HTML and as cells parsed back out of it.
TEST(InstCards, SwatchSizes) {
    // 8 cells at width 70, 4 at 34, 3 at 24.
    EXPECT_EQ(swatchCells(fl::colourSwatch("brun", 70)).size(), 8u);
    EXPECT_EQ(swatchCells(fl::colourSwatch("brun", 34)).size(), 4u);
    EXPECT_EQ(swatchCells(fl::colourSwatch("blå", 24)).size(), 3u);

    const std::string n8 = "#4fa3e0";
    EXPECT_EQ(cardById("in:farve:N").question,
              "<p class=\"fcq\">Hvilken farve har N?</p><p class=\"hint0\">Nul (nulleder)</p>");
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += span(n8);
    EXPECT_EQ(cardById("in:farve:N").answer, "<p>" + eight + "</p><p><b>lyseblå</b></p>");

    std::string pen;
    // Green falls on even cells and yellow on odd ones, so the eight cells start with green and
    // end with yellow. A space and three blue cells follow, the count that width 24 gives.
    for (int i = 0; i < 8; ++i)
        pen += span(i % 2 == 0 ? "#2e9d3a" : "#f2d21b");
    pen += " " + span(n8) + span(n8) + span(n8);
    EXPECT_EQ(cardById("in:farve:PEN").answer,
              "<p>" + pen +
                  "</p><p><b>grøn-gul med lyseblå mærkning i enderne (eller lyseblå med grøn-gul "
                  "mærkning i enderne)</b></p>");

    struct Row {
        const char* id;
        std::vector<std::string> cells;
        const char* name;
    };
    std::vector<std::string> whiteOrange;
    for (int i = 0; i < 8; ++i)
        whiteOrange.push_back(i % 2 == 0 ? "#f3f3f3" : "#f08a24");
    const Row rows[] = {
        {"in:farve:L1", repeat("#8b4513", 8), "brun"},
        {"in:farve:rj45:4", repeat("#2f6fd6", 8), "blå"},
        {"in:farve:rj45:1", whiteOrange, "hvid/orange"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto& a = cardById(row.id).answer;
        const std::string tail = std::string("</p><p><b>") + row.name + "</b></p>";
        ASSERT_EQ(a.rfind("<p>", 0), 0u);
        // Must stop the test on failure: the lengths are unsigned, and the subtractions below
        // would wrap round on a shorter answer. The 3 is the length of "<p>"; for "brun" the tail
        // is 22 characters, so the answer needs more than 25.
        ASSERT_GT(a.size(), tail.size() + 3);
        EXPECT_EQ(a.substr(a.size() - tail.size()), tail);
        // Cuts off "<p>" in front and the name paragraph behind, which leaves just the swatch for
        // the cell parser.
        EXPECT_EQ(swatchCells(a.substr(3, a.size() - 3 - tail.size())), row.cells);
    }
    EXPECT_EQ(cardById("in:farve:rj45:1").question,
              "<p class=\"fcq\">RJ45-stik (T-568B): hvilken farve sidder på ben 1?</p><p "
              "class=\"hint0\">Kontakterne opad, låsetappen nedad – ben 1 er til venstre.</p>");
}

// Compares a sample of cards word for word, including their worked figures: 50 / 0.03 = 1666.7 is
// shown as 1667, and 230 / 160 = 1.4375 as 1,44.
TEST(InstCards, GivenInFull) {
    struct Row {
        const char *id, *question, *answer;
    };
    const Row rows[] = {
        {"in:sikring:ia",
         "<p class=\"fcq\">En C16-automatsikring: hvilken strøm skal der til for hurtig "
         "udkobling, og hvor stor må sløjfeimpedansen højst være ved 230 V?</p>",
         "<p><b>I<sub>a</sub> = 10 · 16 A = 160 A</b> (øverste grænse i C-området bruges). "
         "<b>Z<sub>s</sub> ≤ 230 / 160 = 1,44 Ω.</b></p>"},
        {"in:test:re",
         "<p class=\"fcq\">Største tilladte overgangsmodstand til jord med en 30 mA RCD og 50 V "
         "berøringsspænding?</p>",
         "<p><b>R<sub>e</sub> = U<sub>L</sub> / IΔn = 50 / 0,03 = 1667 Ω.</b> Med 300 mA: 167 Ω. "
         "Man sigter efter langt lavere værdier, fordi jorden tørrer ud.</p>"},
        {"in:farve:poe:w",
         "<p class=\"fcq\">Hvor meget effekt giver PoE (802.3af), PoE+ (802.3at) og PoE++ "
         "(802.3bt)?</p>",
         "<p><b>15,4 W · 30 W · 60/90 W</b> fra switchen – udstyret får lidt mindre (12,95 · "
         "25,5 · 51/71 W) på grund af tabet i kablet.</p>"},
        {"in:ip:44", "<p class=\"fcq\">Hvad betyder IP44?</p>",
         "<p><b>4:</b> beskyttet mod faste genstande over 1 mm. <b>4:</b> beskyttet mod "
         "vandstænk fra alle retninger.</p>"},
        {"in:ip:1-1",
         "<p class=\"fcq\">IP<u>1</u>X</p><p class=\"hint0\">Hvad betyder det <b>første</b> "
         "ciffer 1?</p>",
         "<p><b>Faste genstande over 50 mm</b><br><span class=\"crumb\">fx en hånd – beskytter "
         "mod berøring med håndryggen</span></p>"},
        {"in:ip:1-0",
         "<p class=\"fcq\">IP<u>0</u>X</p><p class=\"hint0\">Hvad betyder det <b>første</b> "
         "ciffer 0?</p>",
         "<p><b>Ingen beskyttelse</b></p>"},
        {"in:ip:2-7",
         "<p class=\"fcq\">IPX<u>7</u></p><p class=\"hint0\">Hvad betyder det <b>andet</b> "
         "ciffer 7?</p>",
         "<p><b>Kortvarig nedsænkning</b><br><span class=\"crumb\">op til 1 m vand i 30 "
         "minutter</span></p>"},
        {"in:sym:res",
         "<p class=\"center\">__SYM:res__</p><p class=\"hint0\">Hvad er symbolet?</p>",
         "<p class=\"fcq\">Modstand</p><p class=\"crumb\">Ohmsk modstand R. Rektanglet er det "
         "europæiske symbol (zigzag er amerikansk).</p>"},
        {"in:farve:1f", "<p class=\"fcq\">Hvilke farver har et enfaset kabel med jord?</p>",
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(cardById(row.id).question, row.question);
        // A null answer marks a row whose answer contains swatches; it is compared after the loop,
        // where the expected text can be put together at run time.
        if (row.answer) {
            EXPECT_EQ(cardById(row.id).answer, row.answer);
        }
    }
    // The expected text calls colourSwatch itself, so this checks the widths, order and wording on
    // the card, while the cell colours are left to the SwatchSizes test.
    EXPECT_EQ(cardById("in:farve:1f").answer,
              "<p>" + fl::colourSwatch("brun", 34) + " fase (L) – brun &nbsp; " +
                  fl::colourSwatch("blå", 34) + " nul (N) – lyseblå &nbsp; " +
                  fl::colourSwatch("gy", 34) + " jord (PE) – grøn-gul</p>");
    EXPECT_EQ(cardById("in:farve:gyBrug").question,
              "<p>" + fl::colourSwatch("gy", 70) +
                  "</p><p class=\"fcq\">Hvad må en grøn-gul leder bruges til?</p>");
    EXPECT_EQ(cardById("in:farve:blaaBrug").question,
              "<p>" + fl::colourSwatch("blå", 70) +
                  "</p><p class=\"fcq\">Hvad bruges en lyseblå leder til?</p>");
}

// Counts hits by searching again one character after each, so overlapping ones count too: "aa"
// occurs twice in "aaa". The part must not be empty, as an empty one matches at every position.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Walks the symbol tables and derives each card id from the symbol's id, so a symbol without a
// card fails in cardById. Names and explanations must reach the answers unchanged.
TEST(InstCards, SymbolCardsCarryMarkers) {
    for (const auto& s : fl::circuitSymbols) {
        const auto& c = cardById("in:sym:" + s.id);
        // Both counts are needed. This one rules out a second marker for another symbol, and the
        // next makes sure that the single marker carries this symbol's own id.
        EXPECT_EQ(occurrences(c.question, "__SYM:"), 1u) << c.id;
        EXPECT_EQ(occurrences(c.question, "__SYM:" + s.id + "__"), 1u) << c.id;
        EXPECT_EQ(c.answer, "<p class=\"fcq\">" + s.name + "</p><p class=\"crumb\">" +
                                s.explanation + "</p>");
    }
    for (const auto& s : fl::planSymbols) {
        const auto& c = cardById("in:plan:" + s.id);
        EXPECT_EQ(c.question, "<p class=\"center\">__PLAN:" + s.id +
                                  "__</p><p class=\"fcq\">Hvad betyder symbolet på "
                                  "plantegningen?</p>");
        EXPECT_EQ(c.answer, "<p><b>" + s.name + "</b></p><p>" + s.explanation + "</p>");
    }
    // The reverse check: a marker of either kind may appear in the questions of its own deck and
    // nowhere else.
    for (const auto& c : fl::allInstCards()) {
        if (c.deck != "sym") {
            EXPECT_EQ(c.question.find("__SYM:"), std::string::npos) << c.id;
        }
        if (c.deck != "plan") {
            EXPECT_EQ(c.question.find("__PLAN:"), std::string::npos) << c.id;
        }
    }
}

} // namespace
