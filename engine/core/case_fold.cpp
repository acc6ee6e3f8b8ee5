#include "core/case_fold.h"

namespace fl {

namespace {

// Simple lower-case mapping of one code point in the scripts a Danish user types.
char32_t lowerCodePoint(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 0x20; // U+00D7 is the multiplication sign
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130)
            return U'i';
        if (c == 0x178)
            return 0xFF;
        // Capital/small pairs sit at even/odd code points, except in two runs where the
        // capital is odd.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapitals)
            return (c & 1) ? c + 1 : c;
        if (c == 0x138 || c == 0x149 || c == 0x17F)
            return c; // no capital form
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

void appendUtf8Bmp(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string foldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out += static_cast<char>(lowerCodePoint(b0));
            ++i;
            continue;
        }
        // Only two- and three-byte sequences hold letters that change; anything else,
        // malformed bytes included, is copied unchanged.
        const auto cont = [&](std::size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
            const char32_t c =
                ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            appendUtf8Bmp(out, lowerCodePoint(c));
            i += 2;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

} // namespace fl
