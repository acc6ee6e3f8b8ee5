#include <string>

#include <gtest/gtest.h>

#include "core/case_fold.h"

namespace {

TEST(SearchFoldCase, LowerCasesLettersOfEveryLatinScriptAndLeavesTheRest) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"ÆØÅ æøå", "æøå æøå"},
        {"Øvelser", "øvelser"},
        {"ÉÈÜÖÄÑÇ", "éèüöäñç"},
        {"ÀÞ", "àþ"},
        {"ŁŚŽĄĘ", "łśžąę"},
        {"ĹĽŃŇŸ", "ĺľńňÿ"},
        {"İ", "i"},
        {"ΩΦ ω", "ωφ ω"},
        {"ПРИВЕТ Ё", "привет ё"},
        // Signs and letters without a case stay.
        {"2 × 3 · µ ß ÷", "2 × 3 · µ ß ÷"},
        {"U – I − R √ φ °", "u – i − r √ φ °"},
        {"Ω·mm²/m", "ω·mm²/m"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::foldCase(c.in), c.want) << c.in;
}

TEST(SearchFoldCase, MalformedBytesPassUnchanged) {
    struct Case {
        std::string in;
        std::string want;
    };
    const Case cases[] = {
        {"A\xC3", "a\xC3"}, // lead byte at the end
        {"\xC3"
         "A",
         "\xC3"
         "a"},                    // lead byte without its continuation
        {"\xC0\x81", "\xC0\x81"}, // overlong form
        {"\xFF\xFE"
         "B",
         "\xFF\xFE"
         "b"},                    // bytes that never occur in UTF-8
        {"\x80\xC5", "\x80\xC5"}, // stray continuation byte
        {std::string("N\0X", 3), std::string("n\0x", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fl::foldCase(c.in), c.want);
}

} // namespace
