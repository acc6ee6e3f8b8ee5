#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

// Circle figures of the formula collection: one circle to scale, labelled with the formula's
// values, the found quantity highlighted. Each returns sheet HTML, or "" when the radius (or
// the angle of an arc, sector or segment) is missing or not positive.

namespace fl {

std::string circumferenceFigure(const std::map<std::string, double>& values,
                                const HighlightFn& highlight);
std::string circleAreaFigure(const std::map<std::string, double>& values,
                             const HighlightFn& highlight);
// Also the cross-section of a round conductor when the values hold "q" (mm²).
std::string circleDiameterFigure(const std::map<std::string, double>& values,
                                 const HighlightFn& highlight);
std::string arcFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
std::string sectorFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
std::string segmentFigure(const std::map<std::string, double>& values,
                          const HighlightFn& highlight);

} // namespace fl
