#pragma once

class QApplication;

namespace app {

// From now on Enter and Return press a focused push or tool button, as Space already does
// (outside dialogs Qt gives them to the window instead). Installing twice changes nothing.
void letReturnPressButtons(QApplication& application);

} // namespace app
