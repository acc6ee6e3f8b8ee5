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
// around the candidate's y, widened to the room the text of these classes really takes.
struct LabelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
LabelBox labelBox(const LabelCandidate& at, const std::string& text,
                  const std::string& classes = "");

// Where Fig::sideLabel writes its text: beside the middle of p1-p2 (world points), on the side
// away from inside, offset px out (0: the default). Not finite when a point or offset is not.
LabelCandidate sideLabelSpot(const Fig& fig, Pt p1, Pt p2, Pt inside, double offset);

// The candidate a label takes: the first whose box keeps clearance px from every sample
// (pixel points already drawn), else the best one. A box off the canvas (0 to canvas.x, 0 to
// canvas.y, less a 4 px border) counts as a clash. clear (when given) tells whether the
// candidate is clear. -1 without a finite candidate.
int chooseLabelSpot(const std::vector<Pt>& samples, const std::string& text,
                    const std::string& classes, const std::vector<LabelCandidate>& candidates,
                    double clearance, Pt canvas, bool* clear);

// Places the text at the candidate chooseLabelSpot gives and adds the placed box to the
// samples. The index of the candidate taken, or -1 (nothing placed).
int placeLabel(Fig& fig, std::vector<Pt>& samples, const std::string& text,
               const std::string& classes, const std::vector<LabelCandidate>& candidates,
               double clearance, Pt canvas = {600, 600});

// The centre of a w x 2h box on the canvas, searched on an 8 px grid, that keeps 10 px from
// every sample and is nearest to target (good), else the one that keeps furthest from them.
struct ClearSpot {
    Pt at;
    bool good = false;
    double distance = 0; // from target to the box
};
ClearSpot clearSpotNear(const std::vector<Pt>& samples, Pt target, double w, double h, Pt canvas);

// Places the text, centred, at the clear spot nearest to target, with a thin line from target
// to it when it stands more than 18 px off; adds what it draws to the samples.
void placeWithLeader(Fig& fig, std::vector<Pt>& samples, const std::string& text,
                     const std::string& classes, Pt target, Pt canvas);

// UTF-8 code points outside markup (tags and their brackets not counted).
int visibleLength(const std::string& text);
// UTF-8 code points of the whole text, markup included.
int codePointCount(const std::string& text);

// Samples of what has been drawn, in pixels; points that are not finite are left out.
void boxSamples(std::vector<Pt>& samples, double left, double top, double right, double bottom);
void segmentSamples(const Fig& fig, std::vector<Pt>& samples, Pt a, Pt b);
// Pixel points along a-b, at most 4 px apart, so no label box slips between two of them.
void lineSamples(std::vector<Pt>& samples, Pt a, Pt b);
// The box of a text as svgText(x, y, text, anchor, classes) draws it.
void textSamples(std::vector<Pt>& samples, double x, double y, const std::string& text,
                 const std::string& anchor, const std::string& classes);
void arcSamples(std::vector<Pt>& samples, Pt centre, double radius, double from, double to);

} // namespace fl
