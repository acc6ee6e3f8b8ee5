/*
 * Finds room for labels by measuring candidate boxes against points sampled from what is already
 * drawn. Callers draw and sample their lines, arcs and fixed texts first, then either offer a list
 * of candidates or have the whole canvas searched on a grid. Each placed label adds its own box to
 * the same sample vector, so earlier labels push later ones away and the order of calls shapes the
 * figure. Boxes and samples are in pixels with y growing downwards.
 */
#include "figures/label_placement.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

namespace {

// UTF-8 bytes of the form 10xxxxxx carry on a character already begun, so skipping them counts a
// two-byte degree sign once.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void addSample(std::vector<Pt>& samples, Pt p) {
    // A NaN would survive the clamp in SampleCells::cell and reach an integer cast that is
    // undefined for it.
    if (std::isfinite(p.x) && std::isfinite(p.y))
        samples.push_back(p);
}

using Box = LabelBox;

// Five visible characters give 7.4 * 5 + 4 = 41 px. placeWithLeader repeats this formula, so the
// two must change together.
double labelWidth(const std::string& text) {
    return 7.4 * visibleLength(text) + 4;
}

// The reckoned box, widened to what the text really covers where the estimate falls short
// (capitals, bold letters, a larger font).
Box boxOf(const LabelCandidate& c, const std::string& text, const std::string& classes) {
    const double w = labelWidth(text);
    // Any anchor other than start or end counts as centred. With x = 100 and w = 41, start covers
    // 100 to 141, end 59 to 100, and middle 79.5 to 120.5.
    const double left = c.anchor == "start" ? c.x : c.anchor == "end" ? c.x - w : c.x - w / 2;
    Box b{left, c.y - 9, left + w, c.y + 9};
    const TextBox ink = svgTextBox(c.x, c.y, text, c.anchor, classes);
    b.left = std::min(b.left, ink.left);
    b.right = std::max(b.right, ink.right);
    b.top = std::min(b.top, ink.top);
    b.bottom = std::max(b.bottom, ink.bottom);
    return b;
}

// Smallest distance from any sample to the box (0 inside it), 1e9 without samples.
double clearanceOf(const Box& b, const std::vector<Pt>& samples) {
    double best = 1e9;
    for (const Pt& s : samples) {
        // At most one difference per axis is positive, so max gives the gap on the sample's side,
        // or 0 between the edges. Gaps of 3 and 4 px make a distance of 5.
        const double dx = std::max({b.left - s.x, 0.0, s.x - b.right});
        const double dy = std::max({b.top - s.y, 0.0, s.y - b.bottom});
        best = std::min(best, std::hypot(dx, dy));
    }
    return best;
}

} // namespace

LabelCandidate sideLabelSpot(const Fig& fig, Pt p1, Pt p2, Pt inside, double offset) {
    const Pt a = fig.map(p1), b = fig.map(p2), in = fig.map(inside);
    // chooseLabelSpot skips spots that are not finite, so callers can list this result unchecked.
    if (!allFinite({a.x, a.y, b.x, b.y, in.x, in.y, offset}))
        return {std::nan(""), std::nan(""), ""};
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    double l = std::hypot(b.x - a.x, b.y - a.y);
    // Coinciding points would divide by zero. With l = 1 the normal is zero and the spot is the
    // point itself.
    if (l == 0)
        l = 1;
    // The unit normal of the line, turned below if it points towards inside. A line running right
    // gives (0, 1), which is down; with inside below it, the label goes above.
    Pt n{(a.y - b.y) / l, (b.x - a.x) / l};
    if ((in.x - mid.x) * n.x + (in.y - mid.y) * n.y > 0)
        n = {-n.x, -n.y};
    // True for lines within about 24 degrees of horizontal. Their text is centred above or below;
    // beside steeper lines it is anchored so that it runs away from the line.
    const bool flat = std::abs(n.x) < 0.4;
    if (offset == 0)
        offset = flat ? 15 : 10;
    return {mid.x + offset * n.x, mid.y + offset * n.y,
            flat      ? "middle"
            : n.x > 0 ? "start"
                      : "end"};
}

LabelBox labelBox(const LabelCandidate& at, const std::string& text, const std::string& classes) {
    return boxOf(at, text, classes);
}

// A tag left open hides the rest of the text, and a character entity counts every character of its
// spelling.
int visibleLength(const std::string& text) {
    int n = 0;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag && !isContinuation(c))
            ++n;
    }
    return n;
}

int codePointCount(const std::string& text) {
    return int(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

void boxSamples(std::vector<Pt>& samples, double left, double top, double right, double bottom) {
    // A grid of 7 by 3 points, edges included: a 60 x 18 box gets one every 10 px across and 9 px
    // down.
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 2; ++j)
            addSample(samples, {left + i * (right - left) / 6, top + j * (bottom - top) / 2});
}

// Takes world points, unlike lineSamples. The count is fixed at 41, so a 400 px segment has points
// 10 px apart.
void segmentSamples(const Fig& fig, std::vector<Pt>& samples, Pt a, Pt b) {
    const Pt pa = fig.map(a), pb = fig.map(b);
    for (int i = 0; i <= 40; ++i)
        addSample(samples, {pa.x + (pb.x - pa.x) * i / 40, pa.y + (pb.y - pa.y) * i / 40});
}

void lineSamples(std::vector<Pt>& samples, Pt a, Pt b) {
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(l))
        return;
    // At least one step, so coinciding ends do not give 0 / 0. A length of 10 gives 3 steps and 4
    // points.
    const int n = std::max(1, int(std::ceil(l / 4)));
    for (int i = 0; i <= n; ++i)
        addSample(samples, {a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
}

void textSamples(std::vector<Pt>& samples, double x, double y, const std::string& text,
                 const std::string& anchor, const std::string& classes) {
    const TextBox b = svgTextBox(x, y, text, anchor, classes);
    if (b.right > b.left)
        boxSamples(samples, b.left, b.top, b.right, b.bottom);
}

void arcSamples(std::vector<Pt>& samples, Pt centre, double radius, double from, double to) {
    for (int i = 0; i <= 30; ++i)
        addSample(samples, circlePoint(centre, radius, from + i * (to - from) / 30));
}

int chooseLabelSpot(const std::vector<Pt>& samples, const std::string& text,
                    const std::string& classes, const std::vector<LabelCandidate>& candidates,
                    double clearance, Pt canvas, bool* clear) {
    const LabelCandidate* chosen = nullptr;
    double bestScore = -1e9;
    bool found = false;
    for (const LabelCandidate& c : candidates) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            continue;
        // Keeps a fallback, so a finite candidate always yields an index.
        if (chosen == nullptr)
            chosen = &c;
        const Box b = boxOf(c, text, classes);
        double score = clearanceOf(b, samples);
        // Off the canvas, less a 4 px border.
        if (b.left < 4 || b.right > canvas.x - 4 || b.top < 4 || b.bottom > canvas.y - 4)
            score -= 1000;
        // The first candidate with enough room ends the search even if a later one has more, so
        // callers list them in order of preference.
        if (score >= clearance) {
            chosen = &c;
            found = true;
            break;
        }
        // An earlier candidate gives way only to one more than 2 px better: after a score of 3,
        // 4.5 changes nothing but 5.5 takes over.
        if (score > bestScore + 2) {
            chosen = &c;
            bestScore = score;
        }
    }
    if (clear)
        *clear = found;
    return chosen ? int(chosen - candidates.data()) : -1;
}

int placeLabel(Fig& fig, std::vector<Pt>& samples, const std::string& text,
               const std::string& classes, const std::vector<LabelCandidate>& candidates,
               double clearance, Pt canvas) {
    // Passing no clear flag means the best candidate is written even when it clashes. A caller
    // that wants another way out must ask chooseLabelSpot first.
    const int at = chooseLabelSpot(samples, text, classes, candidates, clearance, canvas, nullptr);
    if (at < 0)
        return -1;
    const LabelCandidate& chosen = candidates[std::size_t(at)];
    fig.text(chosen.x, chosen.y, text, chosen.anchor, classes);
    const Box b = boxOf(chosen, text, classes);
    boxSamples(samples, b.left, b.top, b.right, b.bottom);
    return at;
}

namespace {

// Smallest distance from p to the box, 0 inside.
double boxDistance(Pt p, double left, double top, double right, double bottom) {
    return std::hypot(std::max({left - p.x, 0.0, p.x - right}),
                      std::max({top - p.y, 0.0, p.y - bottom}));
}

// The samples sorted into square cells, so a question about a small area reads only the
// samples near it rather than every sample of the figure.
class SampleCells {
public:
    // Copies the samples, so points added to the vector afterwards are not seen; each search
    // builds its own cells.
    explicit SampleCells(const std::vector<Pt>& samples) {
        for (const Pt& s : samples)
            cells_[key(cell(s.x), cell(s.y))].push_back(s);
    }

    // Calls f for every sample in the cells that meet the rectangle (and maybe a few more).
    template <class F>
    void forEachNear(double left, double top, double right, double bottom, F f) const {
        // Whole cells are handed over, so f has to test the exact distance itself.
        for (long long cy = cell(top); cy <= cell(bottom); ++cy)
            for (long long cx = cell(left); cx <= cell(right); ++cx) {
                const auto it = cells_.find(key(cx, cy));
                if (it != cells_.end())
                    for (const Pt& s : it->second)
                        f(s);
            }
    }

private:
    static constexpr double size = 16;

    static long long cell(double v) {
        // floor keeps negative values apart from positive ones: -1 falls in cell -1, 15 in cell 0.
        // The clamp keeps the cast in range.
        return static_cast<long long>(std::floor(std::clamp(v, -1e9, 1e9) / size));
    }
    static long long key(long long cx, long long cy) { return cx * 1000003 + cy; }

    std::unordered_map<long long, std::vector<Pt>> cells_;
};

} // namespace

ClearSpot clearSpotNear(const std::vector<Pt>& samples, Pt target, double w, double h, Pt canvas) {
    const SampleCells cells(samples);
    ClearSpot spot;
    // Stays the answer, with good false and distance 0, when the canvas is too small for a single
    // grid point.
    spot.at = target;
    double bestA = 1e300, bestC = -1e9;
    for (double y = 14; y <= canvas.y - 14; y += 8)
        for (double x = w / 2 + 8; x <= canvas.x - 8 - w / 2; x += 8) {
            const double left = x - w / 2, right = x + w / 2, top = y - h, bottom = y + h;
            // Only samples within 10 px decide whether the box is clear.
            double c = 1e9;
            // The margin matches the 10 px test below; raising one without the other would miss
            // samples. With none nearby c stays 1e9.
            cells.forEachNear(left - 10, top - 10, right + 10, bottom + 10, [&](Pt s) {
                c = std::min(c, boxDistance(s, left, top, right, bottom));
            });
            const double ad = boxDistance(target, left, top, right, bottom);
            // The leader is checked just for boxes that could win and stand over 18 px off, the
            // distance beyond which placeWithLeader draws one.
            if (c >= 10 && ad < bestA && ad > 18) {
                // The line that would lead to the box must not run through what is drawn,
                // apart from where it starts.
                const Pt end{std::clamp(target.x, left, right), std::clamp(target.y, top, bottom)};
                std::vector<Pt> lead;
                lineSamples(lead, target, end);
                for (const Pt& q : lead) {
                    // The target usually lies on something drawn, whose samples would otherwise
                    // rule out every leader.
                    if (std::hypot(q.x - target.x, q.y - target.y) < 8)
                        continue;
                    cells.forEachNear(q.x - 3, q.y - 3, q.x + 3, q.y + 3, [&](Pt s) {
                        // Setting c to 0 fails the test for a good spot and ranks the box as
                        // touching in the fallback.
                        if (std::abs(s.x - q.x) < 3 && std::abs(s.y - q.y) < 3)
                            c = 0;
                    });
                    if (c == 0)
                        break;
                }
            }
            // The strict comparison leaves ties with the spot met first, the upper one, then the
            // left one.
            if (c >= 10 && ad < bestA) {
                spot.good = true;
                bestA = ad;
                spot.at = {x, y};
                spot.distance = ad;
            }
            // The fallback counts until a good spot turns up; from then on only nearness to the
            // target decides.
            if (!spot.good && c > bestC) {
                bestC = c;
                spot.at = {x, y};
                spot.distance = ad;
            }
        }
    return spot;
}

void placeWithLeader(Fig& fig, std::vector<Pt>& samples, const std::string& text,
                     const std::string& classes, Pt target, Pt canvas) {
    // Measured at the origin because just the width is used.
    const TextBox ink = svgTextBox(0, 0, text, "middle", classes);
    const double w = std::max(7.4 * visibleLength(text) + 4, ink.right - ink.left);
    const ClearSpot spot = clearSpotNear(samples, target, w, 9, canvas);
    const double left = spot.at.x - w / 2, right = spot.at.x + w / 2;
    const double top = spot.at.y - 9, bottom = spot.at.y + 9;
    if (!spot.good || spot.distance > 18) {
        // Clamping gives the box point nearest the target, so the leader stops at the edge instead
        // of running under the text. For target (0, 0) and a box from (20, 30) to (60, 48) it ends
        // at (20, 30).
        const Pt end{std::clamp(target.x, left, right), std::clamp(target.y, top, bottom)};
        fig.add(svgLine("thin", target.x, target.y, end.x, end.y));
        lineSamples(samples, target, end);
    }
    fig.text(spot.at.x, spot.at.y, text, "middle", classes);
    boxSamples(samples, left, top, right, bottom);
}

} // namespace fl
