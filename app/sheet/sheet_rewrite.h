#pragma once

// Rewriting passes that turn the engine's sheet HTML into what Qt's rich-text document can lay
// out: cards and coloured boxes become one-cell tables, data tables get stripes, steps get
// numbered badges, spoilers are hidden or revealed and figures are fitted to a width. Each pass
// is UTF-8 text in, UTF-8 text out; the colours come from the engine's current palette.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QString>

namespace app {

// A div block found by one of its class words.
struct DivMatch {
    bool found = false;
    std::size_t start = 0;        // the "<" of "<div"
    std::size_t contentStart = 0; // just after the ">" of the opening tag
    std::string classValue;       // the class attribute's value
};

// The first div at or after `from` whose class words include `word`.
DivMatch findDivByClass(const std::string& html, std::size_t from, const std::string& word);
// Just after the "</div>" that closes the block opened at `start`; html.size() when unclosed.
std::size_t divEnd(const std::string& html, std::size_t start);
// True when one of the blank-separated parts of `classValue` equals `word` exactly.
bool hasClassWord(const std::string& classValue, const std::string& word);

// Removes every block with the class word, tags and content.
std::string removeDivs(std::string html, const std::string& word);
// Removes the tags of every block with the class word and keeps its content.
std::string unwrapDivs(std::string html, const std::string& word);

std::string rewriteCards(std::string html);
// The content of a sheet that is one card and nothing else (blanks aside); nullopt otherwise.
std::optional<std::string> soleCardContent(const std::string& html);
// Data tables, then the coloured boxes, then the step tables.
std::string rewriteBoxes(std::string html);
std::string rewriteDataTables(std::string html);
// Every block with the class word as a coloured one-cell table; an empty `text` sets no colour.
std::string boxToTable(std::string html, const std::string& word, const std::string& background,
                       const std::string& text);

// Every block with the class word as a plain one-cell table, which the PDF export prints whole
// on one page where it fits: a formula with its forms ("keep"), a worksheet's task.
std::string keepTables(std::string html, const std::string& word);
// The margins of the tables keepTables writes, by which the PDF export knows them in the laid-out
// document.
inline constexpr int kKeepTableTop = 4;
inline constexpr int kKeepTableBottom = 6;

// Byte ranges [start, end) of the step blocks in document order, steps inside steps not listed.
std::vector<std::pair<std::size_t, std::size_t>> splitSteps(const std::string& html);
// Every step block as a table with its number in a badge.
std::string stepTables(std::string html);

// Hides (reveal false) or shows the answers, then applies rewriteBoxes.
QString resolveSpoilers(const std::string& html, bool reveal);

// Equation-table cells and formula images centred on their line, so that a built-up fraction
// sits level with the symbol, the "=" and the text around it (Qt tops cells and bottoms images).
std::string alignFormulas(std::string html);

// Equation tables without their empty note cells. A table whose notes are all empty loses the
// column: Qt measures every cell of a table several times, and an empty last column shows
// nothing. Where a note has text, the formula of every row without one spans the note column,
// so that a long formula line has the room beside the note as well.
std::string dropEmptyNotes(std::string html);

// The rewrites every sheet gets before Qt lays it out, on screen and in print alike: formula
// blanks bound (bindFormulaSpaces), empty notes dropped, formulas centred, swatches outlined.
std::string layoutRewrites(std::string html);

// Every run of inline colour swatches ("&nbsp;" spans with only a background colour) as one
// picture of the same cells framed in the palette's line colour: Qt draws no border around
// inline text, and a black conductor on the dark sheet or a white one on paper would vanish.
std::string outlineSwatches(std::string html);

// Figure tags wider than maxWidth (or, when maxHeight > 0, higher than maxHeight) scaled down
// to fit, keeping the aspect ratio.
std::string scaleFigures(const std::string& html, int maxWidth, int maxHeight = 0);
// Every figure source with the width its tag shows it at ("f:3" in a 720 wide tag becomes
// "f:3@720"), so the figure is drawn at that width instead of scaled down by the document,
// which drops whole rows of pixels and with them thin horizontal lines.
std::string nameFigureWidths(const std::string& html);

} // namespace app
