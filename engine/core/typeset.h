#pragma once

// How formulas look on a sheet: inline HTML for trees that read well on one line, a formula
// image ("m:N") for trees with a fraction or a square root, and the small printers that the
// formula typesetter of the user interface shares so both read the same.

#include "core/expr.h"

#include <string>
#include <vector>

namespace fl {

// The sheet's text for a formula, long sums elided: <img class="math" src="m:N"> when
// needsImage (the tree is registered again at every call), otherwise the inline layout.
std::string mathImg(const NodePtr& node);
// mathImg with every sum whole: for what the student typed.
std::string mathImgWhole(const NodePtr& node);
// The tree as a sheet shows it: a sum of more than eight terms as its first three, "…" and its
// last, at any depth, so a group of hundreds of branches still fits a line.
NodePtr elideLongSums(const NodePtr& node);
// mathImg, between "(" and ")" when the node is a Sum.
std::string mathImgParen(const NodePtr& node);
// The tree holds a Prod with a '/' factor, a Fn "sqrt" or a power whose exponent has a script of
// its own (a power, a power of ten, an index) anywhere.
bool needsImage(const NodePtr& node);

// Inline layout (linear false) or the one-line layout with " / " and "√(…)" (linear true) that
// step-by-step evaluation compares to see whether a step changed anything.
std::string nodeHtml(const NodePtr& node, bool linear);
// nodeHtml, between "(" and ")" when needsParens(node, enabled).
std::string nodeHtmlParen(const NodePtr& node, bool enabled, bool linear);
// Factors of one product group joined with " · "; "1" for none.
std::string joinFactorsHtml(const std::vector<NodePtr>& factors, bool linear);
// joinFactorsHtml, between "(" and ")" for two or more factors or a single Sum.
std::string factorGroupHtml(const std::vector<NodePtr>& factors, bool linear);

// How a call of sin, cos or tan shows that its argument is read in degrees: not at all (a
// symbol, or a number that shows "°" itself), "°" after the argument (a number, a name, a call,
// a fraction, a product), or the argument in brackets followed by "°" (a sum, a power).
enum class DegreeMark { None, After, Bracketed };
// A number always gets its "°"; any other argument only when the call is marked degrees.
DegreeMark degreeMark(const Node& fn);
// The text of a Num: its typed text, else fmtNum(value, 5) with "°" for degrees.
std::string numberText(const NodePtr& num);
// "sin<sup>−1</sup>" for "asin", "√" for "sqrt", other names unchanged.
std::string fnNameHtml(const std::string& name);
// Pi, a Var whose symbol reads as one (symReadsAsOne), or a Num that is not negative and
// shows as plain digits (no power of ten, degree sign or prefix letter).
bool isAtom(const NodePtr& node);
// A power of a symbol led by a function name, by a whole number, written as "cos² φ" is: the
// symbol's markup with the exponent on the name; "" for every other node.
std::string fnPowerMarkup(const NodePtr& node);
// enabled, and the node is a Sum or a negative Num.
bool needsParens(const NodePtr& node, bool enabled);
// The term's node is a Sum, or a negative Num that follows another term or is negated itself.
bool factorNeedsParens(const Term& term, bool notFirst);

} // namespace fl
