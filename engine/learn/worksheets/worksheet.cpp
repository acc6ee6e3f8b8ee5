#include "learn/worksheets/worksheet.h"

#include <string_view>

#include "core/number_format.h"
#include "core/step_eval.h"
#include "learn/topics.h"

namespace fl {

namespace {

bool wordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the class value holds className with a word boundary on each side, as the pattern
// \bclassName\b does: "spoiler" is in "spoiler-alt", "facit" is not in "wsfac".
bool holdsClassWord(std::string_view value, std::string_view className) {
    if (className.empty())
        return false;
    for (std::size_t at = value.find(className); at != std::string_view::npos;
         at = value.find(className, at + 1)) {
        const std::size_t end = at + className.size();
        const bool before = at == 0 ? false : wordByte(value[at - 1]);
        const bool after = end == value.size() ? false : wordByte(value[end]);
        if (before != wordByte(className.front()) && after != wordByte(className.back()))
            return true;
    }
    return false;
}

struct DivTag {
    std::size_t start = std::string::npos;
    std::size_t length = 0;
};

// The first opening tag <div class="…"…> whose class attribute, written first, holds the class.
DivTag findDivOpening(const std::string& html, const std::string& className) {
    static const std::string head = "<div class=\"";
    for (std::size_t at = html.find(head); at != std::string::npos; at = html.find(head, at + 1)) {
        const std::size_t valueAt = at + head.size();
        const std::size_t quote = html.find('"', valueAt);
        if (quote == std::string::npos)
            break;
        if (!holdsClassWord(std::string_view(html).substr(valueAt, quote - valueAt), className))
            continue;
        const std::size_t close = html.find('>', quote + 1);
        if (close == std::string::npos)
            break;
        return {at, close + 1 - at};
    }
    return {};
}

// Removes every attribute id="…" written after a blank.
std::string dropIds(std::string html) {
    static const std::string head = " id=\"";
    std::size_t at = html.find(head);
    while (at != std::string::npos) {
        const std::size_t quote = html.find('"', at + head.size());
        if (quote == std::string::npos)
            break;
        html.erase(at, quote + 1 - at);
        at = html.find(head, at);
    }
    return html;
}

// The position right after the "</div>" that closes the div opening at start; npos when the
// text ends first.
std::size_t blockEnd(const std::string& html, std::size_t start) {
    int depth = 0;
    std::size_t pos = start;
    for (;;) {
        const std::size_t open = html.find("<div", pos);
        const std::size_t close = html.find("</div>", pos);
        if (close == std::string::npos)
            return std::string::npos;
        if (open != std::string::npos && open < close) {
            ++depth;
            pos = open + 4;
            continue;
        }
        pos = close + 6;
        if (depth <= 1)
            return pos;
        --depth;
    }
}

std::string facitText(const Exercise& ex) {
    return fmtValUnit(ex.answer / ex.scale, ex.unit);
}

// Cuts the first section under the heading: the heading and what follows it in the same block,
// up to the next heading there or the end of that block, nested blocks whole.
void cutSection(std::string& html, const std::string& title) {
    const std::string heading = "<h3 class=\"sh\">" + title + "</h3>";
    const std::size_t at = html.find(heading);
    if (at == std::string::npos)
        return;
    int depth = 0;
    std::size_t end = at + heading.size();
    for (;;) {
        end = html.find('<', end);
        if (end == std::string::npos) {
            end = html.size();
            break;
        }
        const std::string_view tag = std::string_view(html).substr(end);
        if (tag.starts_with("<div")) {
            ++depth;
        } else if (tag.starts_with("</div>")) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && tag.starts_with("<h3")) {
            break;
        }
        ++end;
    }
    html.erase(at, end - at);
}

} // namespace

std::string removeDivBlocks(std::string html, const std::string& className) {
    for (DivTag tag = findDivOpening(html, className); tag.start != std::string::npos;
         tag = findDivOpening(html, className)) {
        const std::size_t start = tag.start;
        const std::size_t end = blockEnd(html, start);
        html.erase(start, end == std::string::npos ? std::string::npos : end - start);
    }
    return html;
}

std::string unwrapDivBlocks(std::string html, const std::string& className) {
    for (DivTag tag = findDivOpening(html, className); tag.start != std::string::npos;
         tag = findDivOpening(html, className)) {
        const std::size_t start = tag.start;
        const std::size_t length = tag.length;
        const std::size_t end = blockEnd(html, start);
        // Without a closing tag only the opening goes: a "</div>" cut at the text's end would
        // take other text with it.
        if (end != std::string::npos)
            html.erase(end - 6, 6);
        html.erase(start, length);
    }
    return html;
}

std::string sheetParts(const std::string& sheet) {
    std::string html = sheet;
    // "spoiler-alt" blocks go before "spoiler" is unwrapped: its pattern matches them too.
    for (const char* cls : {"sheet-head", "spoiler-alt", "facit", "no-print"})
        html = removeDivBlocks(std::move(html), cls);
    for (const char* title : {"Givet", "Grafik"})
        cutSection(html, title);
    html = unwrapDivBlocks(std::move(html), "spoiler");
    return dropIds(std::move(html));
}

std::string solutionCard(const std::string& html) {
    return "<div class=\"card\"><h3 class=\"sh\">Løsning</h3>" + html + kCarriedDigitsNote +
           "</div>";
}

std::string worksheetHtml(const std::vector<Exercise>& exercises, const WorksheetOptions& options,
                          const std::string& dateText, bool showFacit) {
    const bool noFacit = options.facit == "ingen";
    std::string out = "<div class=\"card sheet\" id=\"wssheet\"><div class=\"sheet-head\"><div "
                      "class=\"crumb\">Opgaveark · " +
                      topicSetLabel(options.cat) + " · " + dateText + " · " +
                      std::to_string(exercises.size()) + " opgaver</div><h2>Opgaveark</h2></div>";
    out += "<p class=\"wsname\">Navn:&nbsp;______________________ &nbsp;&nbsp; "
           "Klasse:&nbsp;______________ "
           "&nbsp;&nbsp; Dato:&nbsp;______________</p>";
    out += "<p class=\"hint0\">Regn opgaverne, og skriv svaret med enhed. Vis dine "
           "mellemregninger.";
    // Only a sheet that carries its facit may promise it.
    if (!noFacit && showFacit)
        out += " Facit står bagerst.";
    out += "</p>";
    for (std::size_t i = 0; i < exercises.size(); ++i) {
        const Exercise& ex = exercises[i];
        out += "<div class=\"wsprob\"><p class=\"h4\">Opgave " + std::to_string(i + 1) + ": " +
               ex.title + " <span class=\"crumb\">· " + ex.crumb + "</span></p>" + ex.questionHtml;
        if (options.space)
            out += "<div class=\"wsbox\"><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p><p>&nbsp;</p>"
                   "<p>&nbsp;</p></div>";
        out += "<p class=\"wsans\">Svar: ______________________ " + ex.unit + "</p></div>";
    }
    if (!noFacit && showFacit) {
        out += "<div class=\"wsfac\"><h3 class=\"sh pdf-break\">Facit</h3><div class=\"tbl\">"
               "<table class=\"wsfact\"><tr><th>Opgave</th><th>Emne</th><th>Facit</th></tr>";
        for (std::size_t i = 0; i < exercises.size(); ++i)
            // The topic is text: set left, as its header then is too.
            out += "<tr><td>" + std::to_string(i + 1) + "</td><td align=\"left\">" +
                   exercises[i].title + "</td><td><b>" + facitText(exercises[i]) + "</b></td></tr>";
        out += "</table></div>";
        if (options.facit == "losning")
            out += kCarriedDigitsNote;
        if (options.facit == "losning")
            for (std::size_t i = 0; i < exercises.size(); ++i)
                out += "<h3 class=\"sh\">Løsning til opgave " + std::to_string(i + 1) + ": " +
                       exercises[i].title + " <span class=\"crumb\">(facit " +
                       facitText(exercises[i]) + ")</span></h3>" +
                       sheetParts(exercises[i].solutionHtml);
        out += "</div>";
    }
    out += "</div>";
    return out;
}

} // namespace fl
