#pragma once

#include <set>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"

// The working circuit as one SVG drawing: the supply on the bottom wire, the node tree laid
// out left to right above it, labels and values under each component. Colours and fonts come
// from the element classes and the current palette.

namespace fl {

// One clickable region of the picture: a component's cell or a group's frame.
struct HitRegion {
    std::string id;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool group = false;
};

// The SVG document of the working circuit, labelled first. With values the picture shows
// solved values, those not under a given key highlighted as found; without, what is typed.
// Regions are appended in walk order when hits is given; width and height go out when given.
// The selection is drawn only with hits, in the editor's picture: sheets, previews and PDFs
// show the circuit as it is. The editor may scale its picture down, so there a group's name is
// set as large as a component's value.
std::string circuitSvg(const ValuesMap* values, const std::set<std::string>* givenKeys,
                       std::vector<HitRegion>* hits, double* width, double* height);

// Sheets draw the circuit at most this wide. A picture that would be taller there than
// maxSheetPictureHeight, or drawn at less than a quarter of its size, cannot be read: a sheet
// shows a line saying so instead (pictures this large are also drawn blurred).
inline constexpr double sheetPictureWidth = 720;
inline constexpr double maxSheetPictureHeight = 2400;
bool pictureReadsOnSheet(double width, double height);
// The line in place of the working circuit's picture.
std::string pictureLeftOutHtml();

// Appends the elements of the node and its subtree with its box at (x, y); needs the boxes
// of a preceding layoutNode.
void drawNode(const CNodePtr& node, double x, double y, std::vector<std::string>& parts,
              const ValuesMap* values, const std::set<std::string>* givenKeys,
              std::vector<HitRegion>* hits);

void appendSvgLine(std::vector<std::string>& parts, double x1, double y1, double x2, double y2,
                   const std::string& classes);
void appendSvgText(std::vector<std::string>& parts, double x, double y, const std::string& text,
                   const std::string& classes, const std::string& anchor);

} // namespace fl
