#pragma once

#include <string>

// The faces of formula, glossary and installation flash cards as sheet HTML. Formula lines and
// figures are registered in the sheet image list, so a face is built inside the producer the
// sheet view runs.
namespace fl {

struct FormulaEntry;

// The front, and the back below it when back is set; "" for an id that names no card.
// direction "fn" asks for the name of a shown formula, anything else ("nf") for the formula of
// a named one; direction and hint matter only for formula cards.
std::string cardFace(const std::string& cardId, const std::string& direction, bool back, bool hint);

// "Hvad er … lig med?" for a title that is an equation ("Stjerne: Hvad er U<sub>F</sub> lig
// med?" when a topic stands before a colon), else the title without its formula brackets;
// "_X" subscripts as HTML.
std::string formulaQuestion(const FormulaEntry& f);

} // namespace fl
