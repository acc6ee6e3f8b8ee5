#pragma once

#include <map>
#include <string>
#include <vector>

// Notation of quantity keys ("U", "R_tot", "cosphi", "Ik_max") in sheets and figures.
// Nothing here escapes its input.

namespace fl {

// Symbols whose HTML cannot be derived from the key. Built once, read-only.
const std::map<std::string, std::string>& symbolHtmlTable();
// Units that siCrumb restates with an SI prefix: V, A, Ω, W, F, H, VA, VAr, Hz.
const std::vector<std::string>& prefixableUnits();

// HTML notation of a key: the table, else Greek and subscript rules ("R_tot" gives
// "R<sub>tot</sub>", "R12" gives "R<sub>12</sub>"), else the key itself.
std::string symHtml(const std::string& key);
// Every "_" followed by letters or digits (Greek and Danish letters too) becomes a subscript:
// "I_k" gives "I<sub>k</sub>", "P_Δ" "P<sub>Δ</sub>", "I_start,Y" "I<sub>start,Y</sub>".
std::string subscripts(const std::string& text);
// <sub> and <sup> of HTML notation as SVG tspans that shift the baseline and back.
std::string svgSubSup(const std::string& html);
std::string svgSymbol(const std::string& key);
// The function name a symbol's notation starts with: "cos" for "cos φ<sub>1</sub>", else "".
std::string symFnName(const std::string& key);
// symHtml with a leading function name ("cos φ", "sin φ", "tan φ") in <span class="fn">, so the
// name stays upright where the symbol is set in italics.
std::string symFnHtml(const std::string& key);
// The notation reads as one letter or word with its index ("U<sub>L</sub>", "φ", "hyp"), so an
// exponent may follow it directly; "cos φ", "ΣR", "ΔU", "mod.kat" and "N/V" do not.
bool symReadsAsOne(const std::string& key);
// The symbol as sheets show it: <span class="v">…</span> around symFnHtml.
std::string varSpan(const std::string& key);
// Figure label "U = 230 V"; the symbol alone when the value is NaN or infinite.
std::string svgEqLabel(const std::string& key, double value, const std::string& unit = "");
// "4,7 mF", "4,7 kΩ": a value of a prefixable unit below 0.1 or from 1000 up with the SI prefix
// that leaves 1 to 999 in front; any other value, and one below 1e-12, as fmtValUnit writes it.
std::string fmtPrefixed(double value, const std::string& unit);
// " <span class=\"crumb\">(= 4,7 mF)</span>" for a value in base units far from 1, else "".
std::string siCrumb(double value, const std::string& unit);

} // namespace fl
