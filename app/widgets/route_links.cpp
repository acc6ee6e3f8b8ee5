/*
 * Makes one signal-slot connection per call, so a second call would open each link twice.
 */
#include "widgets/route_links.h"

#include "sheet/sheet_view.h"
#include "widgets/page_host.h"

namespace app {

void routeLinks(SheetView* view, PageHost* window) {
    QObject::connect(view, &SheetView::action, window, &PageHost::openLink);
}

} // namespace app
