#pragma once

// Reading inline colour swatches back: the cell colours in order.

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace reftest {

// The colours of the swatch's cells; a failure when anything else stands between them.
inline std::vector<std::string> swatchCells(const std::string& html) {
    static const std::string open = "<span style=\"background-color:";
    static const std::string close = "\">&nbsp;</span>";
    std::vector<std::string> out;
    size_t at = 0;
    while (at < html.size()) {
        const size_t end = html.find(close, at);
        if (html.compare(at, open.size(), open) != 0 || end == std::string::npos) {
            ADD_FAILURE() << "not a swatch cell at " << at << ": " << html;
            break;
        }
        out.push_back(html.substr(at + open.size(), end - at - open.size()));
        at = end + close.size();
    }
    return out;
}

} // namespace reftest
