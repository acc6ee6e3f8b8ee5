#pragma once

// How wide a figure may be shown where it stands in a sheet: the view's room less the borders
// and padding of the cards and boxes around it. Sized to the view alone, a figure in a card
// ends inside the view while the card's padding right of it holds the sheet wider, and fitting
// the width, which draws smaller only what reaches past the view, never finds it.

#include <string>

namespace app {

// Every figure tag of sheet HTML, its cards and boxes still the engine's divs, scaled down to
// `width` less the insets of the blocks around it, to no less than `least`. The aspect ratio
// stays; a figure is never enlarged.
std::string scaleFiguresToRoom(const std::string& html, int width, int least);

} // namespace app
