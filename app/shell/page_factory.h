#pragma once

#include <string>
#include <vector>

#include "widgets/page.h"

namespace app {

class MainWindow;

// A new parentless page for a formula id or a page id (exact bytes), or null for any other
// text. Formula ids are looked up first. Every call makes a new page; the caller adopts it.
Page* makePage(const std::string& id, MainWindow* window);

// The page ids the factory knows, in ascending order.
std::vector<std::string> pageIds();

} // namespace app
