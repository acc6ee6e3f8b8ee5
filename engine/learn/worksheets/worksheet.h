#pragma once

#include <string>
#include <vector>

#include "learn/exercise.h"

// Printable worksheets of numeric exercises with their facit, and solution sheets cut down to
// the worked solution.
namespace fl {

struct WorksheetOptions {
    std::string cat = "alle";   // topic-set key of the exercises
    int n = 10;                 // exercises the page asks for
    std::string facit = "svar"; // "svar", "losning" (with full solutions) or "ingen"
    bool space = true;          // blank lines for the working under each exercise
};

// The whole sheet: heading with topic set, dateText ("D.M.YYYY") and count, name line, one
// block per exercise, and the facit at the back when shown (never in mode "ingen"); the
// instruction says so only then.
std::string worksheetHtml(const std::vector<Exercise>& exercises, const WorksheetOptions& options,
                          const std::string& dateText, bool showFacit);

// An exercise's full solution sheet cut to its worked solution: no heading, known values,
// graphics, facit box, spoiler wrapper or ids.
std::string sheetParts(const std::string& html);

// The solution in a card headed "Løsning".
std::string solutionCard(const std::string& html);

// Div blocks whose class attribute (first in the tag) holds className as a whole word, nested
// divs counted: removed with their content, or unwrapped keeping it. A block without its
// closing tag runs to the end when removed; unwrapped, only its opening tag goes.
std::string removeDivBlocks(std::string html, const std::string& className);
std::string unwrapDivBlocks(std::string html, const std::string& className);

} // namespace fl
