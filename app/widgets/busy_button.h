#pragma once

#include <functional>

class QPushButton;

namespace app {

// The busy look of a primary button around an action: disabled, "Regner…", wait cursor and one
// event pass before the action; all of it restored afterwards, also when the action throws.
void runBusy(QPushButton* button, const std::function<void()>& action);

} // namespace app
