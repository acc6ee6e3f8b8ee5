#pragma once

class QApplication;

namespace app {

// Name, style and number locale of the application; call right after it is made.
void configureApplication(QApplication& application);

} // namespace app
