#pragma once

// What the calculator panel does, apart from its widgets: the key table, how a key edits the
// input line, where Tab jumps, evaluation with the shared "ans", the live line and the history
// table. Positions are QString (UTF-16) indices, as QLineEdit counts them. GUI thread only.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <QString>

namespace app {

// One key of the key grid. insert is the text typed into the line, or a command: "frac",
// "inv", "#BS" (backspace) and "#CLR" (clear). op and danger select the key's colour.
struct CalcKey {
    const char* insert;
    const char* label;
    const char* tooltip; // empty for none
    bool op;
    bool danger;
};

// Three rows of six: key i sits in row i / 6, column i % 6.
extern const std::array<CalcKey, 18> calcKeys;

// The last result of any calculator panel: the value of "ans" everywhere; 0 at start.
extern double lastAnswer;

struct CalcEntry {
    std::string expr; // trimmed, as typed
    double value = 0;
};

// The line after a key press and where the cursor goes.
struct CalcLineEdit {
    QString text;
    int cursor = 0;
};

// Applies a key to the line whose selection is [start, end) (start == end: just the cursor).
// A key acts on what is selected: x², xʸ and ×10ˣ take it as their base (in brackets unless it
// is one number, name or bracket), √ and the functions as their argument, a bracket key puts
// it in brackets, the fraction key makes it the numerator and 1/x the denominator; a number,
// π or ans replaces it, as typing does.
CalcLineEdit applyCalcKey(const QString& text, int start, int end, const std::string& key);
// Where Tab moves the cursor from pos: into the denominator or out of the brackets; -1 when
// the line has no bracket at or after pos, so that the focus moves on as usual.
int calcTabTarget(const QString& text, int pos);

struct CalcOutcome {
    bool ok = false;
    double value = 0;
    std::string message; // Danish, when not ok
};

// Evaluates a trimmed line with "ans" = lastAnswer; a success becomes the new lastAnswer.
CalcOutcome evaluateCalcLine(const std::string& text);
// The value shown while typing: NaN when the line cannot be computed.
double liveCalcValue(const std::string& text);
// Sheet HTML of the line being typed: the typeset expression with " = value" when it has one,
// the escaped raw text in the muted style when it cannot even be typeset. A producer: it may
// register a formula image.
std::string liveCalcHtml(const std::string& text);

// Puts the entry first and drops the oldest beyond max.
void addCalcEntry(std::vector<CalcEntry>& history, CalcEntry entry, std::size_t max);
// The history table, newest first; with links each row ends in a "→ svar" link "use:<index>".
// A producer: typeset expressions register formula images.
std::string calcHistoryHtml(const std::vector<CalcEntry>& history, bool links);

} // namespace app
