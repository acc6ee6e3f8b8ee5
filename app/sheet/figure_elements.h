#pragma once

// The elements of a figure's SVG as Qt's renderer gets it (svgForQt), in drawing order, each with
// the box it leaves paint in: enough to tell what a part of the figure, or a label's halo, can do
// without. Read for the few elements the engine writes; anything else is left in place.

#include <vector>

#include <QByteArray>
#include <QRectF>

namespace app {

struct FigureElement {
    qsizetype from = 0; // its text, closing tag included
    qsizetype to = 0;
    // Boxes around everything it paints, in the figure's own units (an outlined rectangle's four
    // sides); none for one that paints nothing.
    std::vector<QRectF> ink;
    bool placed = true; // false for what may paint anywhere: a group, a path, a transform
    bool halo = false;  // the panel-coloured copy under a label
};

struct FigureElements {
    QByteArray svg;
    qsizetype bodyFrom = 0; // the root's content
    qsizetype bodyTo = 0;
    std::vector<FigureElement> elements;
    bool placed = false; // every element is placed, and the root hands no paint or text down
};

// The figure's elements; none when its text cannot be read that far.

FigureElements figureElements(const QByteArray& svg);

} // namespace app
