#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"

// Flash-card progress in five Leitner boxes, kept under the store key "fc", and the practice
// runs of the formula-card page. A card id is a formula id, "gl:" + glossary term or an
// installation card id beginning "in:".

namespace fl {

struct CardState {
    int box = 1; // 1 to 5
    int reviews = 0;
    int known = 0;  // gradings "Kunne"
    double due = 0; // ms since 1970 from which the card is due again
};

// Days a card waits in each box, indexed by box; index 0 is never used.
extern const std::vector<int> cardIntervalDays;

// When a card that waits whole calendar days is due: the local midnight that begins the day
// `days` after the day of `now` (ms since 1970); `now` itself for 0 days.
double dueAfterDays(double now, int days);
// The days a card waits after "Næsten" in a box (1 to 5): half the box's wait, rounded up.
int almostIntervalDays(int box);

// The progress of every graded card, loaded from the store on the first call.
std::map<std::string, CardState>& cardProgress();

// Reads "fc". Stored numbers are untrusted: counts truncate to int (0 when unreadable), the
// box is clamped to 1..5 and a due time that is not finite counts as 0. A wrong-shaped value
// is first copied to "fc_bad" (once), so the next save cannot destroy it.
std::map<std::string, CardState> loadCardProgress();
// Whether a stored "fc" reads as it was written (absent counts): an object of card objects
// whose fields are numbers.
bool cardProgressReadable(const JsonValue& v);
// Writes the whole map to "fc".
void saveCardProgress();

// Whether the program has a card of this id: a formula of the catalogue, a glossary term or an
// installation card, its page open or not. Progress for any other id (an imported file's) is
// kept but counts nowhere.
bool isProgramCard(const std::string& id);

// The card ids of a deck in catalogue order: "alle", a formula group, a "sub:" category key,
// "gl" (glossary), "inst" or "inst:" + card deck. A closed glossary or installation page and a
// formula deck without cards give the "alle" deck.
std::vector<std::string> deckCards(const std::string& deck);

// The most cards one run takes.
inline constexpr std::size_t cardRunSize = 20;

// One practice run; the page owns one.
struct CardSession {
    std::string deck;
    std::vector<std::string> cards; // the queue; grading may insert repeats
    std::size_t pos = 0;            // the run is over when pos == cards.size()
    bool backShown = false;
    bool hintShown = false;
    int tally[3] = {0, 0, 0}; // gradings per grade in this run
    std::set<std::string> requeued;
    bool started = false;

    // Due cards by box and due time, then new cards shuffled, at most cardRunSize. With all, a run
    // with nothing due holds the lowest boxes first.
    void start(const std::string& deck, bool all);
    // 0 "Kunne ikke", 1 "Næsten", 2 "Kunne"; grades the current card, saves, moves on.
    // Ignored after the run's end and for any other grade.
    void grade(int grade);
    // Moves the current card to the end of the run, which keeps its size; the next card comes
    // up in its place, and on the last card the same card comes again.
    void skip();
};

} // namespace fl
