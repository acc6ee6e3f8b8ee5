#pragma once

namespace app {

class PageHost;
class SheetView;

// Sends the view's clicked links to the window's link router for as long as both live.
void routeLinks(SheetView* view, PageHost* window);

} // namespace app
