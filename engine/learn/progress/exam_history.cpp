/*
 * Keeps the latest exam results as a list of small objects in the key-value store and renders them
 * as an HTML table. Nothing is cached: each load and save goes to the store. The list carries no
 * sort key, so its order rests on save putting each new entry first, and loading and the table
 * keep the order they are given.
 */
#include "learn/progress/exam_history.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/json.h"
#include "core/store.h"
#include "core/text_util.h"

namespace fl {

namespace {

const char* const kExamsKey = "exam_hist";
const char* const kExamsBadKey = "exam_hist_bad";
// The new entry is included, so a save keeps at most nine old ones.
constexpr std::size_t kMaxEntries = 10;

} // namespace

bool examHistoryReadable(const JsonValue& v) {
    return v.kind == JsonValue::Null || v.kind == JsonValue::Array;
}

std::vector<ExamEntry> loadExamHistory() {
    const JsonValue v = KeyValueStore::instance().get(kExamsKey, JsonValue());
    std::vector<ExamEntry> entries;
    // A value of the wrong shape reads as no exams and is left where it is; save is what copies it
    // aside.
    if (v.kind != JsonValue::Array)
        return entries;
    entries.reserve(v.arrayValue.size());
    for (const JsonValue& item : v.arrayValue) {
        ExamEntry e;
        e.date = item.member("d").str();
        e.topic = item.member("c").str();
        e.right = item.member("s").intOr(0);
        e.total = item.member("n").intOr(0);
        e.time = item.member("t").str();
        entries.push_back(std::move(e));
    }
    return entries;
}

void clearExamHistory() {
    KeyValueStore::instance().remove(kExamsKey);
}

void ExamEntry::save() const {
    JsonValue entry = JsonValue::makeObject();
    entry["d"] = date;
    entry["c"] = topic;
    entry["s"] = right;
    entry["n"] = total;
    entry["t"] = time;

    KeyValueStore& store = KeyValueStore::instance();
    // This read serves only the check and the copy, which must come before the update overwrites
    // the value.
    const JsonValue before = store.get(kExamsKey, JsonValue());
    if (!examHistoryReadable(before))
        storeKeepFirstCopy(kExamsBadKey, before);
    // The new list is built from the value that update passes in, not from the earlier read. If
    // that is not a list, the new entry stands alone.
    store.update(kExamsKey, JsonValue(), [&](JsonValue& stored) {
        JsonValue list = JsonValue::makeArray();
        list.arrayValue.push_back(entry);
        if (stored.kind == JsonValue::Array)
            for (const JsonValue& old : stored.arrayValue) {
                if (list.arrayValue.size() >= kMaxEntries)
                    break;
                list.arrayValue.push_back(old);
            }
        stored = std::move(list);
        return true;
    });
}

std::string examHistoryTable(const std::vector<ExamEntry>& entries) {
    std::string out =
        "<div class=\"tbl\"><table><tr><th>Dato</th><th>Emne</th><th>Point</th><th>Tid</th></tr>";
    for (const ExamEntry& e : entries) {
        // Keeps the divisor from being 0 or negative: 0 af 0 shows 0 %. With 7 af 12 the share is
        // 58.33, shown as 58 %.
        const double d = e.total >= 2 ? e.total : 1;
        // In double: right × 100 overflows int for stored counts above 21 million.
        const long long pct = std::llround(e.right * 100.0 / d);
        out += "<tr><td>" + htmlAttrEscape(e.date) + "</td><td>" + htmlAttrEscape(e.topic) +
               "</td><td>" + std::to_string(e.right) + " af " + std::to_string(e.total) + " (" +
               std::to_string(pct) + " %)</td><td>" + htmlAttrEscape(e.time) + "</td></tr>";
    }
    out += "</table></div>";
    return out;
}

std::string formatMinSec(double seconds) {
    // Non-finite counts as 0; the clamp (over 30 million years) keeps the cast defined.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Rounding comes before the split, so the seconds cannot show as 60: 119.5 becomes 120 and
    // gives "2:00". There is no hour part, so 3725 seconds give "62:05".
    const auto s = static_cast<std::int64_t>(std::llround(std::min(seconds, 1e15)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return buf;
}

} // namespace fl
