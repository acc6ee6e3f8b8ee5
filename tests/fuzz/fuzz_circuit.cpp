// Circuit JSON on arbitrary bytes, as a sequence in one input: a first document read, a
// second one read after it, then the editor's commands on the second (or the first) as the
// working circuit. Whatever was read before, every circuit read or edited writes back to text
// that reads back to the same circuit, and draws without fault. State left by one read (the
// node-id counter) thus meets the next read and the edits within one input, so a fault that
// needs two steps shows again from the input alone.
//
// Input: document, then optionally byte 0x1E (the JSON text sequence separator) and a second
// document, then optionally 0x1E and the edits, two bytes each: the command and kind, then
// which node (in walk order) is selected.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "circuit/circuit_edit.h"
#include "circuit/circuit_json.h"
#include "circuit/circuit_picture.h"
#include "circuit/circuit_store.h"
#include "core/json.h"

namespace {

constexpr char separator = '\x1e';
// Enough to nest, group and delete; more only slows each input down.
constexpr std::size_t maxEdits = 48;

void require(bool ok, const char* what, const std::string& detail) {
    if (!ok) {
        std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
        std::abort();
    }
}

// Written, read again and written again: the same text.
void requireReadsBack(const fl::Circuit& circuit) {
    const std::string first = fl::circuitToJson(circuit).dump();
    fl::JsonValue again;
    require(fl::parseJson(first, again), "the written circuit is no JSON", first);
    fl::Circuit reread;
    require(fl::circuitFromJson(again, reread), "the written circuit is refused", first);
    require(fl::circuitToJson(reread).dump() == first, "the circuit reads back differently", first);
}

void requireDraws() {
    const std::string svg = fl::circuitSvg(nullptr, nullptr, nullptr, nullptr, nullptr);
    require(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos,
            "the picture holds a non-finite number",
            fl::circuitToJson(fl::currentCircuit()).dump());
}

bool readDocument(const std::string& text, fl::Circuit& out) {
    fl::JsonValue doc;
    if (!fl::parseJson(text, doc) || !fl::circuitFromJson(doc, out))
        return false;
    requireReadsBack(out);
    return true;
}

void edit(const std::string& script) {
    static const char* const commands[] = {"ser", "par", "up", "del"};
    static const char* const kinds[] = {"R", "L", "C", "A", "V"};
    for (std::size_t i = 0; i + 1 < script.size() && i / 2 < maxEdits; i += 2) {
        const auto what = static_cast<unsigned char>(script[i]);
        const auto where = static_cast<unsigned char>(script[i + 1]);
        std::vector<std::string> ids;
        fl::forEachNode(fl::currentCircuit().root,
                        [&ids](const fl::CNodePtr& n) { ids.push_back(n->id); });
        fl::currentCircuit().sel = ids[where % ids.size()];
        fl::applyEdit(commands[what % 4], kinds[(what / 4) % 5]);
        requireReadsBack(fl::currentCircuit());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (parts.size() < 2) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string::npos)
            break;
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));

    fl::Circuit first;
    fl::Circuit second;
    const bool haveFirst = readDocument(parts[0], first);
    const bool haveSecond = parts.size() > 1 && readDocument(parts[1], second);
    if (!haveFirst && !haveSecond)
        return 0;
    fl::setCurrentCircuit(haveSecond ? second : first);
    requireDraws();
    if (parts.size() > 2) {
        edit(parts[2]);
        requireDraws();
    }
    return 0;
}
