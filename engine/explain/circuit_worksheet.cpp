/*
 * Builds the HTML worksheet of a solved circuit, from the heading and pictures through the givens
 * and steps to the results, checks and graphics. circuitWorksheet first has
 * completeWorksheetValues add group totals and powers to the caller's map, and the tables,
 * pictures and checks then read that map, so the filling has to come first. A CellContext carries
 * the values, the given keys and the capacitive branches to the table builders. Several parts
 * return an empty string when they have nothing to show, and the caller then drops them or puts a
 * sentence in their place.
 */
#include "explain/circuit_worksheet.h"

#include "circuit/circuit_compute.h"
#include "circuit/circuit_keys.h"
#include "circuit/circuit_picture.h"
#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/remainder.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "explain/ac_series_steps.h"
#include "explain/explain_keys.h"
#include "explain/node_powers.h"
#include "explain/step_folding.h"
#include "explain/worksheet_cells.h"
#include "explain/worksheet_checks.h"
#include "explain/worksheet_graphics.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

// Lets a part the circuit does not have count as 0: coils of 8 Ω without any capacitor leave a
// total reactance of 8 Ω.
double knownOrZero(const ValuesMap& values, const std::string& key) {
    return isKnown(values, key) ? valueOrNaN(values, key) : 0;
}

// Only right for a plain series row: the inventory reads the root's direct children.
void completeSeriesRow(ValuesMap& values) {
    const CNodePtr& root = currentCircuit().root;
    if (!root)
        return;
    // A series row has one current, so the members take it, groups included. The totals below are
    // for plain rows alone.
    if (isKnown(values, "I"))
        for (const auto& c : root->children)
            if (!isKnown(values, currentKey(c)))
                values[currentKey(c)] = values["I"];
    if (std::any_of(root->children.begin(), root->children.end(),
                    [](const CNodePtr& c) { return c->isGroup; }))
        return;
    const AcInventory inv = acInventory();
    // No resistance key means a total of 0. A key whose value is unknown leaves R_tot missing, so
    // the table does not show a false 0.
    if (!isKnown(values, "R_tot")) {
        if (inv.rTotKey.empty())
            values["R_tot"] = 0;
        else if (isKnown(values, inv.rTotKey))
            values["R_tot"] = values[inv.rTotKey];
    }
    // Coils less capacitors, so 30 Ω against 50 Ω gives -20, which is capacitive. The larger of
    // the two is the scale for snapRemainder, so that rounding left over when they cancel becomes
    // 0.
    if (!isKnown(values, "X_tot"))
        values["X_tot"] =
            snapRemainder(knownOrZero(values, inv.xLKey) - knownOrZero(values, inv.xCKey),
                          std::max(std::fabs(knownOrZero(values, inv.xLKey)),
                                   std::fabs(knownOrZero(values, inv.xCKey))));
}

void completeTopParallel(ValuesMap& values, const CNodePtr& g) {
    if (!g)
        return;
    for (const auto& b : g->children)
        if (isKnown(values, "U") && !isKnown(values, voltageKey(b)))
            values[voltageKey(b)] = values["U"];
    // The group is the whole circuit here, so its own values are overwritten with the circuit's,
    // not just filled in when missing.
    if (isKnown(values, "U"))
        values[voltageKey(g)] = values["U"];
    if (isKnown(values, "I"))
        values[currentKey(g)] = values["I"];
    if (isKnown(values, "Z"))
        values["Z_" + g->label] = values["Z"];
    // Only the sign of s is used further down. Without Ib it is built from the plain branches,
    // where an unknown current counts as 0: 2 A in a coil and 5 A in a capacitor give -3.
    double s = 0;
    if (isKnown(values, "Ib"))
        s = values["Ib"];
    else
        for (const auto& b : g->children) {
            if (b->kind == "L")
                s += knownOrZero(values, currentKey(b));
            else if (b->kind == "C")
                s -= knownOrZero(values, currentKey(b));
        }
    // R and X need both Z and φ; without them the totals stay as they were.
    if (!isKnown(values, "Z") || !isKnown(values, "phi"))
        return;
    // Z 10 and φ 53.13° give about R 6 and X 8, and X becomes -8 when s is negative.
    const double z = values["Z"];
    const double phi = values["phi"] * degree;
    // cos 90° is 6·10⁻¹⁷ in doubles: a circuit of coils and capacitors alone has R = 0.
    values["R_tot"] = snapRemainder(z * std::cos(phi), z);
    values["X_tot"] = snapRemainder(z * std::sin(phi), z) * (s < 0 ? -1 : 1);
    values["R_" + g->label] = values["R_tot"];
    values["X_" + g->label] = values["X_tot"];
}

// The picture as a spoiler paragraph; nothing when its size is not usable.
std::string pictureBlock(const std::string& cls, const std::string& svg, double w, double h,
                         long long width, const std::string& caption) {
    const long long height = worksheetPictureHeight(width, w, h);
    if (height < 0)
        return "";
    return "<div class=\"" + cls + "\"><p class=\"fig\"><img src=\"" + addSheetFigure(svg) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"></p><p class=\"crumb center\">" + caption + "</p></div>";
}

std::string pictures(const ValuesMap& values, const std::set<std::string>& givenKeys) {
    double w = 0, h = 0, w2 = 0, h2 = 0;
    // circuitSvg writes each drawing's size through the last two pointers, and both sizes are
    // needed for the test below. Testing before pictureBlock means no figure is registered when
    // the pictures are left out.
    const std::string withValues = circuitSvg(&values, &givenKeys, nullptr, &w, &h);
    const std::string bare = circuitSvg(nullptr, nullptr, nullptr, &w2, &h2);
    if (!pictureReadsOnSheet(w, h) || !pictureReadsOnSheet(w2, h2))
        return pictureLeftOutHtml();
    // At most 720 wide: a drawing of 1000 by 500 is shown as 720 by 360. The size is tested before
    // the cast, as turning NaN or infinity into an integer is undefined. The bare picture takes
    // this width too, with a height from its own proportions.
    const long long width =
        std::isfinite(w) && w > 0 ? std::min<long long>(static_cast<long long>(w), 720) : 0;
    // Registered in this order: the picture with values is the first figure.
    std::string html =
        pictureBlock("spoiler", withValues, w, h, width, "Blå værdier er fundet ved udregning");
    return html + pictureBlock("spoiler-alt", bare, w2, h2, width,
                               "De udregnede værdier vises, når alle trin er vist");
}

// An empty group has no values, so it gets no row in the result tables.
std::vector<CNodePtr> nodeList() {
    std::vector<CNodePtr> nodes;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (!n->isGroup || !n->children.empty())
            nodes.push_back(n);
    });
    return nodes;
}

std::string dcResults(const CellContext& ctx) {
    std::string html = "<div class=\"tbl\"><table><tr><th>Del</th><th>R</th><th>U</th><th>I</"
                       "th><th>P</th></tr>";
    for (const auto& n : nodeList())
        html += "<tr><td>" + nodeTitle(n) + "</td>" + valueCell(ctx, resistanceKey(n), "Ω") +
                valueCell(ctx, voltageKey(n), "V") + valueCell(ctx, currentKey(n), "A") +
                valueCell(ctx, powerKey(n), "W") + "</tr>";
    return html + "</table></div>";
}

std::string totalsGrid(const CellContext& ctx) {
    static const std::pair<const char*, const char*> totals[] = {
        {"Z", "Ω"},   {"I", "A"}, {"U", "V"},   {"cosphi", ""},
        {"phi", "°"}, {"P", "W"}, {"Q", "VAr"}, {"S", "VA"}};
    std::vector<KvCell> cells;
    for (const auto& [key, unit] : totals)
        if (isKnown(ctx.values, key))
            cells.push_back(
                {key, valueOrNaN(ctx.values, key), unit, ctx.givenKeys.count(key) == 0, true});
    return cells.empty() ? "" : kvGrid(cells);
}

std::string valueColumn(const CellContext& ctx, const CNodePtr& n) {
    if (n->isGroup)
        return "<td class=\"mut\">—</td>";
    // A capacitor with a known value has a cell of its own; an unknown one goes the common way
    // below.
    if (n->kind == "C" && isKnown(ctx.values, n->label))
        return capacitanceCell(ctx, n);
    const auto& units = kindUnits();
    const auto it = units.find(n->kind);
    return valueCell(ctx, n->label, it == units.end() ? "" : it->second);
}

std::string acTable(const CellContext& ctx) {
    std::string html = "<div class=\"tbl\"><table><tr><th>Del</th><th>Værdi</th><th>R</th><th>X</"
                       "th><th>Z</th><th>U</th><th>I</th></tr>";
    for (const auto& n : nodeList()) {
        // The whole circuit's reactance and impedance are stored under keys without a label, X_tot
        // and Z, and a resistor has no reactance to show.
        const bool root = n->id == "root";
        const std::string xKey = root                              ? "X_tot"
                                 : (!n->isGroup && n->kind == "R") ? ""
                                                                   : "X_" + n->label;
        html += "<tr><td>" + nodeTitle(n) + "</td>" + valueColumn(ctx, n) +
                valueCell(ctx, acResistanceKey(n), "Ω") + signedCell(ctx, xKey, "Ω", n) +
                valueCell(ctx, root ? "Z" : impedanceKey(n), "Ω") +
                valueCell(ctx, voltageKey(n), "V") + valueCell(ctx, currentKey(n), "A") + "</tr>";
    }
    return html + "</table></div><p class=\"crumb\">For grupper er R og X de ækvivalente værdier "
                  "– gruppen virker som en modstand R i serie med en reaktans X. \"kap.\" betyder, "
                  "at gruppen er kapacitiv (strømmen er før spændingen).</p>";
}

// One row of the power table. Each level of depth moves the name 16 px to the right, so a member
// two groups down starts at 41 px.
std::string powerRow(const CellContext& ctx, const CNodePtr& n, const std::string& title, int depth,
                     bool root) {
    // The circuit's totals are stored as P, Q and so on, a part's with its label added, as in
    // P_L1.
    auto k = [&](const char* base) { return root ? std::string(base) : base + ("_" + n->label); };
    // A member stands indented under its group, a wrapped name included.
    const std::string open =
        depth > 0 ? "<td style=\"padding-left:" + std::to_string(9 + 16 * depth) + "px\">" : "<td>";
    return "<tr>" + open + title + "</td>" + typeCell(ctx, n) + valueCell(ctx, k("cosphi"), "") +
           signedCell(ctx, k("phi"), "°", nullptr) + valueCell(ctx, k("P"), "W") +
           signedCell(ctx, k("Q"), "VAr", nullptr) + valueCell(ctx, k("S"), "VA") + "</tr>";
}

struct PowerRow {
    CNodePtr node;
    std::string title;
    int depth = 0;
};

// Every part below the root in pre-order, a member indented under its group and named as in
// it. A group that is the root's only member is the whole circuit, so it gets no row of its
// own; an ideal meter takes no power and gets none either.
void collectPowerRows(const CellContext& ctx, const CNodePtr& g, int depth,
                      std::vector<PowerRow>& rows, bool& grouped) {
    for (const auto& c : g->children) {
        if (c->isGroup && c->children.empty())
            continue;
        if (isMeter(c) && !isKnown(ctx.values, "P_" + c->label))
            continue;
        const std::string in =
            depth > 0 ? " <span class=\"crumb\">i " + nodeDisplayName(g) + "</span>" : "";
        rows.push_back({c, nodeTitle(c) + in, depth});
        if (c->isGroup) {
            // Passed down by reference and never reset, so one group at any depth changes the text
            // under the table.
            grouped = true;
            collectPowerRows(ctx, c, depth + 1, rows, grouped);
        }
    }
}

std::string powerTable(const CellContext& ctx) {
    CNodePtr whole = currentCircuit().root;
    if (!whole)
        return "";
    if (whole->children.size() == 1 && whole->children[0]->isGroup)
        whole = whole->children[0];
    std::vector<PowerRow> rows;
    bool grouped = false;
    collectPowerRows(ctx, whole, 0, rows, grouped);
    // The row for the whole circuit does not count here: with no branch power known the table is
    // left out, even if P is known.
    if (std::none_of(rows.begin(), rows.end(),
                     [&](const PowerRow& r) { return isKnown(ctx.values, "P_" + r.node->label); }))
        return "";
    std::string html = "<h3 class=\"sh\">Effekt i hver gren</h3><div "
                       "class=\"tbl\"><table><tr><th>Del</th><th></th><th>cos φ</th><th>φ</"
                       "th><th>P</th><th>Q</th><th>S</th></tr>";
    const CNodePtr& root = currentCircuit().root;
    if (isKnown(ctx.values, "P"))
        html += powerRow(ctx, root, nodeTitle(root), 0, true);
    for (const auto& r : rows)
        html += powerRow(ctx, r.node, r.title, r.depth, false);
    html += "</table></div><p class=\"crumb\">φ og Q står som positive tal. ";
    // The text on adding up depends on whether groups were found. A group of 30 W with parts of 10
    // W and 20 W would give 60 W if all three rows were added.
    html += grouped ? "Rækkerne længst til venstre giver tilsammen hele kredsen: læg deres P "
                      "sammen, og læg de induktive Q sammen og træk de kapacitive fra. En gruppes "
                      "række er på samme måde summen af rækkerne, der står indrykket under den – "
                      "læg derfor aldrig en gruppe sammen med sine egne dele. "
                    : "Delenes P lagt sammen giver hele kredsens P. Det samme gælder Q, men de "
                      "kapacitive Q trækkes fra de induktive. ";
    return html + "S kan ikke lægges sammen, fordi strømmene er faseforskudt.</p>";
}

std::string joinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys)
        out += (out.empty() ? "" : ", ") + varSpan(k);
    return out;
}

// The first few of a long list and how many more, so a circuit of hundreds of branches gets a
// line to read rather than a wall of symbols.
std::string joinSomeKeys(const std::vector<std::string>& keys) {
    constexpr std::size_t shown = 8;
    // Ten keys are written out, while eleven become eight and "3 flere", so the tail stands for at
    // least three.
    if (keys.size() <= shown + 2)
        return joinKeys(keys);
    return joinKeys(std::vector<std::string>(keys.begin(), keys.begin() + shown)) + " og " +
           std::to_string(keys.size() - shown) + " flere";
}

} // namespace

// Writes into the caller's map and leaves a DC circuit alone. The series and parallel fills come
// before the powers, so the currents and voltages they add are there when completeNodePowers runs.
void completeWorksheetValues(ValuesMap& values, const ExplainInfo& info) {
    if (currentCircuit().mode != "ac")
        return;
    // A circuit worked with complex numbers is neither case and gets just the powers.
    if (!info.altMethod)
        completeSeriesRow(values);
    else if (info.topParallel)
        completeTopParallel(values, info.group);
    completeNodePowers(values, info.capacitiveBranches);
}

std::string circuitWorksheet(ValuesMap& values, const std::set<std::string>& givenKeys,
                             const std::vector<std::string>& givenLines,
                             const std::vector<SheetStep>& solvedSteps,
                             const std::vector<std::string>& missing,
                             const std::vector<StepMismatch>& mismatches, bool stopped,
                             const ExplainInfo& info, const std::vector<std::string>& notices,
                             const std::vector<StepMismatch>& roundingDiffs) {
    const bool ac = currentCircuit().mode == "ac";
    completeWorksheetValues(values, info);
    std::string html = std::string("<div class=\"card sheet\" id=\"sheet\"><div "
                                   "class=\"sheet-head\"><div class=\"crumb\">Regneark · ") +
                       (ac ? "Vekselstrøm" : "Jævnstrøm") + " · " + todayText() +
                       "</div><h2>Udregning af kredsløbet</h2></div>";
    for (const auto& n : notices)
        html += n;
    html += pictures(values, givenKeys);
    // An impedance of 0 stops the working for a known reason, which the box says instead;
    // the values it left out follow from it.
    const bool shorted = ac && stopped && hasShortedNode(values);
    if (shorted)
        html += msgBox(zeroImpedanceMessage(currentCircuit().root), true);
    else if (stopped)
        html += msgBox("Udregningen stoppede, fordi tallene ikke giver et reelt svar. Tjek de "
                       "indtastede værdier.",
                       true);
    if (!missing.empty() && !shorted)
        html += msgBox("Disse kunne ikke findes ud fra de givne værdier: " + joinSomeKeys(missing) +
                           ". " + missingInputHint(missing, givenKeys, stopped),
                       false);
    html += "<h3 class=\"sh\">Givet</h3><div class=\"known\">";
    for (const auto& l : givenLines)
        html += l;
    html += "</div>" + stepsHtmlWithRefs(foldLikeSteps(solvedSteps), true);
    // This element stays open to the end of the sheet, so results, checks and graphics all lie in
    // the same spoiler.
    html += "<div class=\"spoiler\"><h3 class=\"sh\">Resultater</h3>";
    const CellContext ctx{values, givenKeys, info.capacitiveBranches};
    html += ac ? totalsGrid(ctx) + acTable(ctx) + powerTable(ctx) : dcResults(ctx);
    // Built before its heading is added, since an empty result is replaced by a sentence saying
    // that no check was possible.
    const std::string control =
        controlSection({ac, values, mismatches, roundingDiffs, info, givenKeys});
    html += "<h3 class=\"sh\">Kontrol</h3>" +
            (control.empty() ? "<p class=\"hint0\">Ingen kontrol mulig med de fundne værdier.</p>"
                             : control);
    const std::string graphics = worksheetGraphics(ac, values, info);
    if (!graphics.empty())
        html += "<h3 class=\"sh\">Grafik</h3>" + graphics;
    return html + "</div></div>";
}

// Scales the height by the same factor as the width: a width of 300 for a drawing of 600 by 400
// gives 200. A size that is zero, negative or not finite gives -1, which pictureBlock takes as no
// picture.
long long worksheetPictureHeight(long long width, double w, double h) {
    if (width <= 0 || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return -1;
    return std::llround(double(width) * h / w);
}

std::string missingInputHint(const std::vector<std::string>& keys,
                             const std::set<std::string>& givenKeys, bool stopped) {
    // Comes first because a stopped working leaves keys missing for another reason than too few
    // givens.
    if (stopped)
        return "De kom ikke med, fordi udregningen stoppede – ret de indtastede tal, så de "
               "giver et reelt svar.";
    // Labels tell a component's own value, which the user can type in, from a derived key such as
    // Z.
    std::set<std::string> labels;
    forEachNode(currentCircuit().root, [&](const CNodePtr& n) {
        if (!n->isGroup)
            labels.insert(n->label);
    });
    std::vector<std::string> sentences;
    const bool sourceGiven = givenKeys.count("U") || givenKeys.count("I");
    if (!sourceGiven && (std::find(keys.begin(), keys.end(), "U") != keys.end() ||
                         std::find(keys.begin(), keys.end(), "I") != keys.end()))
        sentences.push_back("Skriv kildespændingen " + varSpan("U") + " eller den samlede strøm " +
                            varSpan("I") + ", så kommer strømme og spændinger med.");
    std::vector<std::string> values;
    // rfind from position 0 tests for a key that starts with R_, such as a coil's own resistance.
    // With Z, U and L1 missing and no source given, U leads to the first sentence, L1 to the
    // second, and Z to none.
    for (const auto& k : keys)
        if (labels.count(k) || k.rfind("R_", 0) == 0)
            values.push_back(k);
    if (!values.empty())
        sentences.push_back("Skriv værdien for " + joinSomeKeys(values) +
                            " – eller opgiv en anden kendt størrelse, fx " + varSpan("I") + ", " +
                            varSpan("P") + " eller en kendt strøm ved en komponent.");
    if (sentences.empty())
        return "Udfyld flere kendte værdier, hvis du skal bruge dem.";
    return sentences.size() == 1 ? sentences[0] : sentences[0] + " " + sentences[1];
}

} // namespace fl
