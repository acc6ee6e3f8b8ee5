#include "core/settings.h"

namespace fl {

Settings& settings() {
    static Settings instance;
    return instance;
}

} // namespace fl
