#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/palette.h"

namespace fl {

struct Node;
using NodePtr = std::shared_ptr<const Node>;

// Figures and typeset formulas that the sheet being built refers to as "f:N" and "m:N".
struct SheetImages {
    std::vector<std::string> figures;
    std::vector<NodePtr> formulas;
    Palette palette; // the one the figures are drawn in
};

// The one process-wide instance; GUI thread only.
SheetImages& sheetImages();
// Empties the registry for a sheet drawn in the current palette.
void resetSheetImages();
// The figures drawn again in the current palette's colours (recolourSvg).
void followPalette(SheetImages& images);

// Register and return the image source ("f:N" / "m:N").
std::string addSheetFigure(const std::string& svg);
std::string addSheetFormula(const NodePtr& formula);

// Wraps an SVG body into a document, registers it and returns the figure paragraph
// (plus a "figcap" paragraph when the caption is not empty); "" for a size that is not positive.
std::string figureHtml(const std::string& body, int width, int height, const std::string& caption,
                       int maxWidth);

// Registers a complete SVG document and returns its figure paragraph shown at most maxWidth
// wide; "" for a size that is not positive and finite.
std::string figImg(const std::string& svg, double width, double height, int maxWidth);
// The same at the width and height the document's root gives.
std::string figImg(const std::string& svg, int maxWidth);

// Registers the figures and formulas of an earlier sheet again, its figures in the current
// palette's colours, and returns its HTML with every image source renumbered to the new
// positions, in one pass.
std::string embedSheet(const std::string& html, const SheetImages& kept);

} // namespace fl
