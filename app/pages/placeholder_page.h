#pragma once

#include <string>

#include "widgets/page.h"

namespace app {

class PageHost;

// Stands in for a page whose own content is not in the program yet; it names the page and
// says so.
class PlaceholderPage : public Page {
    Q_OBJECT

public:
    PlaceholderPage(PageHost* window, const std::string& id);

    const std::string& pageId() const { return id; }

private:
    std::string id;
};

// The title a page or formula id is shown under: the search entry's, else the formula's, else
// empty; tags removed.
QString plainPageTitle(const std::string& id);

} // namespace app
