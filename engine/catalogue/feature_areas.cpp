#include "catalogue/feature_areas.h"

#include "core/settings.h"

namespace fl {

namespace {

bool covers(const std::string& listedKey, const std::string& contentKey) {
    if (!listedKey.empty() && listedKey.back() == '|')
        return contentKey.starts_with(listedKey);
    return contentKey == listedKey;
}

} // namespace

const std::vector<FeatureArea>& featureAreas() {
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

bool contentUnlocked(const std::string& contentKey) {
    return lockingFeature(contentKey).empty();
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
