/*
 * Draws the circuit pictures as schematics on canvases of fixed size, with a plotted curve for the
 * effective value. A figure reads its quantities from the values map by symbol, with NaN standing
 * for a missing one, and several first calculate what else the picture can show. It then lays down
 * the wires, adds symbols at fixed coordinates on them and returns the sheet with a caption.
 * Nothing is kept between calls. The highlight function gives the class for each quantity, while
 * "mut" marks names and secondary values.
 */
#include "figures/formula_figures_circuits.h"

#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/fig.h"
#include "figures/period_plot.h"
#include "figures/schematic_symbols.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;

bool present(double x) {
    return std::isfinite(x);
}

Schematic canvas(int width, int height) {
    Schematic s;
    s.width = width;
    s.height = height;
    return s;
}

// A closed loop through the four corners of a rectangle, starting top left.
void loop(Schematic& s, double left, double top, double right, double bottom) {
    s.wire({{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}});
}

// The source of a loop: the mains (230 V, 400 V) as a supply, a lower voltage as a battery.
void supply(Schematic& s, double cx, double cy, double u, const std::string& highlightClass) {
    // A missing U fails the test below and gets the battery symbol. With U = 230 the loop shows an
    // AC source, with U = 24 a battery.
    const std::string label = svgEqLabel("U", u, "V");
    if (present(u) && u >= 100)
        s.acSource(cx, cy, label, highlightClass, "left");
    else
        s.battery(cx, cy, label, highlightClass, "left");
}

} // namespace

std::string circFigure(const Values& values, const HighlightFn& highlight) {
    double u = valueOrNaN(values, "U"), i = valueOrNaN(values, "I"), r = valueOrNaN(values, "R"),
           p = valueOrNaN(values, "P");
    // Three passes reach every value the given ones determine.
    for (int pass = 0; pass < 3; ++pass) {
        if (!present(u)) {
            if (present(i) && present(r))
                u = r * i;
            else if (present(p) && present(i))
                u = p / i;
            else if (present(p) && present(r))
                u = std::sqrt(p * r);
        }
        if (!present(i)) {
            if (present(u) && present(r))
                i = u / r;
            else if (present(p) && present(u))
                i = p / u;
            else if (present(p) && present(r))
                i = std::sqrt(p / r);
        }
        if (!present(r) && present(u) && present(i))
            r = u / i;
        if (!present(p) && present(u) && present(i))
            p = i * u;
    }
    Schematic s = canvas(400, 200);
    loop(s, 130, 50, 270, 160);
    // Must come after the passes above, because a calculated U also decides which source symbol is
    // drawn.
    supply(s, 130, 105, u, highlight("U"));
    // R keeps its place as a bare symbol when unknown, while the P label is left out altogether.
    s.component(270, 105, true, svgEqLabel("R", r, "Ω"), present(p) ? svgEqLabel("P", p, "W") : "",
                highlight("R"), quantityTextClass(highlight, "P"));
    s.currentArrow(160, 50, 240, 50, svgEqLabel("I", i, "A"), highlight("I"));
    return s.svg("Simpel strømkreds");
}

// One layout serves three formulas: the battery with its inner resistance and a load, the same
// with n cells, and the short circuit, which leaves before the load is drawn. A given I, Uy or UI
// takes precedence over a calculated one.
std::string battFigure(const Values& values, const HighlightFn& highlight,
                       const std::string& formulaId) {
    const bool cells = formulaId == "cells";
    const bool shortCircuit = formulaId == "ik";
    const double n = cells ? valueOrNaN(values, "n") : 1;
    const double e = valueOrNaN(values, "E"), ri = valueOrNaN(values, "RI"),
                 ry = valueOrNaN(values, "Ry");
    // Cells in series add both voltage and inner resistance. Six cells of 1.5 V and 0.2 Ω make 9 V
    // and 1.2 Ω; with Ry = 8.8 Ω that gives I = 9 / 10 = 0.9 A, Uy = 7.92 V and UI = 1.08 V, which
    // add up to 9 V again.
    const double eTot = e * n, riTot = ri * n;
    double i = valueOrNaN(values, "I"), uy = valueOrNaN(values, "Uy"),
           ui = valueOrNaN(values, "UI");
    if (!present(i) && present(eTot) && present(riTot) && present(ry))
        i = eTot / (riTot + ry);
    if (!present(uy) && present(i) && present(ry))
        uy = i * ry;
    if (!present(ui) && present(i) && present(riTot))
        ui = riTot * i;

    Schematic s = canvas(480, 230);
    if (cells) {
        // The longer title would run into the internal resistance's label at the top of the
        // frame, so it goes to the bottom of the frame, under the return wire.
        s.dashedBox(40, 23, 200, 185, "");
        s.text(48, 196, "Batteri med " + fmtNum(n, 5) + " celler", "start", "mut");
    } else {
        s.dashedBox(40, 23, 200, 185, "Batteri");
    }
    loop(s, 90, 65, 370, 180);
    std::string source = cells ? "ΣE" : "E";
    if (present(eTot))
        source += " = " + fmtValUnit(eTot, "V");
    s.battery(90, 122, source, highlight("E"), "right");
    // A single battery labels its own RI. With cells the label is the sum over all of them, and is
    // only a symbol if n or RI is missing.
    std::string inner = svgEqLabel("RI", ri, "Ω");
    if (cells) {
        inner = svgSubSup("ΣR<sub>I</sub>");
        if (present(riTot))
            inner += " = " + fmtValUnit(riTot, "Ω");
    }
    s.component(165, 65, false, inner, present(ui) ? svgEqLabel("UI", ui, "V") : "",
                highlight("RI"), quantityTextClass(highlight, "UI"));
    // The dots sit where the loop crosses the right edge of the dashed frame (40 + 200 = 240), so
    // they read as the battery's terminals.
    s.dot(240, 65);
    s.dot(240, 180);
    // The loop's right side is already a plain wire, so leaving out the load is enough to show the
    // short circuit. Ik is taken from the values and not calculated here.
    if (shortCircuit) {
        s.text(380, 122, "Kortslutning", "start", "mut");
        s.currentArrow(262, 65, 348, 65, svgEqLabel("Ik", valueOrNaN(values, "Ik"), "A"),
                       highlight("Ik"));
        return s.svg("Kortslutning: kun den indre modstand begrænser strømmen");
    }
    s.component(370, 122, true, svgEqLabel("Ry", ry, "Ω"),
                present(uy) ? svgEqLabel("Uy", uy, "V") : "", highlight("Ry"),
                quantityTextClass(highlight, "Uy"));
    if (present(i))
        s.currentArrow(262, 65, 348, 65, svgEqLabel("I", i, "A"), highlight("I"));
    return s.svg("Batteriet = en ideel spændingskilde E i serie med den indre modstand "
                 "R<sub>I</sub>");
}

// The voltmeter and its series resistor share the source voltage and carry the same current. With
// U = 100 V, UV = 10 V and RV = 10000 Ω, the resistor takes 90 V and the current is 10 / 10000 =
// 0.001 A.
std::string formodFigure(const Values& values, const HighlightFn& highlight) {
    const double u = valueOrNaN(values, "U"), uv = valueOrNaN(values, "UV"),
                 rv = valueOrNaN(values, "RV"), rf = valueOrNaN(values, "RF");
    Schematic s = canvas(460, 210);
    loop(s, 130, 55, 310, 165);
    s.battery(130, 110, svgEqLabel("U", u, "V"), highlight("U"), "left");
    s.component(220, 55, false, svgEqLabel("RF", rf, "Ω"), svgEqLabel("UF", u - uv, "V"),
                highlight("RF"), "mut");
    s.meter(310, 110, "V",
            {{svgEqLabel("UV", uv, "V"), highlight("UV")},
             {svgEqLabel("RV", rv, "Ω"), highlight("RV")}},
            "right");
    s.text(220, 185, "I = " + fmtValUnit(uv / rv, "A"), "middle", "mut");
    return s.svg("Formodstanden sidder i serie med voltmeteret");
}

// The current splits at the left dot and joins again at the right one, so the shunt carries I -
// IA: with I = 10 A and IA = 0.1 A it is 9.9 A.
std::string shuntFigure(const Values& values, const HighlightFn& highlight) {
    const double i = valueOrNaN(values, "I"), ia = valueOrNaN(values, "IA"),
                 ua = valueOrNaN(values, "UA"), rsh = valueOrNaN(values, "Rsh");
    // 20 px wider than the loop needs, so the load's name right of its box stays on the canvas.
    Schematic s = canvas(500, 225);
    s.wire({{100, 70}, {180, 70}, {330, 70}, {410, 70}, {410, 200}, {100, 200}, {100, 70}});
    // The shunt's branch leaves and rejoins the main wire at x = 180 and 330; the two dots must
    // stay at those points to show a connection.
    s.wire({{180, 70}, {180, 135}, {330, 135}, {330, 70}});
    s.dot(180, 70);
    s.dot(330, 70);
    s.meter(255, 70, "A",
            {{svgEqLabel("IA", ia, "A"), highlight("IA")},
             {svgEqLabel("UA", ua, "V"), highlight("UA")}},
            "above");
    s.component(255, 135, false, svgEqLabel("Rsh", rsh, "Ω"), svgEqLabel("Ish", i - ia, "A"),
                highlight("Rsh"), "mut");
    s.battery(100, 135, "", "", "left");
    s.component(410, 135, true, "Belastning", "", "", "mut");
    s.currentArrow(112, 70, 168, 70, svgEqLabel("I", i, "A"), highlight("I"));
    return s.svg("Shunten sidder parallelt med amperemeteret og tager resten af strømmen");
}

// Here l is the conductor length, out and back together, so the cable label halves it: l = 50 m
// reads as 25 m out and 25 m back.
std::string wireFigure(const Values& values, const HighlightFn& highlight) {
    const double rl = valueOrNaN(values, "RL"), rho = valueOrNaN(values, "rho"),
                 l = valueOrNaN(values, "l"), q = valueOrNaN(values, "q");
    Schematic s = canvas(460, 190);
    s.wire({{120, 60}, {360, 60}});
    s.wire({{120, 130}, {360, 130}});
    s.wire({{120, 60}, {120, 130}});
    s.battery(120, 95, "U", "", "left");
    s.component(360, 95, true, "Belastning", "", "", "mut");
    // The right side is two short stubs and not a whole wire; they end 23 above and below the
    // load's centre at y = 95.
    s.wire({{360, 60}, {360, 72}});
    s.wire({{360, 130}, {360, 118}});
    s.text(240, 44,
           "kabel: " + fmtValUnit(l * 0.5, "m") + " frem + " + fmtValUnit(l * 0.5, "m") +
               " tilbage",
           "middle", "mut");
    s.text(240, 95, svgEqLabel("l", l, "m") + "  ·  " + svgEqLabel("q", q, "mm²"), "middle",
           foundClass(highlight, {"l", "q"}));
    s.text(240, 152, svgEqLabel("RL", rl, "Ω") + "   (" + svgEqLabel("rho", rho, "Ω·mm²/m") + ")",
           "middle", foundClass(highlight, {"RL", "rho"}));
    return s.svg("Strømmen løber gennem begge ledere, derfor er lederlængden l = 2 × kabellængden");
}

// A given dU is used as it stands; otherwise it is RL · I, so 0.5 Ω and 10 A give 5 V. UB is shown
// only if the values hold it and is not worked out from U and dU.
std::string vdFigure(const Values& values, const HighlightFn& highlight) {
    const double u = valueOrNaN(values, "U"), ub = valueOrNaN(values, "UB"),
                 i = valueOrNaN(values, "I"), rl = valueOrNaN(values, "RL"),
                 dUp = valueOrNaN(values, "dUp");
    double dU = valueOrNaN(values, "dU");
    if (!present(dU) && present(i) && present(rl))
        dU = rl * i;
    Schematic s = canvas(480, 205);
    loop(s, 130, 55, 360, 165);
    supply(s, 130, 110, u, highlight("U"));
    std::string drop = present(dU) ? svgEqLabel("dU", dU, "V") : "";
    if (present(dUp))
        drop += "  (" + fmtValUnit(dUp, "%") + ")";
    // The drop in volts and in percent share one label and therefore one class, muted when neither
    // is highlighted.
    std::string dropCls = foundClass(highlight, {"dU", "dUp"});
    if (dropCls.empty())
        dropCls = "mut";
    s.component(250, 55, false, present(rl) ? svgEqLabel("RL", rl, "Ω") : "Ledning", drop,
                highlight("RL"), dropCls);
    s.component(360, 110, true, "Belastning", present(ub) ? svgEqLabel("UB", ub, "V") : "", "",
                quantityTextClass(highlight, "UB"));
    if (present(i))
        s.currentArrow(144, 55, 205, 55, svgEqLabel("I", i, "A"), highlight("I"));
    return s.svg("Spændingsfaldet ΔU sker i ledningen – resten (U<sub>B</sub>) når frem til "
                 "belastningen");
}

// The windings are drawn the same size whatever N1 and N2 are; only the value columns and the
// ratio follow the input.
std::string trafoFormulaFigure(const Values& values, const HighlightFn& highlight) {
    constexpr double y0 = 60;
    Schematic s = canvas(470, 220);
    s.add(coilPath(200, y0, 5, 1) + coilPath(270, y0, 5, 0));
    s.add(svgLine("ln", 228, y0 - 12, 228, y0 + 112));
    s.add(svgLine("ln", 242, y0 - 12, 242, y0 + 112));
    // The leads meet the windings at y0 and y0 + 100, so a change to the coils' height must be
    // carried over to these wires and dots.
    s.wire({{200, y0}, {120, y0}});
    s.wire({{200, y0 + 100}, {120, y0 + 100}});
    s.dot(120, y0);
    s.dot(120, y0 + 100);
    s.wire({{270, y0}, {350, y0}});
    s.wire({{270, y0 + 100}, {350, y0 + 100}});
    s.dot(350, y0);
    s.dot(350, y0 + 100);
    s.text(150, y0 - 26, "Primær", "middle", "mut");
    s.text(320, y0 - 26, "Sekundær", "middle", "mut");
    s.valueColumn(values, highlight, {"U1", "I1", "N1"}, 110, "end");
    s.valueColumn(values, highlight, {"U2", "I2", "N2"}, 360, "start");
    const double ratio = valueOrNaN(values, "u");
    if (present(ratio))
        s.text(235, y0 + 140, svgEqLabel("u", ratio, ""), "middle", highlight("u"));
    return s.svg("Transformer – primærsiden til venstre, sekundærsiden til højre");
}

std::string effFigure(const Values& values, const HighlightFn& highlight) {
    PlotOpts opts;
    // The two level lines and the curve share the amplitude 85, so the upper line touches the peak
    // and the lower lies at 85 / √2 ≈ 60.1. The values change only the labels.
    opts.levels = {{85, svgEqLabel("Umax", valueOrNaN(values, "Umax"), "V"), highlight("Umax")},
                   {85 / std::numbers::sqrt2, svgEqLabel("Ueff", valueOrNaN(values, "Ueff"), "V"),
                    highlight("Ueff")}};
    opts.caption = withDecimalSign("Sinuskurve – effektværdien er 0,707 · maksimalværdien");
    return periodPlot({{85, 0, "w1", "u"}}, opts);
}

} // namespace fl
