/*
 * Counts practice answers per topic, per formula and per day, and turns the counts into level
 * labels and a weighted draw of the next topic. One shared object is loaded from the key-value
 * store at first use, and each recorded answer or reset writes it back whole. Code that touches
 * the shared object fetches it first and then takes practiceStatsLock, so the first load runs
 * outside the mutex.
 */
#include "learn/practice_stats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "catalogue/random_values.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/store.h"
#include "learn/topics.h"

namespace fl {

namespace {

const char* const kStatsKey = "ov_stats";
// Gets the stored document when its shape is wrong, before a later save overwrites kStatsKey.
const char* const kStatsBadKey = "ov_stats_bad";

} // namespace

// Checks the shape only: nothing stored and absent parts pass, and the numbers inside an entry are
// left to readCount, which forces them into range.
bool practiceStatsReadable(const JsonValue& v) {
    if (v.kind == JsonValue::Null)
        return true;
    if (v.kind != JsonValue::Object)
        return false;
    for (const char* name : {"t", "f", "d"}) {
        const JsonValue& m = v.member(name);
        if (m.kind == JsonValue::Null)
            continue;
        if (m.kind != JsonValue::Object)
            return false;
        for (const auto& [key, entry] : m.objectValue)
            if (entry.kind != JsonValue::Object)
                return false;
    }
    return true;
}

namespace {

// Restores r + blank <= n whatever was stored, so n must be read first, then r: n 5, r 9, b 3
// becomes 5, 5 and 0.
StatCount readCount(const JsonValue& v) {
    StatCount c;
    if (v.kind != JsonValue::Object)
        return c;
    c.n = std::max(0, v.member("n").intOr(0));
    c.r = std::clamp(v.member("r").intOr(0), 0, c.n);
    const double last = v.member("last").numberOr(0);
    c.last = std::isfinite(last) ? last : 0;
    c.blank = std::clamp(v.member("b").intOr(0), 0, c.n - c.r);
    return c;
}

JsonValue writeMap(const std::map<std::string, StatCount>& map) {
    JsonValue out = JsonValue::makeObject();
    for (const auto& [key, c] : map) {
        JsonValue entry = JsonValue::makeObject();
        entry["r"] = c.r;
        entry["n"] = c.n;
        entry["last"] = c.last;
        if (c.blank > 0)
            entry["b"] = c.blank;
        out[key] = std::move(entry);
    }
    return out;
}

void count(std::map<std::string, StatCount>& map, const std::string& key, bool right,
           bool blank = false) {
    StatCount& c = map[key];
    // n stops at INT_MAX, as signed overflow is undefined; the limits on r and blank below matter
    // only from then on.
    if (c.n < INT_MAX)
        ++c.n;
    if (right && c.r < c.n)
        ++c.r;
    if (blank && c.blank < c.n - c.r)
        ++c.blank;
    c.last = static_cast<double>(nowMs());
}

// The caller holds practiceStatsLock; taking it here too would deadlock, because std::mutex is not
// recursive.
void saveLocked(const PracticeStats& stats) {
    JsonValue doc = JsonValue::makeObject();
    doc["t"] = writeMap(stats.t);
    doc["f"] = writeMap(stats.f);
    doc["d"] = writeMap(stats.d);
    KeyValueStore::instance().set(kStatsKey, doc);
}

} // namespace

std::mutex& practiceStatsLock() {
    static std::mutex mutex;
    return mutex;
}

// The static is initialised once even with several threads. The loader is given the new object,
// since calling practiceStats() from inside its own initialisation would re-enter it. The
// reference returned is not guarded: hold the lock while using it.
PracticeStats& practiceStats() {
    static PracticeStats stats = [] {
        PracticeStats s;
        loadPracticeStats(s);
        return s;
    }();
    return stats;
}

PracticeStats practiceStatsSnapshot() {
    PracticeStats& stats = practiceStats();
    std::lock_guard lock(practiceStatsLock());
    return stats;
}

// Takes no lock and replaces the target rather than merging into it. Parts that are objects are
// still read when another part is malformed.
void loadPracticeStats(PracticeStats& stats) {
    const JsonValue v = storeGet(kStatsKey, JsonValue());
    if (!practiceStatsReadable(v))
        storeKeepFirstCopy(kStatsBadKey, v);
    PracticeStats loaded;
    const std::pair<const char*, std::map<std::string, StatCount>*> parts[] = {
        {"t", &loaded.t}, {"f", &loaded.f}, {"d", &loaded.d}};
    for (const auto& [name, map] : parts) {
        const JsonValue& m = v.member(name);
        if (m.kind != JsonValue::Object)
            continue;
        for (const auto& [key, entry] : m.objectValue)
            (*map)[key] = readCount(entry);
    }
    stats = std::move(loaded);
}

void savePracticeStats() {
    PracticeStats& stats = practiceStats();
    std::lock_guard lock(practiceStatsLock());
    saveLocked(stats);
}

// An empty topic key records nothing, not even the day.
void recordAnswer(const std::string& topicKey, const std::string& formulaKey, bool right) {
    if (topicKey.empty())
        return;
    PracticeStats& stats = practiceStats();
    std::lock_guard lock(practiceStatsLock());
    count(stats.t, topicKey, right);
    if (!formulaKey.empty())
        count(stats.f, formulaKey, right);
    count(stats.d, dayKey(static_cast<std::time_t>(nowMs() / 1000)), right);
    saveLocked(stats);
}

// Raises n but not r, so a blank lowers the share: 3 of 4 (75 %) becomes 3 of 5 (60 %).
void recordUnanswered(const std::string& topicKey) {
    if (topicKey.empty())
        return;
    PracticeStats& stats = practiceStats();
    std::lock_guard lock(practiceStatsLock());
    count(stats.t, topicKey, false, true);
    count(stats.d, dayKey(static_cast<std::time_t>(nowMs() / 1000)), false, true);
    saveLocked(stats);
}

void resetStats() {
    PracticeStats& stats = practiceStats();
    std::lock_guard lock(practiceStatsLock());
    stats = PracticeStats{};
    saveLocked(stats);
}

std::pair<std::string, std::string> statLevel(const StatCount& c) {
    if (c.n <= 2)
        return {"ny", "For få svar"};
    // By the percentage as the page shows it, so 84,6 % shown as 85 % is "Stærk" as said.
    const int share = percent(c.r, c.n);
    if (share < 60)
        return {"svag", "Svag"};
    if (share < 85)
        return {"mid", "På vej"};
    return {"god", "Stærk"};
}

// 100.0 makes the product a double, so a large count cannot overflow; halves round up, 1 of 8
// (12,5 %) giving 13.
int percent(int a, int b) {
    if (b == 0)
        return 0;
    return static_cast<int>(std::lround(a * 100.0 / b));
}

// Stays strictly between 0 and 1: 0 right of 4 gives 4,5 / 5 = 0,9, and 4 of 4 gives 0,1.
double weaknessScore(const StatCount& c) {
    return (static_cast<double>(c.n) - c.r + 0.5) / (static_cast<double>(c.n) + 1);
}

// Needs no minimum of answers, unlike statLevel: one wrong answer is weak here but still "ny"
// there.
bool isWeak(const StatCount& c) {
    return c.n > 0 && percent(c.r, c.n) < 60;
}

// Empty when no topic has been answered yet or there are no topics.
std::string pickWeakTopic() {
    const std::vector<std::string> keys = topicKeys();
    PracticeStats& stats = practiceStats();
    // Two groups: the topics the student gets wrong most ("Svag" or on the way to it) and the
    // rest, tried or not. While there are weak topics they get three draws of four, so "Mine
    // svage emner" gives most exercises in them however many topics are untried. Within a
    // group a topic weighs by its weakness score; an untried one as a topic with no answers
    // (0.5), so a topic answered right even once never weighs more than one never tried.
    std::vector<double> weights;
    std::vector<bool> weak;
    {
        std::lock_guard lock(practiceStatsLock());
        if (stats.t.empty() || keys.empty())
            return {};
        for (const std::string& key : keys) {
            auto it = stats.t.find(key);
            const StatCount count = it == stats.t.end() ? StatCount{} : it->second;
            // The power widens the gap: untried (0,5) against one right of one (0,25) is 2 to 1
            // before it and about 2,8 to 1 after.
            weights.push_back(std::pow(weaknessScore(count), 1.5));
            weak.push_back(isWeak(count));
        }
    }
    double weakSum = 0;
    double restSum = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        (weak[i] ? weakSum : restSum) += weights[i];
    // Weights are above zero, so a sum of zero means an empty group; the random choice is made
    // only when both groups have topics.
    bool fromWeak = weakSum > 0;
    if (weakSum > 0 && restSum > 0)
        fromWeak = uniform(0, 1) < kWeakShare;
    const double sum = fromWeak ? weakSum : restSum;
    // Walks the group until x is used up: weights 0,3, 0,5 and 0,2 with x = 0,6 leave 0,3, then
    // -0,2, so the second is picked.
    double x = uniform(0, sum);
    // Rounding can leave x just above zero after the final weight; the group's last topic is then
    // returned.
    std::size_t last = keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (weak[i] != fromWeak)
            continue;
        last = i;
        x -= weights[i];
        if (x <= 0)
            return keys[i];
    }
    return keys[last];
}

// The local calendar day, zero-padded so that the keys of the day map sort by date.
std::string dayKey(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return buf;
}

} // namespace fl
