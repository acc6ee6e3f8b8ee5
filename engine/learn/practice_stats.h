#pragma once

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/json.h"

// A student's practice counts per topic, formula and day, kept under the store key "ov_stats".

namespace fl {

struct StatCount {
    int r = 0;       // right answers, 0 ≤ r ≤ n
    int n = 0;       // answers
    double last = 0; // ms since 1970 of the latest answer
    // Of the n, exam tasks handed in without an answer: they count as wrong, but were not
    // answered. Stored as "b" where there are any; 0 ≤ blank ≤ n − r.
    int blank = 0;
};

struct PracticeStats {
    std::map<std::string, StatCount> t; // topic key
    std::map<std::string, StatCount> f; // formula id
    std::map<std::string, StatCount> d; // local day "YYYY-MM-DD"
};

// The one record, loaded from the store on the first call. Every change below holds
// practiceStatsLock(); another thread reads through practiceStatsSnapshot().
PracticeStats& practiceStats();
std::mutex& practiceStatsLock();
PracticeStats practiceStatsSnapshot();

// Fills the record from "ov_stats". Stored counts are untrusted: clamped to 0 ≤ r ≤ n. A
// wrong-shaped value loads as empty and is first copied to "ov_stats_bad" (once), so the
// next save cannot destroy it.
void loadPracticeStats(PracticeStats& stats);
// Whether a stored "ov_stats" reads as it was written (absent counts).
bool practiceStatsReadable(const JsonValue& v);
void savePracticeStats();

// Counts one answer under the topic, the formula (when given) and today, then saves.
// Nothing at all for an empty topic key.
void recordAnswer(const std::string& topicKey, const std::string& formulaKey, bool right);
// Counts a task handed in without an answer as a wrong one under the topic and today, and
// under no formula: nothing was worked with it.
void recordUnanswered(const std::string& topicKey);
void resetStats();

// (level key, Danish label): "ny", "svag", "mid" or "god".
std::pair<std::string, std::string> statLevel(const StatCount& count);
// Rounded percentage of a in b, halves up; 0 when b is 0.
int percent(int a, int b);
// (n − r + 0.5) / (n + 1)
double weaknessScore(const StatCount& count);

// Whether a topic's answers are mostly wrong: under 60 % right as the page shows it ("Svag",
// or on the way there with fewer than 3 answers).
bool isWeak(const StatCount& count);
// The share of draws that go to the weak topics while there are weak and other topics.
inline constexpr double kWeakShare = 0.75;
// A weighted draw among the open topic keys: weak topics get kWeakShare of the draws, the
// other topics, untried ones at most as heavy as a topic with no answers, the rest; "" before
// any answer or when no topic is open.
std::string pickWeakTopic();

// Local calendar date "YYYY-MM-DD".
std::string dayKey(std::time_t when);

} // namespace fl
