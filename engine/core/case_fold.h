#pragma once

#include <string>
#include <string_view>

namespace fl {

// Lower-case form of UTF-8 text for case-insensitive matching: ASCII, Latin-1 (Æ Ø Å É ...),
// Latin Extended-A, Greek and Cyrillic capitals map to their small letters; every other
// character, and bytes that are no valid UTF-8, stay as they are.
std::string foldCase(std::string_view text);

} // namespace fl
