/*
 * Draws sine curves over one period, with axes, ticks, levels and an optional phase bracket, and
 * returns them as figure HTML. Everything drawn also leaves its points in one sample vector. The
 * curve names come last, since placeLabel can avoid just what has been sampled by then. Heights
 * are subtracted from the middle line because y grows downwards.
 */
#include "figures/period_plot.h"

#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/fig.h"
#include "figures/label_placement.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

namespace {

constexpr int x0 = 46;
constexpr int x1 = 430;
constexpr double mid = 128;
// Room kept free around each tick label.
constexpr double tickRoom = 8;

std::string curvePath(const PlotCurve& c) {
    std::string data;
    for (int theta = 0; theta <= 360; theta += 3) {
        const double x = degToX(x0, x1, theta);
        // Amplitude 50 and phase 30 at theta 120 give sin 90° = 1 and y = 128 - 50 = 78, a peak.
        // periodPlot samples the curve with the same formula and step, so a change here belongs
        // there too.
        const double y = mid - c.amplitude * std::sin((theta - c.phase) * std::numbers::pi / 180);
        data += theta == 0 ? "M" : " L";
        data += svgNum(x) + " " + svgNum(y);
    }
    return "<path" + svgStyleAttrs(c.cls) + " d=\"" + data + "\"/>";
}

} // namespace

std::string periodPlot(const std::vector<PlotCurve>& curves, const PlotOpts& opts) {
    // The parts go through a canvas so that the curve names can be placed clear of them.
    Fig canvas;
    // The size is written again in the figureHtml call at the end, and both must agree.
    canvas.width = 460;
    canvas.height = 240;
    std::vector<Pt> drawn;
    // Drawing and sampling in one step keeps a line from being drawn without the names knowing of
    // it.
    const auto line = [&](const char* cls, double ax, double ay, double bx, double by) {
        canvas.add(svgLine(cls, ax, ay, bx, by));
        lineSamples(drawn, {ax, ay}, {bx, by});
    };
    const auto text = [&](double x, double y, const std::string& t, const char* anchor,
                          const std::string& cls) {
        canvas.text(x, y, t, anchor, cls);
        textSamples(drawn, x, y, t, anchor, cls);
    };
    line("axis", x0, mid, 440, mid);
    line("axis", x0, 28, x0, 228);
    for (int deg : {90, 180, 270, 360}) {
        const double x = degToX(x0, x1, deg);
        const std::string tick = std::to_string(deg) + "°";
        text(x, 232, tick, "middle", "mut");
        // A curve name right beside a tick label would read as part of it.
        const TextBox b = svgTextBox(x, 232, tick, "middle", "mut");
        // These points add to the tight box that text has already sampled. With the 3 px clearance
        // asked for below, names stay about 11 px from a tick label.
        boxSamples(drawn, b.left - tickRoom, b.top - tickRoom, b.right + tickRoom,
                   b.bottom + tickRoom);
    }
    for (const PlotLevel& level : opts.levels) {
        if (!std::isfinite(level.level))
            continue;
        const double y = mid - level.level;
        line("dash", x0, y, x1, y);
        text(x1, y - 10, level.label, "end", level.cls);
    }
    // Shared by the drawing and the naming loop, so a curve that is left out gets no name either.
    const auto usable = [](const PlotCurve& c) {
        return std::isfinite(c.amplitude) && std::isfinite(c.phase);
    };
    for (const PlotCurve& c : curves) {
        if (!usable(c))
            continue;
        canvas.add(curvePath(c));
        for (int theta = 0; theta <= 360; theta += 3) {
            const double y =
                mid - c.amplitude * std::sin((theta - c.phase) * std::numbers::pi / 180);
            drawn.push_back({degToX(x0, x1, theta), y});
        }
    }
    const double shift = opts.phaseShift;
    // A NaN shift fails the first comparison and an infinite one the second; shifts of 3 degrees
    // or less get no bracket.
    if (std::abs(shift) > 3 && std::isfinite(shift) && curves.size() >= 2) {
        const double e = degToX(x0, x1, 90);
        // The first upright stands at 90 degrees, where a curve of phase 0 peaks, and the second
        // is offset by the shift: 60 puts it at 150. A negative shift puts it to the left, while
        // the label shows the size without sign.
        const double k = degToX(x0, x1, shift + 90);
        const double a0 = curves[0].amplitude, a1 = curves[1].amplitude;
        if (std::isfinite(a0))
            line("thin", e, mid - a0, e, 26);
        if (std::isfinite(a1))
            line("thin", k, mid - a1, k, 26);
        line("ang", e, 26, k, 26);
        text((e + k) / 2, 14, "φ = " + fmtValUnit(std::abs(shift), "°"), "middle", "angt");
    }
    // Each name beside its curve's first peak where that is clear of the curves, the phase
    // bracket and the other labels, else beside its trough.
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const PlotCurve& c = curves[i];
        if (!usable(c) || c.name.empty())
            continue;
        const double a = c.amplitude;
        std::vector<LabelCandidate> spots;
        for (double peak :
             {c.phase + 90, c.phase + 450, c.phase - 270, c.phase + 270, c.phase - 90}) {
            // Of the peaks and troughs one period apart, those inside the plot remain. Phase -120
            // drops -30 and keeps the peak at 330 and the trough at 150.
            if (peak < 0 || peak > 360)
                continue;
            const double x = degToX(x0, x1, peak);
            // The remainder is 90 for a peak and 270 for a trough. Adding 720 keeps the argument
            // positive, since fmod takes the sign of its first argument: -270 + 720 = 450 leaves
            // 90.
            const double y = mid - (std::fmod(peak - c.phase + 720, 360) < 180 ? a : -a);
            // Taken from y rather than from peak or trough, so a negative amplitude still sends
            // the name outwards.
            const double up = y < mid ? -1 : 1; // away from the middle line
            for (double d : {10.0, 16.0, 24.0}) {
                spots.push_back({x + d, y + up * d, "start"});
                spots.push_back({x - d, y + up * d, "end"});
                // Centred text spans the peak itself, so it stands 6 px further out than the side
                // places.
                spots.push_back({x, y + up * (d + 6), "middle"});
            }
            // Further down either flank, where the phase bracket leaves the peak no room.
            for (double d : {28.0, 40.0}) {
                spots.push_back({x + d, y + up * 8, "start"});
                spots.push_back({x - d, y + up * 8, "end"});
            }
        }
        // The class number follows the index in curves, so skipped curves still use up theirs.
        placeLabel(canvas, drawn, c.name, "t" + std::to_string(i + 1), spots, 3,
                   {double(canvas.width), double(canvas.height)});
    }
    return figureHtml(joinParts(canvas.parts), 460, 240, opts.caption, 540);
}

} // namespace fl
