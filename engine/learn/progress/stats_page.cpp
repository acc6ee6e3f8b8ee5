#include "learn/progress/stats_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "catalogue/formula_catalogue.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/svg_style.h"
#include "learn/practice_stats.h"
#include "learn/progress/exam_history.h"
#include "learn/topics.h"

namespace fl {

namespace {

using Entry = std::pair<std::string, StatCount>;

// Day keys of the last 14 calendar days, oldest first. Stepping back whole calendar days at
// noon keeps each day once across the 23- and 25-hour days of the clock changes.
std::vector<std::string> lastDays(std::int64_t nowMillis) {
    const std::time_t now = static_cast<std::time_t>(nowMillis / 1000);
    std::tm today{};
    localtime_r(&now, &today);
    std::vector<std::string> keys;
    for (int k = 13; k >= 0; --k) {
        std::tm day = today;
        day.tm_mday -= k;
        day.tm_hour = 12;
        day.tm_min = 0;
        day.tm_sec = 0;
        day.tm_isdst = -1;
        keys.push_back(dayKey(std::mktime(&day)));
    }
    return keys;
}

std::string chartHtml(const PracticeStats& stats) {
    const std::vector<std::string> days = lastDays(nowMs());
    std::vector<StatCount> slots;
    int max = 1;
    for (const std::string& key : days) {
        auto it = stats.d.find(key);
        slots.push_back(it == stats.d.end() ? StatCount{} : it->second);
        max = std::max(max, slots.back().n);
    }
    const Palette& pal = palette();
    std::string body =
        "<line" + svgStyleAttrs("ln") + " x1=\"24\" y1=\"130\" x2=\"590\" y2=\"130\"/>";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const double x = 30 + 40.0 * static_cast<double>(i);
        const StatCount& c = slots[i];
        if (c.n > 0) {
            const double h = c.n * 110.0 / max;
            const double hr = c.r * 110.0 / max;
            body += "<rect x=\"" + svgNum(x) + "\" y=\"" + svgNum(130 - h) +
                    "\" width=\"26\" height=\"" + svgNum(h) + "\" rx=\"3\" fill=\"" + pal.bad +
                    "\" fill-opacity=\"0.55\"/>";
            body += "<rect x=\"" + svgNum(x) + "\" y=\"" + svgNum(130 - hr) +
                    "\" width=\"26\" height=\"" + svgNum(hr) + "\" rx=\"3\" fill=\"" + pal.ok +
                    "\"/>";
            body += svgText(x + 13, 122 - h, std::to_string(c.n), "middle", "mut");
        }
        const std::string& key = days[i];
        const int day = std::stoi(key.substr(8, 2));
        const int month = std::stoi(key.substr(5, 2));
        body += svgText(x + 13, 146, std::to_string(day) + "/" + std::to_string(month), "middle",
                        "mut");
    }
    return figureHtml(body, 600, 156, "Grøn = rigtige, rød = forkerte", 600);
}

std::string topicTable(const PracticeStats& stats) {
    std::vector<Entry> rows(stats.t.begin(), stats.t.end());
    // Equal scores stay in key order, so the page does not reshuffle between visits; at an
    // equal score (1 of 2 and 5 of 10 both score 0,5) a topic known to be weak goes before one
    // with too few answers to say.
    std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
        const double sa = weaknessScore(a.second);
        const double sb = weaknessScore(b.second);
        if (std::fabs(sa - sb) > 1e-12)
            return sa > sb;
        return a.second.n > 2 && b.second.n <= 2;
    });
    std::string out = "<div class=\"card\"><h3 class=\"sh\">Dine emner – de svageste først</h3>"
                      "<div class=\"tbl\"><table class=\"sttab\"><tr><th>Emne</th><th>Svar</th>"
                      "<th>Rigtige</th><th></th><th></th></tr>";
    for (const auto& [key, c] : rows) {
        const auto [level, label] = statLevel(c);
        // Answered, and beside it the exam tasks left blank that count as wrong.
        const std::string given =
            std::to_string(c.n - c.blank) +
            (c.blank > 0 ? " + " + std::to_string(c.blank) + " uden svar" : std::string());
        out += "<tr><td>" + topicLabel(key, false) + "</td><td>" + given + "</td><td>" +
               std::to_string(percent(c.r, c.n)) + " %</td><td><span class=\"lvl " + level + "\">" +
               label + "</span></td><td><a class=\"chip big\" href=\"ov:" + htmlAttrEscape(key) +
               "\">Øv</a></td></tr>";
    }
    // Where the levels change, under the table that shows them.
    return out + "</table></div><p class=\"hint\">\"Svag\": under 60 % rigtige. \"På vej\": 60 % "
                 "til 84 %. \"Stærk\": 85 % eller mere. \"For få svar\": færre end 3 svar i "
                 "emnet.</p></div>";
}

std::string formulaTable(const PracticeStats& stats) {
    std::vector<Entry> rows;
    for (const auto& [id, c] : stats.f)
        if (c.n - c.r > 0 && findFormula(id))
            rows.emplace_back(id, c);
    if (rows.empty())
        return {};
    std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) {
        const int wa = a.second.n - a.second.r;
        const int wb = b.second.n - b.second.r;
        if (wa != wb)
            return wa > wb;
        return weaknessScore(a.second) > weaknessScore(b.second);
    });
    if (rows.size() > 8)
        rows.resize(8);
    std::string out = "<div class=\"card\"><h3 class=\"sh\">Formler du oftest regner forkert</h3>"
                      "<div class=\"tbl\"><table class=\"sttab\"><tr><th>Formel</th>"
                      "<th>Forkerte</th><th>Svar</th><th></th></tr>";
    for (const auto& [id, c] : rows)
        out += "<tr><td>" + subscripts(findFormula(id)->title) + "</td><td>" +
               std::to_string(c.n - c.r) + "</td><td>" + std::to_string(c.n) +
               "</td><td><a class=\"chip big\" href=\"go:" + id + "\">Se formlen</a></td></tr>";
    return out + "</table></div></div>";
}

} // namespace

std::string statsPageHtml(bool classStatsSent) {
    const PracticeStats stats = practiceStatsSnapshot();
    // 64-bit sums: each count may be near INT_MAX after an import.
    std::int64_t total = 0;
    std::int64_t right = 0;
    std::int64_t blank = 0;
    std::int64_t topicsAnswered = 0;
    for (const auto& [key, c] : stats.t) {
        total += c.n;
        right += c.r;
        blank += c.blank;
        topicsAnswered += c.n > c.blank;
    }
    const std::int64_t answered = total - blank;
    std::int64_t daysAnswered = 0;
    for (const auto& [day, c] : stats.d)
        daysAnswered += c.n > c.blank;
    // Every page that records answers is named, with what it counts of them.
    std::string out =
        "<div class=\"card\"><div class=\"crumb\">Øv dig</div><h2>Statistik</h2><p "
        "class=\"hint\">Her kan du se, hvordan det går i Øvelser, Tekstopgaver og Eksamen – og "
        "hvilke emner du skal øve mere. I Øvelser og Tekstopgaver tæller hver opgave – og hver "
        "del af en tekstopgave – én gang: med dit første svar, der kan læses i den enhed, der "
        "spørges om. I en afleveret Eksamen tæller hver opgave med det svar, du afleverede; en "
        "opgave uden svar, eller med et svar der ikke kan læses, tæller som forkert. \"Mine "
        "svage emner\" giver dig flest opgaver i dem, du oftest regner forkert. ";
    out += classStatsSent ? "Statistikken gemmes på denne computer, og dine samlede tal sendes "
                            "også til lærersiden (se ovenfor).</p>"
                          : "Statistikken gemmes kun på denne computer.</p>";
    if (total == 0)
        return out +
               msgBox("Du har ikke svaret på nogen opgaver endnu. Lav nogle Øvelser, "
                      "Tekstopgaver eller en Eksamen, så dukker din statistik op her.",
                      false) +
               "<p><a class=\"btn primary\" href=\"go:ovelser\">Gå til Øvelser</a></p></div>";

    const double pct = std::round(static_cast<double>(right) * 100.0 / static_cast<double>(total));
    std::vector<KvCell> tiles = {
        {"<span>Opgaver besvaret</span>", static_cast<double>(answered), ""},
        {"<span>Rigtige</span>", static_cast<double>(right), ""},
        {"<span>Rigtige i procent</span>", pct, "%"},
        {"<span>Emner øvet</span>", static_cast<double>(topicsAnswered), ""},
        {"<span>Dage med øvelser</span>", static_cast<double>(daysAnswered), ""},
    };
    if (blank > 0)
        tiles.insert(tiles.begin() + 1,
                     {"<span>Eksamensopgaver uden svar</span>", static_cast<double>(blank), ""});
    out += kvGrid(tiles);
    if (blank > 0)
        out += "<p class=\"hint\">Rigtige i procent regnes af " + std::to_string(total) +
               " opgaver: de " + std::to_string(answered) + ", du har besvaret, og " +
               std::to_string(blank) +
               " eksamensopgaver, du afleverede uden svar – de tæller "
               "som forkerte.</p>";
    out += "<p><a class=\"btn primary\" href=\"ov:svag\">Øv mine svage emner</a> &nbsp; <a "
           "class=\"btn ghost\" href=\"act:streset\">Nulstil statistik</a></p></div>";
    out +=
        "<div class=\"card\"><h3 class=\"sh\">De sidste 14 dage</h3>" + chartHtml(stats) + "</div>";
    out += topicTable(stats);
    out += formulaTable(stats);
    const std::vector<ExamEntry> exams = loadExamHistory();
    if (!exams.empty())
        out += "<div class=\"card\"><h3 class=\"sh\">Dine seneste eksamener</h3>" +
               examHistoryTable(exams) + "</div>";
    return out;
}

std::vector<std::pair<std::string, std::string>> untriedTopics() {
    const PracticeStats stats = practiceStatsSnapshot();
    std::vector<std::pair<std::string, std::string>> topics;
    const bool answered = std::any_of(stats.t.begin(), stats.t.end(),
                                      [](const auto& entry) { return entry.second.n > 0; });
    if (!answered)
        return topics;
    for (const std::string& key : topicKeys())
        if (!stats.t.contains(key))
            topics.emplace_back(key, topicLabel(key, true));
    return topics;
}

std::string classStatsPayload() {
    const PracticeStats stats = practiceStatsSnapshot();
    JsonValue topics = JsonValue::makeObject();
    for (const auto& [key, c] : stats.t) {
        if (c.n <= 0)
            continue;
        JsonValue entry = JsonValue::makeObject();
        entry["r"] = c.r;
        entry["n"] = c.n;
        entry["name"] = topicLabel(key, true);
        topics[key] = std::move(entry);
    }
    int count = 0;
    double sum = 0;
    for (const ExamEntry& e : loadExamHistory())
        if (e.total > 0) {
            ++count;
            sum += e.right * 100.0 / e.total;
        }
    JsonValue exams = JsonValue::makeObject();
    exams["n"] = count;
    exams["avg"] = count > 0 ? sum / count : 0.0;
    JsonValue root = JsonValue::makeObject();
    root["topics"] = std::move(topics);
    root["exams"] = std::move(exams);
    return root.dump(0);
}

} // namespace fl
