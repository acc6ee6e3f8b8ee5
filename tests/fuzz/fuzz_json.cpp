// The JSON reader on arbitrary bytes: whatever it accepts dumps to text that reads back to a
// value with the same dump, compact and indented.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/json.h"

namespace {

void require(bool ok, const char* what, const std::string& detail) {
    if (!ok) {
        std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fl::JsonValue value;
    if (!fl::parseJson(text, value))
        return 0;

    const std::string first = value.dump();
    fl::JsonValue again;
    require(fl::parseJson(first, again), "the dump of an accepted text is refused", first);
    require(again.dump() == first, "the second dump differs from the first", first);

    fl::JsonValue indented;
    require(fl::parseJson(value.dump(2), indented), "the indented dump is refused", value.dump(2));
    require(indented.dump() == first, "the indented dump reads back differently", first);
    return 0;
}
