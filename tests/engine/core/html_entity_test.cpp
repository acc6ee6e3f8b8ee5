#include "core/html_entity.h"

#include <gtest/gtest.h>

namespace {

// Read where the text's "&" stands; the length covers the entity up to its ";".
TEST(HtmlEntity, NamesNumbersAndWhatIsNoEntity) {
    struct Case {
        const char* text;
        std::size_t length;
        char32_t c;
    };
    const Case cases[] = {
        {"&amp;", 5, U'&'},
        {"&lt;b", 4, U'<'},
        {"&gt;", 4, U'>'},
        {"&quot;", 6, U'"'},
        {"&apos;", 6, U'\''},
        {"&nbsp;V", 6, U'\u00a0'},
        {"&#955;", 6, U'λ'},
        {"&#x3bb;", 7, U'λ'},
        {"&#X3BB;", 7, U'λ'},
        // Known by its shape, not by this reader: the caller decides what it stands for.
        {"&hellip;", 8, 0},
        {"&#12ab;", 7, 0},
        {"&#x110000;", 10, 0},
        // No ";" near enough, or none at all: a plain "&".
        {"& R", 0, 0},
        {"&abcdefghijk;", 0, 0},
        {"a", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const fl::HtmlEntity e = fl::htmlEntityAt(c.text, 0);
        EXPECT_EQ(e.length, c.length);
        EXPECT_EQ(e.c, c.c);
    }
    // Read where it stands inside a text, and nothing past the end.
    EXPECT_EQ(fl::htmlEntityAt("U&#8201;=", 1).length, 7u);
    EXPECT_EQ(fl::htmlEntityAt("U", 5).length, 0u);
}

} // namespace
