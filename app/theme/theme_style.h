#pragma once

// The widget style around Fusion: the message-box signs drawn in the current palette, so a
// dialog in the dark theme shows no white picture from the light one, a link that has the
// keyboard focus framed in the highlight colour, and the focus ring with a gap inside round a
// primary button or a chosen tab, laid on whole device pixels at any scaling.

class QStyle;

namespace app {

// Takes ownership of base.
QStyle* makeThemedStyle(QStyle* base);

} // namespace app
