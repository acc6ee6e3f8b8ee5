/*
 * Builds the topic tree once, from included data, and answers which group a path names and whether
 * a group has anything open. The tree never changes after that, so pointers and references into it
 * stay valid until the program ends. Openness is not stored: each call walks down the tree and
 * asks the locks again.
 */
#include "catalogue/formula_groups.h"

#include <utility>

#include "catalogue/drop_limits.h"
#include "catalogue/feature_areas.h"
#include "core/text_util.h"

namespace fl {

FormulaGroup::FormulaGroup(std::string id, std::string title, std::string blurb, std::string icon,
                           std::string_view formulaIdsText, std::vector<std::string> pageIds,
                           std::vector<FormulaGroup> children)
    : id(std::move(id)), title(std::move(title)), blurb(std::move(blurb)), icon(std::move(icon)),
      pageIds(std::move(pageIds)), children(std::move(children)) {
    for (std::string& piece : split(formulaIdsText, ' '))
        if (!piece.empty())
            formulaIds.push_back(std::move(piece));
}

bool FormulaGroup::isOpen() const {
    // The group's own lock outranks open pages below it. The walk only goes downwards, so a
    // sub-topic asked directly does not see a lock on its parent.
    if (!lockFeature.empty() && isFeatureLocked(lockFeature))
        return false;
    for (const std::string& formulaId : formulaIds)
        if (pageUnlocked(formulaId))
            return true;
    for (const std::string& pageId : pageIds)
        if (pageUnlocked(pageId))
            return true;
    for (const FormulaGroup& child : children)
        if (child.isOpen())
            return true;
    // A group with no ids and no children also ends here, as closed.
    return false;
}

const FormulaGroup& formulaGroups() {
    static const FormulaGroup root = [] {
        FormulaGroup tree{
#include "catalogue/formula_groups_data.inc"
        };
        // The only lock on a group; it reaches the sub-topics through their parent.
        for (FormulaGroup& topic : tree.children)
            if (topic.id == "tf")
                topic.lockFeature = "ac_trefase";
        return tree;
    }();
    return root;
}

const FormulaGroup* findFormulaGroup(const std::string& path) {
    const FormulaGroup* group = &formulaGroups();
    if (path.empty())
        return group;
    // Ids are unique among siblings only, so each step searches just the children of the group
    // reached so far: "ac/serie" finds "ac" under the root, then "serie" under "ac".
    for (const std::string& step : split(path, '/')) {
        const FormulaGroup* next = nullptr;
        for (const FormulaGroup& child : group->children) {
            if (child.id == step) {
                next = &child;
                break;
            }
        }
        if (!next)
            return nullptr;
        group = next;
    }
    return group;
}

} // namespace fl
