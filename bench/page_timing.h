#pragma once

// What the page-speed programs share: CPU clocks for this thread and the whole program, a median,
// and a store of about 1 MB besides the page's own values, since every stored keystroke saves the
// whole document.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/json.h"
#include "core/store.h"

namespace benchpage {

inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Every thread's CPU: a worker's share of what is timed counts as well.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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

struct Times {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Types a digit and deletes it again, as a student corrects a value, keystrokes times.
inline Times typeAndDelete(QLineEdit* edit, int keystrokes) {
    Times times;
    for (int i = 0; i < keystrokes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        if (i % 2 == 0)
            edit->insert(QStringLiteral("5"));
        else
            edit->backspace();
        QCoreApplication::processEvents();
        times.cpu.push_back(threadCpuMs() - cpuStart);
        times.wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return times;
}

inline void printKeystrokes(const Times& times) {
    std::printf("one keystroke over %zu: median %.2f ms wall (%.2f ms thread CPU), worst %.2f ms "
                "wall\n",
                times.wall.size(), median(times.wall), median(times.cpu),
                *std::max_element(times.wall.begin(), times.wall.end()));
}

} // namespace benchpage
