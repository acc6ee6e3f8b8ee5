#pragma once

// The panel-coloured copy the engine writes under a label hides what was drawn before it where
// the label stands. Qt's SVG renderer draws every text through its glyph outlines, so each copy
// costs as much as its label; one with nothing drawn before it within reach of the label only
// paints the panel's colour over the panel and can be left out.

#include <QByteArray>

namespace app {

// The SVG (as svgForQt gives it) without the halo copies that cover nothing drawn before them.
// Anything it cannot place (a group, a path, a transform) keeps every later halo.
QByteArray withoutIdleHalos(const QByteArray& svg);

} // namespace app
