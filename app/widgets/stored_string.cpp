/*
 * Reads one key from the shared store; a value of another JSON kind yields def, unconverted.
 */
#include "widgets/stored_string.h"

#include "core/store.h"

namespace app {

std::string storedString(const std::string& key, const std::string& def) {
    const fl::JsonValue value = fl::KeyValueStore::instance().get(key, fl::JsonValue());
    return value.kind == fl::JsonValue::String ? value.str() : def;
}

} // namespace app
