/*
 * Supplies the CSS of the sheet documents as one constant text in which colours are @ tokens and
 * text sizes are in pt. It is a template, not finished CSS: sheetCss and printCss both pass it
 * through expandThemeTokens, which fills in the tokens from a palette and multiplies the pt sizes
 * by the text scale. sheetCss takes the current palette and keeps the result until the palette or
 * the scale changes; printCss takes the light palette on each call and then swaps the formula
 * font. An edit to a rule here therefore reaches both screen and print.
 */
#include "theme/theme_templates.h"

namespace app {

// The default style sheet of every sheet document (screen and, with light colours, print).
const char* sheetCssTemplate() {
    // Expansion is plain text replacement, and the rules must suit it. A token not listed in
    // expandThemeTokens stays in the CSS as written. A number grows with the text scale only when
    // pt follows it directly, without a space; px margins and percentages stay: at scale 1.5
    // .crumb goes from 9pt to 13.5pt, while the top margin of h3 remains 16px. Keep "Cambria Math"
    // in double quotes, since printCss searches for the name together with its quotes. The raw
    // literal ends at the first closing bracket followed by css and a double quote, so the rules
    // must not contain that sequence.
    return R"css(
body { color: @TEXT; background-color: @PANEL; font-family: "Segoe UI", system-ui, sans-serif; font-size: 11pt; }
p { margin-top: 4px; margin-bottom: 6px; }
h2 { font-size: 17pt; font-weight: bold; margin-top: 4px; margin-bottom: 8px; }
h3 { font-size: 11.5pt; font-weight: bold; margin-top: 16px; margin-bottom: 4px; }
h4 { font-size: 10.5pt; font-weight: bold; margin-top: 10px; margin-bottom: 4px; }
.h4 { font-size: 10.5pt; font-weight: bold; margin-top: 12px; margin-bottom: 4px; }
.stnum { color: @ACCENT; background-color: @SOFT; font-weight: bold; font-size: 10pt; }
table.stept td.stbadge { padding-top: 10px; }
table.stept td.stbody { padding-top: 8px; padding-bottom: 6px; }
table.stept td.stline { background-color: @LINE; font-size: 1pt; }
.crumb { color: @MUTED; font-size: 9pt; }
.hint { color: @MUTED; font-size: 9.5pt; }
.hint0 { font-size: 10pt; margin-top: 2px; margin-bottom: 4px; }
.note { background-color: @SOFT; }
.v { font-style: italic; font-family: "Cambria", "Times New Roman", serif; }
.fn { font-style: normal; }
.v sub { font-style: normal; }
.eq { font-family: "Cambria Math", "Times New Roman", serif; font-size: 19pt; margin-top: 6px; margin-bottom: 8px; }
.fceq { font-size: 19pt; }
.eqform { font-family: "Cambria Math", "Times New Roman", serif; font-size: 13pt; margin-top: 6px; margin-bottom: 8px; }
.eqcard { font-family: "Cambria Math", "Times New Roman", serif; font-size: 16pt; margin-top: 6px; margin-bottom: 8px; }
.eqhist { font-family: "Cambria Math", "Times New Roman", serif; font-size: 12pt; }
.eqsheet { font-family: "Cambria Math", "Times New Roman", serif; font-size: 14pt; margin-top: 6px; margin-bottom: 8px; }
.known div { font-family: "Cambria Math", "Times New Roman", serif; font-size: 13pt; }
.known .crumb { font-family: "Segoe UI", sans-serif; }
.eqform .crumb { font-family: "Segoe UI", system-ui, sans-serif; }
table.eqs { font-family: "Cambria Math", "Times New Roman", serif; font-size: 13.5pt; margin-bottom: 8px; }
table.eqs td { font-family: "Cambria Math", "Times New Roman", serif; font-size: 13.5pt; padding-top: 2px; padding-bottom: 2px; }
table.eqs td.l { text-align: right; padding-right: 4px; }
table.eqs td.m { padding-left: 2px; padding-right: 2px; }
table.eqs td.r { padding-left: 2px; }
table.eqs td.n { color: @MUTED; font-family: "Segoe UI", sans-serif; font-size: 9.5pt; padding-left: 12px; }
.ok { color: @OK; }
.bad { color: @BAD; }
.msg { background-color: @CHIP; }
.msg.bad { color: @BAD; }
.ok-box { color: @OK; background-color: @SOFT; }
.facit { background-color: @SOFT; font-size: 12pt; margin-top: 4px; margin-bottom: 10px; }
.facit .k { color: @MUTED; font-size: 8.5pt; font-weight: bold; }
.big { color: @ACCENT; font-family: "Cambria Math", "Times New Roman", serif; font-size: 19pt; font-weight: bold; }
.big2 { color: @ACCENT; font-family: "Cambria Math", "Times New Roman", serif; font-size: 13pt; font-weight: bold; }
.ipbig { font-size: 24pt; font-weight: bold; }
.hl { color: @ACCENT; font-weight: bold; }
table { font-size: 10pt; }
table.data th { text-align: right; font-weight: bold; border-bottom: 1px solid @LINE; padding: 6px 9px; }
table.data td { text-align: right; padding: 6px 9px; border-bottom: 1px solid @LINE; }
td.calc { color: @ACCENT; font-weight: bold; }
tr.calc td { color: @ACCENT; font-weight: bold; background-color: @SOFT; }
td.mut { color: @MUTED; }
table.kvgrid td { background-color: @CHIP; padding: 6px 10px; border: 0; text-align: left; }
table.kvgrid td.kvempty { background-color: @PANEL; }
table.kvgrid .k { color: @MUTED; font-size: 8.5pt; }
table.kvgrid .val { font-family: "Cambria Math", "Times New Roman", serif; font-size: 13pt; }
table.kvgrid .val.hl { color: @ACCENT; font-weight: bold; }
table.fcout td { border: 0; text-align: left; vertical-align: middle; }
table.dataTable { border-collapse: collapse; }
table.dataTable th, table.dataTable td { text-align: left; border: 1px solid @LINE; padding: 6px 9px; }
.figcap { color: @MUTED; font-size: 9pt; text-align: center; margin-top: 0; margin-bottom: 10px; }
.fig { text-align: center; margin-top: 10px; margin-bottom: 2px; }
.center { text-align: center; }
.right { text-align: right; }
.sheet-head .crumb { color: @MUTED; }
.glterm { font-size: 12pt; font-weight: bold; }
.glsec { font-size: 11pt; font-weight: bold; margin-top: 10px; margin-bottom: 4px; }
.glsymb { color: @ACCENT; font-family: "Cambria", serif; font-style: italic; }
.glf { font-family: "Cambria Math", serif; font-size: 12pt; background-color: @CHIP; }
.mfforms { color: @MUTED; font-family: "Cambria Math", serif; font-size: 12pt; }
.mftitle { font-weight: bold; }
.fmtitle { font-size: 12.5pt; font-weight: bold; }
.tiletitle { font-size: 11pt; font-weight: bold; }
.fcq { font-size: 16pt; font-weight: bold; }
.fcback { margin-top: 10px; }
.chip { color: @ACCENT; }
.chip.big { font-family: "Segoe UI", system-ui, sans-serif; font-size: 10.5pt; font-weight: bold; }
.hchip { color: @TEXT; background-color: @CHIP; font-weight: bold; font-size: 10pt; text-decoration: none; white-space: nowrap; }
.hchip .crumb { color: @MUTED; font-weight: normal; }
.chips { line-height: 190%; }
.chips .chip { background-color: @CHIP; }
.wsans { margin-top: 8px; }
.pdf-break { page-break-before: always; }
.wsbox { background-color: @CHIP; }
.lvl.svag { color: @BAD; }
.lvl.mid { color: @WARN; }
.lvl.god { color: @OK; }
.lvl.ny { color: @MUTED; }
.txstory { font-size: 12pt; background-color: @CHIP; }
a { color: @ACCENT; text-decoration: none; }
sub { font-size: 80%; }
)css";
}

} // namespace app
