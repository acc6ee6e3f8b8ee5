#pragma once

#include <string>
#include <vector>

#include "figures/fig.h"

namespace fl {

// Pair-wire colour keys: "orange", "grøn", "netblå", "brun", or "hvid-" + one of them.

// A white wire with a stripe of its pair's colour: "hvid-" + that colour.
bool isWhiteWire(const std::string& key);
// The colour key of the wire's visible colour (the stripe of a white wire).
std::string stripeColour(const std::string& key);
// "hvid/orange", "blå", "brun", ...
std::string wireColourName(const std::string& key);
// The pair the wire belongs to, by its colour: "1 (blå)", "2 (orange)", "3 (grøn)", "4 (brun)".
// The pairs keep their numbers in both wirings; only the pins they land on differ.
std::string wirePairName(const std::string& key);
// Inline HTML swatch, width / 8 cells (at least 2); a white wire alternates white and stripe.
std::string wireSwatch(const std::string& key, int width);

// The two figures of the network section as complete SVG documents in the current palette.
std::string rj45Figure(); // 680 × 310
std::string poeFigure();  // 680 × 190

// What the plug drawings share: the element texts in drawing order and two colours.
struct PlugDrawing {
    std::vector<std::string> parts;
    std::string outline;
    std::string contact;
};

// One plug seen from the front, centred on x, with its pin keys and three lines of text.
void plugFrontView(PlugDrawing& d, double x, const std::vector<std::string>& pins,
                   const std::string& title, const std::string& subtitle, const std::string& note);
// One wire of a front view from y0 down to y1; a white wire gets a stripe every 12.
void plugWire(PlugDrawing& d, double x, double y0, double y1, const std::string& key);

// Pixel point of plug point (a along the plug, b across it from pin 1, c upwards).
Pt obliquePoint(Pt origin, double a, double b, double c);
// One closed path through pixel points, outlined in the drawing's colour.
std::string obliquePath(const PlugDrawing& d, const std::vector<Pt>& points,
                        const std::string& fill, double strokeWidth);

} // namespace fl
