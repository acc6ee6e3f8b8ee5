#include "explain/ac_figures.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "core/quantity.h"
#include "figures/period_plot.h"
#include "figures/triangles.h"

namespace fl {

std::string acFigures(const AcFigureValues& v, const AcFiguresOpts& opts) {
    const double s = v.reactance >= 0 ? 1 : -1;
    const double x = std::fabs(v.reactance);
    if (!(v.resistance > 0) || !(x >= 1e-9) || !std::isfinite(v.activePower))
        return "";
    const double i = v.current;
    std::string html = "<div class=\"figs\">" + opts.leadHtml;
    if (!opts.noVoltageTriangle) {
        // U_R, U_Rt or U_Rtot, as the check steps name the voltage over the ohmic side.
        std::string ohmic = "U_" + opts.resistanceKey;
        ohmic.erase(std::remove(ohmic.begin() + 2, ohmic.end(), '_'), ohmic.end());
        // The reactive side says which way it points.
        const std::string reactiveVoltage = svgSubSup("U<sub>X</sub>") + " = " +
                                            fmtValUnit(i * x, "V") +
                                            (s > 0 ? " (induktiv)" : " (kapacitiv)");
        html += triangleFigure(
            {svgEqLabel(ohmic, i * v.resistance, "V"), i * v.resistance, ""},
            {reactiveVoltage, s * i * x, ""}, {svgEqLabel("U", v.voltage, "V"), v.voltage, ""},
            "Spændingstrekant (" + symHtml(ohmic) + " = I · " + symHtml(opts.resistanceKey) +
                ", U<sub>X</sub> = I · X" +
                (opts.equivalent ? " med kredsens ækvivalente R og X)" : ")"),
            "mut");
    }
    html +=
        resistanceTriangle(v.resistance, v.reactance, v.impedance,
                           opts.resistanceTitle.empty() ? "Modstandstrekant" : opts.resistanceTitle,
                           opts.equivalent, opts.resistanceKey);
    html += triangleFigure({svgEqLabel("P", v.activePower, "W"), v.activePower, "hl"},
                           {reactivePowerLabel(v.reactivePower, s < 0), s * v.reactivePower, "hl"},
                           {svgEqLabel("S", v.apparentPower, "VA"), v.apparentPower, "hl"},
                           "Effekttrekant", "mut");
    html += "</div>";
    // Without a voltage nothing flows: there are no waves to draw.
    if (v.voltage == 0 || v.current == 0)
        return html;
    const double shift = s * v.phaseAngle;
    html += periodPlot({{80, 0, "w1", "u"}, {52, shift, "w2", "i"}},
                       {{},
                        shift,
                        std::string("Spænding u og strøm i over én periode – ") +
                            (s > 0 ? "strømmen kommer efter spændingen (induktiv)"
                                   : "strømmen kommer før spændingen (kapacitiv)") +
                            ". Højderne er ikke i målestok."});
    return html;
}

std::string resistanceTriangle(double r, double x, double z, const std::string& title,
                               bool equivalent, const std::string& resistanceKey) {
    const double size = std::fabs(x);
    // Only a series chain's reactance is X_L − X_C; parallel parts make an equivalent X.
    const std::string side =
        equivalent ? svgEqLabel("X", size, "Ω") + (x >= 0 ? " (induktiv)" : " (kapacitiv)")
                   : svgSubSup(x >= 0 ? "X<sub>L</sub> − X<sub>C</sub>"
                                      : "X<sub>C</sub> − X<sub>L</sub>") +
                         " = " + fmtValUnit(size, "Ω");
    const std::string caption =
        equivalent ? title + " – " + (x >= 0 ? "induktiv" : "kapacitiv") : title;
    return triangleFigure({svgEqLabel(resistanceKey, r, "Ω"), r, ""},
                          {side, x >= 0 ? size : -size, ""}, {svgEqLabel("Z", z, "Ω"), z, "hl"},
                          caption, "mut");
}

} // namespace fl
