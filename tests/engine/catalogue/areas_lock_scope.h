#pragma once

#include <set>
#include <string>
#include <utility>

#include "core/settings.h"

// Sets the switched-off areas for one test and puts the earlier sets back afterwards. The
// program's own set holds "opgaver" as it does from start-up.
class AreasLockScope {
public:
    explicit AreasLockScope(std::set<std::string> teacher,
                            std::set<std::string> local = {"opgaver"})
        : savedTeacher_(std::exchange(fl::settings().lockedFeatures, std::move(teacher))),
          savedLocal_(std::exchange(fl::settings().lockedFeaturesLocal, std::move(local))) {}
    ~AreasLockScope() {
        fl::settings().lockedFeatures = std::move(savedTeacher_);
        fl::settings().lockedFeaturesLocal = std::move(savedLocal_);
    }
    AreasLockScope(const AreasLockScope&) = delete;
    AreasLockScope& operator=(const AreasLockScope&) = delete;

private:
    std::set<std::string> savedTeacher_;
    std::set<std::string> savedLocal_;
};
