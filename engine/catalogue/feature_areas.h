#pragma once

#include <string>
#include <vector>

namespace fl {

struct FormulaEntry;

// A part of the program a teacher can switch off: the pages it closes and, by content key,
// the pieces of content it closes elsewhere.
struct FeatureArea {
    std::string id; // the value the locked sets of the settings record hold
    std::string title;
    std::string description;
    std::vector<std::string> pageIds;
    // "sub:", "circ:", "tekst:", "gl:" or "gle:" keys; one ending in "|" covers every key
    // that begins with it, any other only the equal key.
    std::vector<std::string> contentKeys;
};

// The 25 areas in table order; every search below takes the first match in this order.
const std::vector<FeatureArea>& featureAreas();
const FeatureArea* findFeature(const std::string& areaId);

// True when the area id is in the teacher's or the program's own locked set.
bool isFeatureLocked(const std::string& areaId);

// The area a page belongs to whatever is switched off: "udregnere" for a formula id, else the
// first area listing the page, else "".
std::string featureOf(const std::string& pageId);

// "sub:" + group + "|" + category ("Andet" for an empty category).
std::string formulaCategory(const FormulaEntry& entry);

// The first switched-off area covering the content key, or "".
std::string lockingFeature(const std::string& contentKey);

// The first switched-off area closing a formula or page id, or "" when it is open.
std::string lockReason(const std::string& id);

bool pageUnlocked(const std::string& id);
bool contentUnlocked(const std::string& contentKey);
// Formulas as content (exercises, decks, lists); ignores whether the calculators are off.
bool formulaUnlocked(const FormulaEntry& entry);

// The Danish label of a policy profile id, or "" for an unknown id.
std::string profileLabel(const std::string& profileId);

} // namespace fl
