#pragma once

#include <string>
#include <vector>

// The lines a calculator message tells the student to write: each „…“ right after "skriv ".
inline std::vector<std::string> suggestedLines(const std::string& message) {
    const std::string open = "skriv „";
    const std::string close = "“";
    std::vector<std::string> lines;
    for (std::size_t at = message.find(open); at != std::string::npos;
         at = message.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        const std::size_t end = message.find(close, start);
        if (end == std::string::npos)
            break;
        lines.push_back(message.substr(start, end - start));
    }
    return lines;
}
