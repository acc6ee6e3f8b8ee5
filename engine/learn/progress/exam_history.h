#pragma once

#include <string>
#include <vector>

#include "core/json.h"

// The last ten handed-in exams, newest first, kept under the store key "exam_hist".
namespace fl {

struct ExamEntry {
    std::string date;  // "D.M.YYYY"
    std::string topic; // label of the exam's topic set
    int right = 0;
    int total = 0;
    std::string time; // formatMinSec of the seconds used

    // Puts the entry in front of the stored history and lets the eleventh fall off. A stored
    // value that is not a list is first copied to "exam_hist_bad" (once), then replaced.
    void save() const;
};

// Forgets every handed-in exam (the copy of a wrongly shaped value is kept).
void clearExamHistory();

// Every stored entry, newest first. Stored numbers are untrusted: "s" and "n" truncate to
// int, anything unreadable gives 0.
std::vector<ExamEntry> loadExamHistory();
// Whether a stored "exam_hist" reads as it was written: a list, or absent.
bool examHistoryReadable(const JsonValue& v);

// Date, topic set, points with percentage and time as a table; stored texts escaped.
std::string examHistoryTable(const std::vector<ExamEntry>& entries);

// "M:SS" of whole seconds, halves rounded up; negative, NaN and infinite give "0:00".
std::string formatMinSec(double seconds);

} // namespace fl
