/*
 * Decides whether a version reported as text is above the program's own. Both texts are split into
 * numbers by the same parser and compared part by part from the left, so 1.0.4 is below 1.0.30
 * although it sorts after it as text.
 */
#include "shell/server/program_version.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace app {
namespace {

std::optional<std::vector<std::uint64_t>> versionParts(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::vector<std::uint64_t> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Nine digits at most keep the value far inside 64 bits. The empty test refuses "1..2" and
        // a dot at the end, where start equals the text's length.
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character that is no digit, so "30b" parses as 30 with end
        // short of the part; the whole text is then refused.
        if (ec != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

} // namespace

bool isNewerVersion(const std::string& reported) {
    const auto theirs = versionParts(reported);
    const auto ours = versionParts(programVersion);
    if (!theirs || !ours)
        return false;
    const std::size_t n = std::max(theirs->size(), ours->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t a = i < theirs->size() ? (*theirs)[i] : 0;
        const std::uint64_t b = i < ours->size() ? (*ours)[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

} // namespace app
