/*
 * Each digit is an independent, even draw of four bits, 96 bits in all.
 */
#include "server/random_id.h"

#include <QRandomGenerator>

namespace app {

std::string randomHexId() {
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 24; ++i)
        id += digits[QRandomGenerator::system()->bounded(16)];
    return id;
}

} // namespace app
