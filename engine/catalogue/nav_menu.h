#pragma once

#include <string>
#include <vector>

namespace fl {

// One section of the navigation tree beside the pages.
struct NavSection {
    std::string id; // stored with the tree's expanded state, so it never changes
    std::string title;
    std::vector<std::string> pageIds; // display order
};

// The eight sections in display order; every page id but "hjem" and "laast" stands in one.
const std::vector<NavSection>& navMenu();

} // namespace fl
