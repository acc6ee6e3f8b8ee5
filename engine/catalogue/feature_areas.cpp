/*
 * Answers whether a page, a formula or a piece of content is closed, and by which area. A fixed
 * table says what each area covers, and the settings say which areas are locked. The questions
 * with a yes or no answer ask for the name of the closing area and test whether it is empty. Locks
 * are read on each call, so a changed setting counts from the next question.
 */
#include "catalogue/feature_areas.h"

#include <algorithm>

#include "catalogue/formula_catalogue.h"
#include "core/settings.h"

namespace fl {

namespace {

// A listed "sub:x|" covers "sub:x|Batteri", while a listed "sub:x|Batteri" covers that key alone.
bool covers(const std::string& listedKey, const std::string& contentKey) {
    if (!listedKey.empty() && listedKey.back() == '|')
        return contentKey.starts_with(listedKey);
    return contentKey == listedKey;
}

bool lists(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

const std::vector<FeatureArea>& featureAreas() {
    // Built on the first call and never changed, so pointers from findFeature stay valid.
    static const std::vector<FeatureArea> areas = {
#include "catalogue/feature_areas_data.inc"
    };
    return areas;
}

const FeatureArea* findFeature(const std::string& areaId) {
    for (const FeatureArea& area : featureAreas())
        if (area.id == areaId)
            return &area;
    return nullptr;
}

bool isFeatureLocked(const std::string& areaId) {
    const Settings& s = settings();
    return s.lockedFeatures.contains(areaId) || s.lockedFeaturesLocal.contains(areaId);
}

std::string featureOf(const std::string& pageId) {
    // Formula ids are settled before the table is searched, so an area listing such an id has no
    // say here.
    if (findFormula(pageId))
        return "udregnere";
    for (const FeatureArea& area : featureAreas())
        if (lists(area.pageIds, pageId))
            return area.id;
    return "";
}

std::string formulaCategory(const FormulaEntry& entry) {
    return "sub:" + entry.group + "|" + (entry.category.empty() ? "Andet" : entry.category);
}

std::string lockingFeature(const std::string& contentKey) {
    for (const FeatureArea& area : featureAreas()) {
        if (!isFeatureLocked(area.id))
            continue;
        for (const std::string& listed : area.contentKeys)
            if (covers(listed, contentKey))
                return area.id;
    }
    return "";
}

std::string lockReason(const std::string& id) {
    if (const FormulaEntry* formula = findFormula(id)) {
        // The lock on the calculators is tested before the formula's category, so it is the one
        // named when both apply.
        if (isFeatureLocked("udregnere"))
            return "udregnere";
        return lockingFeature(formulaCategory(*formula));
    }
    // A page listed by several areas is closed by any of them; the earliest one is named.
    for (const FeatureArea& area : featureAreas())
        if (lists(area.pageIds, id) && isFeatureLocked(area.id))
            return area.id;
    return "";
}

bool pageUnlocked(const std::string& id) {
    return lockReason(id).empty();
}

bool contentUnlocked(const std::string& contentKey) {
    return lockingFeature(contentKey).empty();
}

bool formulaUnlocked(const FormulaEntry& entry) {
    // Asks about the category alone, so a formula can be open as content while lockReason closes
    // its calculator.
    return lockingFeature(formulaCategory(entry)).empty();
}

std::string profileLabel(const std::string& profileId) {
    if (profileId == "proeve")
        return "Prøve";
    if (profileId == "hjemme")
        return "Hjemmearbejde";
    if (profileId == "jaevnstrom")
        return "Kun jævnstrøm";
    if (profileId == "egen")
        return "Egen";
    return "";
}

} // namespace fl
