#pragma once

// Shared set-up of the shell's widget tests: a store of their own in a temporary folder and
// the global display state back at its defaults.

#include <QDir>
#include <QTemporaryDir>

#include "core/settings.h"
#include "core/store.h"
#include "theme/theme.h"

namespace shelltest {

inline void clearStore() {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    for (const std::string& key : store.keys())
        store.remove(key);
}

// Points the one store at folder/data.json and empties it.
inline void useStoreIn(const QTemporaryDir& folder) {
    fl::KeyValueStore::instance().path =
        (folder.path() + QStringLiteral("/data.json")).toStdString();
    clearStore();
}

inline void resetDisplayState() {
    fl::settings() = fl::Settings();
    app::setTextScale(1.0);
    app::setThemeMode(0);
}

inline fl::JsonValue stored(const std::string& key) {
    return fl::KeyValueStore::instance().get(key, fl::JsonValue());
}

} // namespace shelltest
