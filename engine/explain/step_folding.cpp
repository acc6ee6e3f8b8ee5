#include "explain/step_folding.h"

#include "core/step_eval.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace fl {

namespace {

constexpr std::string_view kTableOpen = "<table class=\"eqs\">";
constexpr std::string_view kTableClose = "</table>";

// The text with every run of digits as one "#": like steps differ only in their numbers.
std::string blankNumbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            out += text[i];
            continue;
        }
        out += '#';
        while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            ++i;
    }
    return out;
}

// The content of the first cell of the class at or after `from`, and where it ends.
std::optional<std::string_view> cell(std::string_view row, std::string_view cls,
                                     std::size_t& from) {
    const std::string open = "<td class=\"" + std::string(cls) + "\">";
    const std::size_t start = row.find(open, from);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t contentStart = start + open.size();
    const std::size_t end = row.find("</td>", contentStart);
    if (end == std::string_view::npos)
        return std::nullopt;
    from = end + 5;
    return row.substr(contentStart, end - contentStart);
}

// A step as a row of its fold: the first row's left side, every right side in turn, and the
// notes.
struct FoldingRow {
    std::string key; // what like steps share
    StepRow row;
};

// The step's working when it can be folded: its body ends with the equation table that gives
// its one result (in bold), and nothing before that table gives a result of its own.
std::optional<FoldingRow> workingOf(const SheetStep& step) {
    const std::string_view body = step.body;
    const std::size_t table = body.rfind(kTableOpen);
    if (table == std::string_view::npos || !body.ends_with(kTableClose))
        return std::nullopt;
    const std::string_view prefix = body.substr(0, table);
    const std::string_view last = body.substr(
        table + kTableOpen.size(), body.size() - table - kTableOpen.size() - kTableClose.size());
    if (prefix.find("<b>") != std::string_view::npos || last.find("<table") != last.npos)
        return std::nullopt;
    const std::size_t bold = last.find("<b>");
    if (bold == std::string_view::npos || last.find("<b>", bold + 1) != std::string_view::npos)
        return std::nullopt;
    FoldingRow w;
    std::string notes;
    for (std::size_t at = 0, rows = 0; at < last.size(); ++rows) {
        if (last.compare(at, 4, "<tr>") != 0)
            return std::nullopt;
        std::size_t from = at;
        const auto left = cell(last, "l", from);
        const auto equals = cell(last, "m", from);
        const auto right = cell(last, "r", from);
        const auto note = cell(last, "n", from);
        if (!left || !equals || !right || !note || *equals != "=" ||
            last.compare(from, 5, "</tr>") != 0 || (rows == 0) == left->empty())
            return std::nullopt;
        if (rows == 0)
            w.row.left = std::string(*left);
        else
            w.row.right += " = ";
        w.row.right += *right;
        if (!note->empty())
            notes += (notes.empty() ? "" : " ") + std::string(*note);
        at = from + 5;
    }
    if (w.row.left.empty())
        return std::nullopt;
    w.row.note = std::move(notes);
    w.key = step.ref + '\x1f' + blankNumbers(step.title) + '\x1f' + blankNumbers(prefix);
    return w;
}

SheetStep folded(const std::vector<SheetStep>& steps,
                 const std::vector<std::optional<FoldingRow>>& ws, std::size_t first,
                 std::size_t end) {
    SheetStep out = steps[first];
    std::vector<StepRow> rows;
    for (std::size_t i = first + 1; i < end; ++i)
        rows.push_back(ws[i]->row);
    out.body += "<p class=\"crumb\">Samme udregning for de øvrige " + std::to_string(rows.size()) +
                ":</p>" + eqTable(rows);
    return out;
}

} // namespace

std::vector<SheetStep> foldLikeSteps(const std::vector<SheetStep>& steps) {
    std::vector<std::optional<FoldingRow>> ws;
    ws.reserve(steps.size());
    for (const SheetStep& step : steps)
        ws.push_back(workingOf(step));
    std::vector<SheetStep> out;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t end = i + 1;
        if (ws[i])
            while (end < steps.size() && ws[end] && ws[end]->key == ws[i]->key)
                ++end;
        if (end - i >= kFoldRunLength) {
            out.push_back(folded(steps, ws, i, end));
        } else {
            for (std::size_t k = i; k < end; ++k)
                out.push_back(steps[k]);
        }
        i = end;
    }
    return out;
}

} // namespace fl
