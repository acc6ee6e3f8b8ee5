#pragma once

#include <string>
#include <vector>

namespace fl {

// One part of a share bar.
struct SharePart {
    std::string symbol; // quantity key
    double value = 0;
};

// A bar of 440 px split in proportion to the parts' magnitudes, each labelled
// "symbol = value unit" under it in two rows; parts too many for their labels to stand so get a
// bar each, one under the other, labelled at its left. "" for fewer than two parts, a zero total
// or a value that is not finite.
std::string shareBar(const std::vector<SharePart>& parts, const std::string& unit,
                     const std::string& caption);

} // namespace fl
