#pragma once

// Checking the safety texts of the installation content: limits worked out here, in the
// test, and the tag structure of the fixed HTML.

#include <charconv>
#include <string>
#include <vector>

namespace reftest {

// x with exactly `decimals` decimals and a decimal comma, independent of the process locale.
inline std::string commaFixed(double x, int decimals) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    std::string s(buf, end.ptr);
    for (auto& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// Every opened element is closed in order; <br> stands alone.
inline bool tagsBalanced(const std::string& html) {
    std::vector<std::string> open;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const size_t end = html.find('>', at);
        if (end == std::string::npos)
            return false;
        std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing)
            tag.erase(0, 1);
        const size_t space = tag.find(' ');
        const std::string name = tag.substr(0, space);
        if (name.empty())
            return false;
        if (name == "br")
            continue;
        if (!closing) {
            open.push_back(name);
        } else {
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
        }
    }
    return open.empty();
}

// Every "&" starts "&nbsp;".
inline bool onlyNbspEntities(const std::string& html) {
    for (size_t at = html.find('&'); at != std::string::npos; at = html.find('&', at + 1))
        if (html.compare(at, 6, "&nbsp;") != 0)
            return false;
    return true;
}

} // namespace reftest
