#pragma once

// Reading back what a figure drew: its text elements and numbers of its attributes, so that
// tests can pin structure and key coordinates rather than whole documents.

#include <charconv>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace figtest {

inline double number(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// The value of an attribute inside one element's text, "" when absent.
inline std::string attrOf(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto at = element.find(key);
    if (at == std::string::npos)
        return "";
    const auto start = at + key.size();
    return element.substr(start, element.find('"', start) - start);
}

// A text element as drawn (the halo copy underneath left out); y is the requested point,
// before the baseline shift of 0.35 font sizes.
struct SvgTextElement {
    double x = 0;
    double y = 0;
    std::string anchor;
    std::string fill;
    std::string content;
};

inline std::vector<SvgTextElement> textsOf(const std::string& svg) {
    std::vector<SvgTextElement> out;
    for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const auto open = svg.find('>', at);
        const auto close = svg.find("</text>", open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        const std::string attrs = svg.substr(at + 5, open - at - 5);
        if (!attrOf(attrs, "stroke").empty())
            continue;
        out.push_back({number(attrOf(attrs, "x")),
                       number(attrOf(attrs, "y")) - 0.35 * number(attrOf(attrs, "font-size")),
                       attrOf(attrs, "text-anchor"), attrOf(attrs, "fill"),
                       svg.substr(open + 1, close - open - 1)});
    }
    return out;
}

// The first drawn text with exactly this content, or a default element when there is none.
inline SvgTextElement textWith(const std::string& svg, const std::string& content) {
    for (const auto& t : textsOf(svg))
        if (t.content == content)
            return t;
    ADD_FAILURE() << "no text " << content;
    return {};
}

inline bool hasText(const std::string& svg, const std::string& content) {
    for (const auto& t : textsOf(svg))
        if (t.content == content)
            return true;
    return false;
}

} // namespace figtest
