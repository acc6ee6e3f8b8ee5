#pragma once

#include <string>
#include <utility>
#include <vector>

// The statistics page under "Øv dig" and the class statistics sent to the teacher, both read
// from the practice statistics and the exam history; neither changes anything.
namespace fl {

// The page's HTML: tiles, the last 14 days as a chart, the topics weakest first, the formulas
// most often wrong and the recent exams. Its hint says where the numbers go: only on this
// computer, or also to the teacher when the class statistics are sent. GUI thread.
std::string statsPageHtml(bool classStatsSent);

// The topics not tried yet as (key, label), in the topic list's order; none before the first
// answer. The page offers each as a chip of its own.
std::vector<std::pair<std::string, std::string>> untriedTopics();

// Compact JSON {"exams":{"avg":…,"n":…},"topics":{key:{"n":…,"name":…,"r":…}}}. Safe on the
// synchronisation thread: the statistics are read under their lock, the store under its own.
std::string classStatsPayload();

} // namespace fl
