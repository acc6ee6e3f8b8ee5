#pragma once

// The widget style around Fusion: the message-box signs drawn in the current palette, so a
// dialog in the dark theme shows no white picture from the light one, and a link that has the
// keyboard focus framed in the highlight colour.

class QStyle;

namespace app {

// Takes ownership of base.
QStyle* makeThemedStyle(QStyle* base);

} // namespace app
