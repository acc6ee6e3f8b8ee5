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

// Places the text at the first candidate whose box keeps clearance px from every sample
// (pixel points already drawn), else at the best one, and adds the placed box to the
// samples. Nothing is placed without a finite candidate.
void placeLabel(Fig& fig, std::vector<Pt>& samples, const std::string& text,
                const std::string& classes, const std::vector<LabelCandidate>& candidates,
                double clearance);

// UTF-8 code points outside markup (tags and their brackets not counted).
int visibleLength(const std::string& text);
// UTF-8 code points of the whole text, markup included.
int codePointCount(const std::string& text);

// Samples of what has been drawn, in pixels; points that are not finite are left out.
void boxSamples(std::vector<Pt>& samples, double left, double top, double right, double bottom);
void segmentSamples(const Fig& fig, std::vector<Pt>& samples, Pt a, Pt b);
void arcSamples(std::vector<Pt>& samples, Pt centre, double radius, double from, double to);

} // namespace fl
