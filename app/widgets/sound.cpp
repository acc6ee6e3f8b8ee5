#include "widgets/sound.h"

#include "core/store.h"

#include <QApplication>

namespace app {

namespace {

int soundCount = 0;

} // namespace

void playSound() {
    // Only a stored false silences it; any other stored type counts as on.
    const fl::JsonValue on = fl::KeyValueStore::instance().get("ov_lyd", true);
    if (on.kind == fl::JsonValue::Bool && !on.boolValue)
        return;
    ++soundCount;
    QApplication::beep();
}

int soundsPlayed() {
    return soundCount;
}

} // namespace app
