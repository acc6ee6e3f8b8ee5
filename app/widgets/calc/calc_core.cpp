#include "widgets/calc/calc_core.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>

#include <QRegularExpression>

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

namespace {

// Whether the text stands as one operand before a power: a number, a name, or one bracket
// pair around all of it. Anything else is put in brackets first, so "2+3" squared is
// "(2+3)^2", not "2+3^2".
bool wholeOperand(const QString& text) {
    static const QRegularExpression single(
        QStringLiteral("^\\s*(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+|[A-Za-z_π][A-Za-z_0-9]*)\\s*$"));
    if (single.match(text).hasMatch())
        return true;
    const QString t = text.trimmed();
    if (!t.startsWith(u'(') || !t.endsWith(u')'))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        depth += t[i] == u'(' ? 1 : t[i] == u')' ? -1 : 0;
        if (depth == 0 && i + 1 < t.size())
            return false; // "(1)+(2)": the first bracket closes before the end
    }
    return depth == 0;
}

QString asOperand(const QString& text) {
    return wholeOperand(text) ? text : "(" + text + ")";
}

// Whether a selection holds something to act on: a number or a name, not only signs or blanks.
bool holdsOperand(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A key that opens a function's bracket ("sqrt(", "sin(").
bool opensFunction(const std::string& key) {
    return key.size() > 1 && key.back() == '(';
}

} // namespace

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
    const QString typed = QString::fromStdString(key);
    QString piece;
    int cursor = -1; // after the piece unless set
    if (key == "frac") {
        piece = sel.isEmpty() ? QStringLiteral("()/()") : "(" + sel + ")/()";
        cursor = sel.isEmpty() ? start + 1 : start + static_cast<int>(piece.size()) - 1;
    } else if (key == "inv") {
        piece = "1/(" + sel + ")";
        if (sel.isEmpty())
            cursor = start + static_cast<int>(piece.size()) - 1;
    } else if (!holdsOperand(sel)) {
        piece = typed;
    } else if (key == "^2" || key == "^" || key == "*10^") {
        // What is selected raised to a power, or times a power of ten.
        piece = asOperand(sel) + typed;
    } else if (opensFunction(key) || key == "(" || key == ")") {
        // The selection becomes the function's argument, or is put in brackets.
        piece = (key == ")" ? QStringLiteral("(") : typed) + sel + ")";
    } else {
        // A number, π or ans takes the selection's place, as typing does.
        piece = typed;
    }
    if (cursor < 0)
        cursor = start + static_cast<int>(piece.size());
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
    // The value keeps to its "=" where a narrow panel wraps the line.
    if (std::isfinite(x))
        suffix = " <span class=\"hl\">=&nbsp;" + fl::fmtNum(x, 8) + "</span>";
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
