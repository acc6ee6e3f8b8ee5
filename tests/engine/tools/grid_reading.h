#pragma once

// Reads the shown numbers of a result grid (kvGrid) back, for comparing with values computed
// another way. The text follows the display settings, so the reader undoes the decimal comma,
// the minus sign and the "·10" exponent with superscript digits.

#include <charconv>
#include <cmath>
#include <string>

#include "core/quantity.h"

namespace gridtest {

inline double readShown(std::string text) {
    std::string plain;
    int exponent = 0;
    const auto times = text.find("·10");
    if (times != std::string::npos) {
        static const char* sup[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
        std::string tail = text.substr(times + std::string("·10").size());
        text.erase(times);
        bool negative = false;
        for (std::size_t i = 0; i < tail.size();) {
            if (tail.compare(i, 3, "⁻") == 0) {
                negative = true;
                i += 3;
                continue;
            }
            bool digit = false;
            for (int d = 0; d < 10; ++d) {
                const std::string s = sup[d];
                if (tail.compare(i, s.size(), s) == 0) {
                    exponent = exponent * 10 + d;
                    i += s.size();
                    digit = true;
                    break;
                }
            }
            if (!digit)
                break;
        }
        if (negative)
            exponent = -exponent;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "−") == 0) {
            plain += '-';
            i += 2;
        } else if (text[i] == ',') {
            plain += '.';
        } else if ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' || text[i] == '-') {
            plain += text[i];
        } else if (text[i] == ' ') {
            break;
        }
    }
    double v = NAN;
    std::from_chars(plain.data(), plain.data() + plain.size(), v);
    return v * std::pow(10.0, exponent);
}

// The shown value of the grid cell labelled key; NaN when there is none.
inline double value(const std::string& html, const std::string& key) {
    const std::string label =
        "<span class=\"k\">" + fl::varSpan(key) + "</span><br><span class=\"val";
    auto at = html.find(label);
    if (at == std::string::npos)
        return NAN;
    at = html.find('>', at + label.size());
    const auto end = html.find("</span>", at);
    return readShown(html.substr(at + 1, end - at - 1));
}

} // namespace gridtest
