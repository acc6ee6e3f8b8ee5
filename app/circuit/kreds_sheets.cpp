/*
 * Both sheet functions return an empty string and read no state.
 */
#include "circuit/kreds_sheets.h"

namespace app {

std::string circuitGuideHtml() {
    return {};
}

std::string circuitTaskHtml() {
    return {};
}

} // namespace app
