/*
 * Schedules flash cards by moving them between boxes and giving each a due time. The map behind
 * cardProgress is the shared state: it is filled from the store once, read when a run is built and
 * changed by each accepted grade, which then writes the whole map back. CardSession::start picks
 * the cards of a deck into a queue, and grade and skip rearrange that queue from pos onwards.
 * Until start has filled the queue, both do nothing.
 */
#include "learn/progress/card_progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <random>

#include "catalogue/feature_areas.h"
#include "catalogue/formula_catalogue.h"
#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"
#include "reference/inst_cards.h"
#include "reference/ordliste.h"

namespace fl {

// A box is used directly as the index, hence the filler at 0. A new card graded "Kunne" each time
// goes through boxes 2, 3, 4 and 5 with waits of 1, 3, 7 and 16 days, and then stays in box 5.
const std::vector<int> cardIntervalDays = {0, 0, 1, 3, 7, 16};

namespace {

const char* const kCardsKey = "fc";
const char* const kCardsBadKey = "fc_bad";

} // namespace

double dueAfterDays(double now, int days) {
    if (days <= 0)
        return now;
    // A student counts days by the calendar: a card graded in the evening with a day to wait
    // is due the next morning. mktime normalises the day of the month and finds the offset of
    // that midnight, summer time or not.
    const auto seconds = static_cast<std::time_t>(std::floor(now / 1000.0));
    std::tm local{};
    localtime_r(&seconds, &local);
    // The sum may run past the end of the month: 30 January plus 3 days becomes day 33, which
    // mktime turns into 2 February.
    local.tm_mday += days;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // localtime_r set this flag for the present moment. Kept, it could put the result an hour off
    // when the clocks change during the wait; −1 makes mktime work it out for the target day.
    local.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&local);
    // If the calendar gives no answer, the wait is counted in days of 24 hours from now, not from
    // midnight.
    if (midnight == static_cast<std::time_t>(-1))
        return now + days * 86400000.0;
    return static_cast<double>(midnight) * 1000.0;
}

// Boxes 1 to 5 give 0, 1, 2, 4 and 8 days. The box is not checked here, so callers must pass one
// within that range.
int almostIntervalDays(int box) {
    // Half the box's wait, a half day counted as a whole one; box 1 waits nothing.
    return (cardIntervalDays[static_cast<std::size_t>(box)] + 1) / 2;
}

bool cardProgressReadable(const JsonValue& v) {
    if (v.kind == JsonValue::Null)
        return true;
    if (v.kind != JsonValue::Object)
        return false;
    for (const auto& [id, state] : v.objectValue) {
        if (state.kind != JsonValue::Object)
            return false;
        // A missing field passes, since loading gives it a default. Only the kind is tested: a box
        // of 99 is readable and gets clamped on loading.
        for (const char* name : {"b", "n", "ok", "due"}) {
            const JsonValue& m = state.member(name);
            if (m.kind != JsonValue::Null && m.kind != JsonValue::Number)
                return false;
        }
    }
    return true;
}

namespace {

int clampBox(int box) {
    return std::clamp(box, 1, 5);
}

// Looks up without inserting. Using [] on the map would create an entry, and start would then no
// longer see the card as new.
CardState stateOf(const std::map<std::string, CardState>& progress, const std::string& id) {
    auto it = progress.find(id);
    return it == progress.end() ? CardState{} : it->second;
}

// Lowest box first, then the longest overdue. Sorting needs a consistent order, which a NaN due
// time would break; loadCardProgress therefore lets only finite ones in.
bool cardBefore(const CardState& a, const CardState& b) {
    if (a.box != b.box)
        return a.box < b.box;
    return a.due < b.due;
}

std::vector<std::string> formulaDeck(const std::string& deck) {
    std::vector<std::string> ids;
    const bool category = startsWith(deck, "sub:");
    for (const FormulaEntry& entry : formulaCatalogue()) {
        // A "sub:" key is compared whole, prefix included, with the formula's category key; other
        // keys name a group.
        const bool match =
            deck == "alle" || (category ? formulaCategory(entry) == deck : entry.group == deck);
        if (match && formulaUnlocked(entry))
            ids.push_back(entry.id);
    }
    return ids;
}

} // namespace

std::map<std::string, CardState>& cardProgress() {
    // Loaded once per program run. Callers get a reference to this one map, so what they change is
    // what saveCardProgress writes.
    static std::map<std::string, CardState> progress = loadCardProgress();
    return progress;
}

std::map<std::string, CardState> loadCardProgress() {
    const JsonValue v = storeGet(kCardsKey, JsonValue());
    // The copy is made before anything is dropped. An object with some bad fields is copied too,
    // but is still read card by card below, with defaults for what cannot be read.
    if (!cardProgressReadable(v))
        storeKeepFirstCopy(kCardsBadKey, v);
    std::map<std::string, CardState> progress;
    if (v.kind != JsonValue::Object)
        return progress;
    for (const auto& [id, stored] : v.objectValue) {
        CardState st;
        // The box indexes cardIntervalDays: out of range it would read past the table.
        st.box = clampBox(stored.member("b").intOr(1));
        st.reviews = stored.member("n").intOr(0);
        st.known = stored.member("ok").intOr(0);
        const double due = stored.member("due").numberOr(0);
        st.due = std::isfinite(due) ? due : 0;
        progress[id] = st;
    }
    return progress;
}

void saveCardProgress() {
    JsonValue doc = JsonValue::makeObject();
    for (const auto& [id, st] : cardProgress()) {
        JsonValue entry = JsonValue::makeObject();
        entry["b"] = st.box;
        entry["n"] = st.reviews;
        entry["ok"] = st.known;
        entry["due"] = st.due;
        doc[id] = std::move(entry);
    }
    KeyValueStore::instance().set(kCardsKey, doc);
}

bool isProgramCard(const std::string& id) {
    if (startsWith(id, "gl:")) {
        const auto& terms = ordlisteCatalogue();
        return std::any_of(terms.begin(), terms.end(), [&id](const OrdlisteEntry& e) {
            // Compares from index 3, past the "gl:" prefix.
            return id.compare(3, id.npos, e.term) == 0;
        });
    }
    if (startsWith(id, "in:")) {
        const auto& cards = allInstCards();
        return std::any_of(cards.begin(), cards.end(),
                           [&id](const InstCard& card) { return card.id == id; });
    }
    return findFormula(id) != nullptr;
}

std::vector<std::string> deckCards(const std::string& deck) {
    if (deck == "gl") {
        // The fallback calls this function once more with "alle", which matches neither special
        // deck and so ends in formulaDeck.
        if (!pageUnlocked("ordliste"))
            return deckCards("alle");
        std::vector<std::string> ids;
        for (const OrdlisteEntry& e : ordlisteCatalogue())
            if (e.allowed())
                ids.push_back("gl:" + e.term);
        return ids;
    }
    // Unlike a formula deck, an installation deck that matches no card returns an empty list when
    // the page is open.
    if (startsWith(deck, "inst")) {
        if (!pageUnlocked("install"))
            return deckCards("alle");
        std::vector<std::string> ids;
        for (const InstCard& card : allInstCards())
            if (deck == "inst" || deck == "inst:" + card.deck)
                ids.push_back(card.id);
        return ids;
    }
    std::vector<std::string> ids = formulaDeck(deck);
    // The result can still be empty, when no formula is unlocked.
    if (ids.empty() && deck != "alle")
        return formulaDeck("alle");
    return ids;
}

void CardSession::start(const std::string& deckKey, bool all) {
    const std::vector<std::string> ids = deckCards(deckKey);
    const double now = static_cast<double>(nowMs());
    const std::map<std::string, CardState>& progress = cardProgress();

    std::vector<std::string> due;
    std::vector<std::string> fresh;
    for (const std::string& id : ids) {
        auto it = progress.find(id);
        // A card without stored progress counts as new, whatever the time.
        if (it == progress.end())
            fresh.push_back(id);
        else if (now >= it->second.due)
            due.push_back(id);
    }
    std::sort(due.begin(), due.end(), [&](const std::string& a, const std::string& b) {
        return cardBefore(progress.at(a), progress.at(b));
    });
    std::shuffle(fresh.begin(), fresh.end(), rng());

    std::vector<std::string> run = std::move(due);
    // Due cards go first, so the cut to cardRunSize drops new cards before due ones: 15 due and 30
    // new give 15 due and 5 new, while 25 due leave no room for new ones.
    run.insert(run.end(), fresh.begin(), fresh.end());
    if (run.empty() && all) {
        run = ids;
        // Waiting cards often share a box and a due midnight. Shuffling first and then sorting
        // stably keeps such ties in random order.
        std::shuffle(run.begin(), run.end(), rng());
        std::stable_sort(run.begin(), run.end(), [&](const std::string& a, const std::string& b) {
            return cardBefore(stateOf(progress, a), stateOf(progress, b));
        });
    }
    if (run.size() > cardRunSize)
        run.resize(cardRunSize);

    *this = CardSession{};
    // Filled in after the reset above, which has cleared the position, tally and requeued cards of
    // the previous run.
    deck = deckKey;
    cards = std::move(run);
    started = true;
}

void CardSession::grade(int g) {
    // A key pressed after the run's end or a grade the page never sends changes nothing.
    if (pos >= cards.size() || g < 0 || g > 2)
        return;
    // A copy, because the inserts below may move the queue's storage and would leave a reference
    // dangling.
    const std::string id = cards[pos];
    const double now = static_cast<double>(nowMs());
    std::map<std::string, CardState>& progress = cardProgress();
    CardState st = stateOf(progress, id);
    st.box = clampBox(st.box);

    // Stored counts can be as large as an int allows, so the counters stop there instead of
    // overflowing.
    if (st.reviews < INT_MAX)
        ++st.reviews;
    ++tally[g];
    if (g == 2) {
        if (st.known < INT_MAX)
            ++st.known;
        st.box = std::min(st.box + 1, 5);
        st.due = dueAfterDays(now, cardIntervalDays[static_cast<std::size_t>(st.box)]);
    } else if (g == 1) {
        // "Næsten" leaves the box as it is and only shortens the wait: in box 4 the card comes
        // back after 4 days instead of 7.
        st.due = dueAfterDays(now, almostIntervalDays(st.box));
        // insert reports whether the id is new to the set, so a card is repeated for "Næsten" at
        // most once per run. The repeat comes after five other cards, or at the end if fewer
        // remain.
        if (requeued.insert(id).second)
            cards.insert(
                cards.begin() + static_cast<std::ptrdiff_t>(std::min(pos + 6, cards.size())), id);
    } else {
        // Back to the first box and due at once. The card returns after at most three others, and
        // does so every time it gets this grade, so a run cannot end on a "Kunne ikke".
        st.box = 1;
        st.due = now;
        cards.insert(cards.begin() + static_cast<std::ptrdiff_t>(std::min(pos + 4, cards.size())),
                     id);
    }
    progress[id] = st;
    saveCardProgress();

    // Advanced only now, since the insert positions above count from the graded card.
    ++pos;
    backShown = false;
    hintShown = false;
}

// Changes neither progress nor tally. With cards A B C D and pos 1 the queue becomes A C D B, and
// pos now points at C.
void CardSession::skip() {
    if (pos >= cards.size())
        return;
    // Moved, not repeated: the run keeps its size, and the next card takes this place.
    std::rotate(cards.begin() + static_cast<std::ptrdiff_t>(pos),
                cards.begin() + static_cast<std::ptrdiff_t>(pos) + 1, cards.end());
    backShown = false;
    hintShown = false;
}

} // namespace fl
