#pragma once

class QApplication;

namespace app {

// From now on every drop-down opens with its entries whole: as high as all of them need where
// the screen has room, otherwise as high as the screen allows, cut back to whole entries, the
// chosen one in the middle. Installing twice changes nothing.
void fitListPopups(QApplication& application);

} // namespace app
