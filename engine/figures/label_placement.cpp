#include "figures/label_placement.h"

#include <algorithm>
#include <cmath>

#include "figures/primitives.h"
#include "figures/svg_style.h"

namespace fl {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void addSample(std::vector<Pt>& samples, Pt p) {
    if (std::isfinite(p.x) && std::isfinite(p.y))
        samples.push_back(p);
}

using Box = LabelBox;

double labelWidth(const std::string& text) {
    return 7.4 * visibleLength(text) + 4;
}

Box boxOfWidth(const LabelCandidate& c, double w) {
    const double left = c.anchor == "start" ? c.x : c.anchor == "end" ? c.x - w : c.x - w / 2;
    return {left, c.y - 9, left + w, c.y + 9};
}

// Smallest distance from any sample to the box (0 inside it), 1e9 without samples.
double clearanceOf(const Box& b, const std::vector<Pt>& samples) {
    double best = 1e9;
    for (const Pt& s : samples) {
        const double dx = std::max({b.left - s.x, 0.0, s.x - b.right});
        const double dy = std::max({b.top - s.y, 0.0, s.y - b.bottom});
        best = std::min(best, std::hypot(dx, dy));
    }
    return best;
}

} // namespace

LabelBox labelBox(const LabelCandidate& at, const std::string& text) {
    return boxOfWidth(at, labelWidth(text));
}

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
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 2; ++j)
            addSample(samples, {left + i * (right - left) / 6, top + j * (bottom - top) / 2});
}

void segmentSamples(const Fig& fig, std::vector<Pt>& samples, Pt a, Pt b) {
    const Pt pa = fig.map(a), pb = fig.map(b);
    for (int i = 0; i <= 40; ++i)
        addSample(samples, {pa.x + (pb.x - pa.x) * i / 40, pa.y + (pb.y - pa.y) * i / 40});
}

void arcSamples(std::vector<Pt>& samples, Pt centre, double radius, double from, double to) {
    for (int i = 0; i <= 30; ++i)
        addSample(samples, circlePoint(centre, radius, from + i * (to - from) / 30));
}

void placeLabel(Fig& fig, std::vector<Pt>& samples, const std::string& text,
                const std::string& classes, const std::vector<LabelCandidate>& candidates,
                double clearance, Pt canvas) {
    const double w = labelWidth(text);
    const LabelCandidate* chosen = nullptr;
    double bestScore = -1e9;
    for (const LabelCandidate& c : candidates) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y))
            continue;
        if (chosen == nullptr)
            chosen = &c;
        const Box b = boxOfWidth(c, w);
        double score = clearanceOf(b, samples);
        // Off the canvas, less a 4 px border.
        if (b.left < 4 || b.right > canvas.x - 4 || b.top < 4 || b.bottom > canvas.y - 4)
            score -= 1000;
        if (score >= clearance) {
            chosen = &c;
            break;
        }
        if (score > bestScore + 2) {
            chosen = &c;
            bestScore = score;
        }
    }
    if (chosen == nullptr)
        return;
    fig.text(chosen->x, chosen->y, text, chosen->anchor, classes);
    const Box b = boxOfWidth(*chosen, w);
    boxSamples(samples, b.left, b.top, b.right, b.bottom);
}

} // namespace fl
