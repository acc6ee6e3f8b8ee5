#include "figures/period_plot.h"

#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/sheet_images.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

constexpr int x0 = 46;
constexpr int x1 = 430;
constexpr double mid = 128;

std::string curvePath(const PlotCurve& c) {
    std::string data;
    for (int theta = 0; theta <= 360; theta += 3) {
        const double x = degToX(x0, x1, theta);
        const double y = mid - c.amplitude * std::sin((theta - c.phase) * std::numbers::pi / 180);
        data += theta == 0 ? "M" : " L";
        data += svgNum(x) + " " + svgNum(y);
    }
    return "<path" + svgStyleAttrs(c.cls) + " d=\"" + data + "\"/>";
}

} // namespace

std::string periodPlot(const std::vector<PlotCurve>& curves, const PlotOpts& opts) {
    std::string body = svgLine("axis", x0, mid, 440, mid) + svgLine("axis", x0, 28, x0, 228);
    for (int deg : {90, 180, 270, 360})
        body += svgText(degToX(x0, x1, deg), 232, std::to_string(deg) + "°", "middle", "mut");
    for (const PlotLevel& level : opts.levels) {
        if (!std::isfinite(level.level))
            continue;
        const double y = mid - level.level;
        body += svgLine("dash", x0, y, x1, y);
        body += svgText(x1, y - 10, level.label, "end", level.cls);
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const PlotCurve& c = curves[i];
        if (!std::isfinite(c.amplitude) || !std::isfinite(c.phase))
            continue;
        body += curvePath(c);
        if (!c.name.empty())
            body += svgText(degToX(x0, x1, c.phase + 90) + 10, mid - c.amplitude - 10, c.name,
                            "start", "t" + std::to_string(i + 1));
    }
    const double shift = opts.phaseShift;
    if (std::abs(shift) > 3 && std::isfinite(shift) && curves.size() >= 2) {
        const double e = degToX(x0, x1, 90);
        const double k = degToX(x0, x1, shift + 90);
        const double a0 = curves[0].amplitude, a1 = curves[1].amplitude;
        if (std::isfinite(a0))
            body += svgLine("thin", e, mid - a0, e, 26);
        if (std::isfinite(a1))
            body += svgLine("thin", k, mid - a1, k, 26);
        body += svgLine("ang", e, 26, k, 26);
        body +=
            svgText((e + k) / 2, 14, "φ = " + fmtValUnit(std::abs(shift), "°"), "middle", "angt");
    }
    return figureHtml(body, 460, 240, opts.caption, 540);
}

} // namespace fl
