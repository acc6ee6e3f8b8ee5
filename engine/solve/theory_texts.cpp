/*
 * Chooses the explanatory text for a solved step and cuts the formula lines out of the step's
 * HTML. theoryText walks an ordered rule list and returns the text of the first rule whose keys
 * occur in the heading, else a fallback. extractEquations scans the HTML once from left to right;
 * tableEnd finds where an equation table stops and keptRows picks its rows. The scan searches for
 * exact tag spellings, so a changed class or extra attribute in the markup makes it miss the
 * element.
 */
#include "solve/theory_texts.h"

#include <algorithm>
#include <vector>

#include "core/text_util.h"

namespace fl {

namespace {

// The views own no characters, so the texts behind them must live as long as the rule list, which
// lasts until the program ends.
struct TheoryRule {
    std::string_view key;
    std::string_view other; // a second key, or empty
    bool both;              // the second key must occur too, not instead
    std::string_view text;
};

// Built on the first call, then reused. Order matters: theoryText stops at the first rule that
// fires, so a narrow rule has to stand before a broader one that fits the same heading.
const std::vector<TheoryRule>& theoryRules() {
    static const std::vector<TheoryRule> rules = {
#include "solve/theory_texts_data.inc"
    };
    return rules;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool fires(const TheoryRule& rule, std::string_view heading) {
    const bool first = containsIgnoreCase(heading, rule.key);
    // containsIgnoreCase answers true for an empty key, so without this exit a one-key rule with
    // both unset would fire on any heading.
    if (rule.other.empty())
        return first;
    const bool second = containsIgnoreCase(heading, rule.other);
    return rule.both ? first && second : first || second;
}

// Index just past the "</table>" that closes a table whose opening tag ends at from, or the
// text's end when none does.
std::size_t tableEnd(const std::string& html, std::size_t from) {
    static const std::string open = "<table";
    static const std::string close = "</table>";
    // Starts at 1 because the opening tag lies before from. With one nested table the depth goes
    // 1, 2, 1, 0, and 0 returns.
    int depth = 1;
    std::size_t pos = from;
    while (true) {
        const std::size_t o = html.find(open, pos);
        const std::size_t c = html.find(close, pos);
        if (c == std::string::npos)
            return html.size();
        if (o != std::string::npos && o < c) {
            ++depth;
            pos = o + open.size();
            continue;
        }
        if (--depth == 0)
            return c + close.size();
        pos = c + close.size();
    }
}

// The rows of the table body [from, to) that have a non-blank left cell, whole, in order. A row
// of worked-out numbers opens with <tr class="num">, never with the plain <tr> looked for here,
// so it is left out with the number lines.
std::string keptRows(const std::string& html, std::size_t from, std::size_t to) {
    static const std::string open = "<table";
    static const std::string close = "</table>";
    static const std::string rowOpen = "<tr>";
    static const std::string rowClose = "</tr>";
    static const std::string leftOpen = "<td class=\"l\">";
    static const std::string cellClose = "</td>";
    const std::string_view body(html.data() + from, to - from);
    std::string rows;
    // For a closed table the slice still holds the table's own closing tag, so depth ends at -1,
    // when no row is left.
    int depth = 0;
    std::size_t pos = 0;
    while (pos < body.size()) {
        const std::size_t o = body.find(open, pos);
        const std::size_t c = body.find(close, pos);
        const std::size_t r = body.find(rowOpen, pos);
        // npos is the largest size_t, so a tag that does not occur loses the comparison; the
        // minimum is npos when none is left.
        const std::size_t next = std::min({o, c, r});
        if (next == std::string_view::npos)
            break;
        if (next == o) {
            ++depth;
            pos = o + open.size();
            continue;
        }
        if (next == c) {
            --depth;
            pos = c + close.size();
            continue;
        }
        // Tables nested in a plain row are passed together with that row below. A plain row met at
        // another depth belongs to a table inside something else, such as a number row.
        if (depth != 0) {
            pos = r + rowOpen.size();
            continue;
        }
        // The row's own end: the first "</tr>" outside tables nested in the row.
        int inner = 0;
        std::size_t scan = r + rowOpen.size();
        std::size_t end = std::string_view::npos;
        while (true) {
            const std::size_t io = body.find(open, scan);
            const std::size_t ic = body.find(close, scan);
            const std::size_t ie = body.find(rowClose, scan);
            const std::size_t step = std::min({io, ic, ie});
            if (step == std::string_view::npos)
                break;
            if (step == io) {
                ++inner;
                scan = io + open.size();
            } else if (step == ic) {
                --inner;
                scan = ic + close.size();
            } else if (inner <= 0) {
                end = ie + rowClose.size();
                break;
            } else {
                scan = ie + rowClose.size();
            }
        }
        // A row without its own end tag stops the scan; the rows gathered before it are still
        // returned.
        if (end == std::string_view::npos)
            break;
        const std::string_view row = body.substr(r, end - r);
        const std::size_t l = row.find(leftOpen);
        if (l != std::string_view::npos) {
            const std::size_t cellStart = l + leftOpen.size();
            const std::size_t cellEnd = row.find(cellClose, cellStart);
            if (cellEnd != std::string_view::npos &&
                !trim(row.substr(cellStart, cellEnd - cellStart)).empty())
                rows += row;
        }
        pos = end;
    }
    return rows;
}

} // namespace

bool containsIgnoreCase(std::string_view text, std::string_view key) {
    // Needed for an empty text too: the search would return its begin, which is also its end, and
    // the key would count as missing.
    if (key.empty())
        return true;
    if (key.size() > text.size())
        return false;
    const auto hit = std::search(text.begin(), text.end(), key.begin(), key.end(),
                                 [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    return hit != text.end();
}

std::string theoryText(const std::string& heading, bool ac) {
    for (const TheoryRule& rule : theoryRules())
        if (fires(rule, heading))
            return std::string(rule.text);
    if (ac)
        return "Brug formlen med de værdier, du allerede kender eller har fundet i trinnene "
               "ovenfor. Husk at vinkler og reaktanser skal med, når strøm og spænding er "
               "forskudt.";
    return "Brug formlen med de værdier, du allerede kender eller har fundet i trinnene ovenfor. "
           "Isolér den størrelse, du mangler, før du sætter tal ind.";
}

std::string extractEquations(const std::string& html) {
    static const std::string tableOpen = "<table class=\"eqs\">";
    static const std::string hintOpen = "<p class=\"hint0\">";
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t t = html.find(tableOpen, pos);
        const std::size_t h = html.find(hintOpen, pos);
        if (t == std::string::npos && h == std::string::npos)
            return out;
        // Taking whichever element starts first keeps the output in the order of the working.
        if (t != std::string::npos && (h == std::string::npos || t < h)) {
            const std::size_t bodyStart = t + tableOpen.size();
            const std::size_t end = tableEnd(html, bodyStart);
            const std::string rows = keptRows(html, bodyStart, end);
            if (!rows.empty())
                out += tableOpen + rows + "</table>";
            // Resuming after the whole table means hints and equation tables nested in it are not
            // picked up a second time.
            pos = end;
            continue;
        }
        const std::size_t close = html.find("</p>", h);
        // A hint that is never closed ends the extraction; what was collected before it is kept.
        if (close == std::string::npos)
            return out;
        const std::size_t end = close + 4;
        const std::string_view para(html.data() + h, end - h);
        if (para.find("<img") == std::string_view::npos)
            out += para;
        pos = end;
    }
}

} // namespace fl
