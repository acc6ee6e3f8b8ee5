#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

// Circuit and device figures of the formula collection. Each fills in what its picture needs
// from the values it has and always returns sheet HTML; a missing value shows as its symbol.

namespace fl {

// Source and resistor with U, I, R and P, filled in by Ohm's law and the power law.
std::string circFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
// Battery with internal resistance; the formula "cells" shows n cells in series, "ik" a short
// circuit, any other id ("" too) the plain battery.
std::string battFigure(const std::map<std::string, double>& values, const HighlightFn& highlight,
                       const std::string& formulaId);
// Voltmeter with series resistor.
std::string formodFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
// Ammeter with shunt.
std::string shuntFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
// Two-wire cable to a load.
std::string wireFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
// Voltage drop along a cable.
std::string vdFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
std::string trafoFormulaFigure(const std::map<std::string, double>& values,
                               const HighlightFn& highlight);
// Sine curve with its maximum and effective value; the curve's size is fixed.
std::string effFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);

} // namespace fl
