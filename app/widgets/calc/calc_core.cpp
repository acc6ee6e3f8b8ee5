#include "widgets/calc/calc_core.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>

#include "core/calc_input.h"
#include "core/number_format.h"
#include "core/text_util.h"

namespace app {

// The fraction key counts as an operator like "1/x": both build a division.
const std::array<CalcKey, 18> calcKeys = {{
    {"frac", "▢/▢", "Brøk – Tab hopper til nævneren", true, false},
    {"inv", "1/x", "1 delt med …", true, false},
    {"sqrt(", "√", "", true, false},
    {"^2", "x²", "", true, false},
    {"^", "xʸ", "", true, false},
    {"*10^", "×10ˣ", "Gange 10 i …", true, false},
    {"π", "π", "", true, false},
    {"(", "(", "", true, false},
    {")", ")", "", true, false},
    {"sin(", "sin", "", false, false},
    {"cos(", "cos", "", false, false},
    {"tan(", "tan", "", false, false},
    {"asin(", "sin⁻¹", "", false, false},
    {"acos(", "cos⁻¹", "", false, false},
    {"atan(", "tan⁻¹", "", false, false},
    {"ans", "ans", "Sidste resultat", false, false},
    {"#BS", "⌫", "Slet", false, true},
    {"#CLR", "C", "Ryd", false, true},
}};

double lastAnswer = 0;

CalcLineEdit applyCalcKey(const QString& text, int start, int end, const std::string& key) {
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    if (key == "#CLR")
        return {};
    if (key == "#BS") {
        if (start == end)
            start = std::max(start - 1, 0);
        return {text.left(start) + text.mid(end), start};
    }
    const QString sel = text.mid(start, end - start);
    QString piece;
    int cursor = 0;
    if (key == "frac") {
        piece = sel.isEmpty() ? QStringLiteral("()/()") : "(" + sel + ")/()";
        cursor = sel.isEmpty() ? start + 1 : start + static_cast<int>(piece.size()) - 1;
    } else if (key == "inv") {
        piece = "1/(" + sel + ")";
        cursor = start + static_cast<int>(piece.size()) - (sel.isEmpty() ? 1 : 0);
    } else {
        piece = QString::fromStdString(key);
        cursor = start + static_cast<int>(piece.size());
    }
    return {text.left(start) + piece + text.mid(end), cursor};
}

int calcTabTarget(const QString& text, int pos) {
    const auto open = text.indexOf(u'(', pos);
    const auto close = text.indexOf(u')', pos);
    if (open < 0 && close < 0)
        return -1;
    if (close < 0)
        return static_cast<int>(open + 1);
    if (open < 0 || close < open) {
        // From a numerator straight into its denominator, else out of the brackets.
        const bool toDenominator = open >= 0 && close + 1 < text.size() && text[close + 1] == u'/';
        return static_cast<int>(toDenominator ? open + 1 : close + 1);
    }
    return static_cast<int>(open + 1);
}

namespace {

std::map<std::string, double> ansValues() {
    return {{"ans", lastAnswer}};
}

double evalWithAns(const std::string& text) {
    const std::map<std::string, double> values = ansValues();
    // The calculator computes in decimal: a tiny result is a value, not noise.
    return fl::calcEval(text, &values);
}

} // namespace

CalcOutcome evaluateCalcLine(const std::string& text) {
    try {
        const double x = evalWithAns(text);
        if (!std::isfinite(x)) {
            const std::map<std::string, double> values = ansValues();
            return {false, 0, fl::calcNoAnswerText(text, &values)};
        }
        lastAnswer = x;
        return {true, x, {}};
    } catch (const std::exception& e) {
        return {false, 0, e.what()};
    }
}

double liveCalcValue(const std::string& text) {
    try {
        return evalWithAns(text);
    } catch (const std::exception&) {
        return std::nan("");
    }
}

std::string liveCalcHtml(const std::string& text) {
    if (text.empty())
        return {};
    const double x = liveCalcValue(text);
    std::string typeset;
    try {
        typeset = fl::calcInputHtml(text);
    } catch (const std::exception&) {
        return "<span class=\"crumb\">" + fl::htmlEscape(text) + "</span>";
    }
    std::string suffix;
    if (std::isfinite(x))
        suffix = " <span class=\"hl\">= " + fl::fmtNum(x, 8) + "</span>";
    // "1.125" is read as 1,125: the line says so, and how to write 1125.
    std::string note = fl::markReadingNote(text);
    if (!note.empty()) {
        note[0] = static_cast<char>(note[0] - 'a' + 'A'); // "punktummet", "kommaet"
        note = "<br><span class=\"crumb\">" + fl::htmlEscape(note) + ".</span>";
    }
    return "<span class=\"eq\">" + typeset + suffix + "</span>" + note;
}

void addCalcEntry(std::vector<CalcEntry>& history, CalcEntry entry, std::size_t max) {
    history.insert(history.begin(), std::move(entry));
    if (history.size() > max)
        history.resize(max);
}

std::string calcHistoryHtml(const std::vector<CalcEntry>& history, bool links) {
    std::string out = "<table width=\"100%\">";
    for (std::size_t i = 0; i < history.size(); ++i) {
        const CalcEntry& entry = history[i];
        std::string expr;
        try {
            expr = fl::calcInputHtml(entry.expr);
        } catch (const std::exception&) {
            expr = fl::htmlEscape(entry.expr);
        }
        std::string link;
        if (links)
            link =
                " &nbsp;<a class=\"chip\" href=\"use:" + std::to_string(i) + "\">→&nbsp;svar</a>";
        // A class of its own sets the size: beside a style attribute Qt would give the names,
        // exponents and formula images in the row the size of the "eq" rule instead.
        out += "<tr><td style=\"text-align:left\"><span class=\"eqhist\">" + expr +
               "</span></td><td class=\"hl\">= " + fl::fmtNum(entry.value, 8) + link + "</td></tr>";
    }
    return out + "</table>";
}

} // namespace app
