#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fl {

// A node of the tree of subject topics that the formula finder and the calculators overview
// click through: root, topics, sub-topics.
struct FormulaGroup {
    std::string id; // unique among siblings only; empty for the root
    std::string title;
    std::string blurb;
    std::string icon; // page icon key of the group's tile
    std::vector<std::string> formulaIds;
    std::vector<std::string> pageIds;
    std::vector<FormulaGroup> children;
    std::string lockFeature; // area whose switching-off closes the group and all below it

    FormulaGroup() = default;
    // formulaIds is one text of ids separated by spaces; empty pieces are dropped.
    FormulaGroup(std::string id, std::string title, std::string blurb, std::string icon,
                 std::string_view formulaIds, std::vector<std::string> pageIds,
                 std::vector<FormulaGroup> children);

    // True when anything under the group is open under the teacher's policy.
    bool isOpen() const;
};

const FormulaGroup& formulaGroups();

// The group a path of ids joined by "/" names ("ac/serie"), or null; "" names the root.
const FormulaGroup* findFormulaGroup(const std::string& path);

} // namespace fl
