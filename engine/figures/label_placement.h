#pragma once

#include <string>
#include <vector>

#include "figures/fig.h"

namespace fl {

// A candidate position for a label: the pixel point and anchor handed to svgText.
struct LabelCandidate {
    double x = 0;
    double y = 0;
    std::string anchor;
};

// The box a label is reckoned to cover, in pixels: 7.4 px a visible character and 18 px high
// around the candidate's y.
struct LabelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
LabelBox labelBox(const LabelCandidate& at, const std::string& text);

// Places the text at the first candidate whose box keeps clearance px from every sample
// (pixel points already drawn), else at the best one, and adds the placed box to the
// samples. A box off the canvas (0 to canvas.x, 0 to canvas.y, less a 4 px border) counts as
// a clash. Nothing is placed without a finite candidate.
void placeLabel(Fig& fig, std::vector<Pt>& samples, const std::string& text,
                const std::string& classes, const std::vector<LabelCandidate>& candidates,
                double clearance, Pt canvas = {600, 600});

// UTF-8 code points outside markup (tags and their brackets not counted).
int visibleLength(const std::string& text);
// UTF-8 code points of the whole text, markup included.
int codePointCount(const std::string& text);

// Samples of what has been drawn, in pixels; points that are not finite are left out.
void boxSamples(std::vector<Pt>& samples, double left, double top, double right, double bottom);
void segmentSamples(const Fig& fig, std::vector<Pt>& samples, Pt a, Pt b);
void arcSamples(std::vector<Pt>& samples, Pt centre, double radius, double from, double to);

} // namespace fl
