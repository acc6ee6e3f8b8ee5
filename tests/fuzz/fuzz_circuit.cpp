// Circuit JSON on arbitrary bytes: a document the reader accepts writes back to text that
// reads back to the same circuit, and draws without fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "circuit/circuit_json.h"
#include "circuit/circuit_picture.h"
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
    fl::JsonValue doc;
    if (!fl::parseJson(text, doc))
        return 0;
    fl::Circuit circuit;
    if (!fl::circuitFromJson(doc, circuit))
        return 0;

    const std::string first = fl::circuitToJson(circuit).dump();
    fl::JsonValue again;
    require(fl::parseJson(first, again), "the written circuit is no JSON", first);
    fl::Circuit reread;
    require(fl::circuitFromJson(again, reread), "the written circuit is refused", first);
    require(fl::circuitToJson(reread).dump() == first, "the circuit reads back differently", first);

    fl::setCurrentCircuit(reread);
    const std::string svg = fl::circuitSvg(nullptr, nullptr, nullptr, nullptr, nullptr);
    require(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos,
            "the picture holds a non-finite number", first);
    return 0;
}
