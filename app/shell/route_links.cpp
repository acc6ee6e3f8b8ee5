/*
 * Connects the sheet view's action signal to the main window's openLink slot.
 */
#include "shell/route_links.h"

#include "sheet/sheet_view.h"
#include "shell/main_window.h"

namespace app {

void routeLinks(SheetView* view, MainWindow* window) {
    QObject::connect(view, &SheetView::action, window, &MainWindow::openLink);
}

} // namespace app
