#pragma once

// What the page-speed programs share: a CPU clock for this thread, a median, and a store of
// about 1 MB besides the page's own values, since every stored keystroke saves the whole
// document.

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include "core/json.h"
#include "core/store.h"

namespace benchpage {

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Points the store at folder and fills it with 1000 entries of 1000 characters.
inline fl::KeyValueStore& megabyteStoreIn(const QTemporaryDir& folder) {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    store.path = (folder.path() + QStringLiteral("/data.json")).toStdString();
    std::vector<std::pair<std::string, fl::JsonValue>> bulk;
    for (int i = 0; i < 1000; ++i)
        bulk.emplace_back("bulk_" + std::to_string(i), fl::JsonValue(std::string(1000, 'x')));
    store.setTogether(bulk);
    return store;
}

} // namespace benchpage
