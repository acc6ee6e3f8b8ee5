#pragma once

#include <map>
#include <string>

#include "figures/figure_inputs.h"

// Plane geometry figures of the formula collection, drawn to scale from the formula's values
// with the found quantity highlighted. Each returns sheet HTML, or "" when the lengths it needs
// are missing or make no proper shape.

namespace fl {

std::string rightTriangleFigure(const std::map<std::string, double>& values,
                                const HighlightFn& highlight);
std::string trigTriangleFigure(const std::map<std::string, double>& values,
                               const HighlightFn& highlight);
std::string triangle45Figure(const std::map<std::string, double>& values,
                             const HighlightFn& highlight);
std::string triangle30Figure(const std::map<std::string, double>& values,
                             const HighlightFn& highlight);
std::string triangleAreaFigure(const std::map<std::string, double>& values,
                               const HighlightFn& highlight);
std::string triangleSasFigure(const std::map<std::string, double>& values,
                              const HighlightFn& highlight);
std::string heronFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
std::string rectangleFigure(const std::map<std::string, double>& values,
                            const HighlightFn& highlight);
std::string squareFigure(const std::map<std::string, double>& values, const HighlightFn& highlight);
std::string parallelogramFigure(const std::map<std::string, double>& values,
                                const HighlightFn& highlight);
std::string trapezoidFigure(const std::map<std::string, double>& values,
                            const HighlightFn& highlight);
std::string rhombusFigure(const std::map<std::string, double>& values,
                          const HighlightFn& highlight);
std::string regularPolygonFigure(const std::map<std::string, double>& values,
                                 const HighlightFn& highlight);

} // namespace fl
