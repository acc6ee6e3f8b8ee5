// The store loading a data.json made of arbitrary bytes, in a folder of its own. A refused
// file is moved aside byte for byte and never overwritten, not by the next save nor by the
// next refused file; an accepted one saves and loads back to the same entries.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

#include "core/store.h"

namespace fs = std::filesystem;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// A fresh folder for each input, on a memory file system where there is one: the store
// flushes every save to disk. libFuzzer ends without running exit handlers, so each input
// removes its own folder.
struct TempFolder {
    fs::path path;
    TempFolder() {
        const std::string base =
            fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string pattern = base + "/ampelora-fuzz-store-XXXXXX";
        require(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "cannot write the test file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TempFolder folder;
    const fs::path file = folder.path / "data.json";
    writeAll(file, bytes);

    fl::KeyValueStore store;
    store.path = file.string();
    if (store.load()) {
        require(!store.lastLoadReport().damaged, "an adopted file reported damaged");
        require(store.save(), "an adopted document cannot be saved");
        fl::KeyValueStore reread;
        reread.path = file.string();
        require(reread.load(), "a saved document is refused");
        require(reread.keys() == store.keys(), "the saved document lost or gained entries");
        for (const std::string& key : store.keys())
            require(reread.get(key, {}).dump() == store.get(key, {}).dump(),
                    "an entry changed on the way through the file");
        return 0;
    }

    const fl::StoreLoadReport first = store.lastLoadReport();
    require(first.damaged, "a refused file not reported damaged");
    require(!first.movedTo.empty(), "a refused file not moved aside");
    require(!fs::exists(file), "a refused file left in place");
    require(readAll(first.movedTo) == bytes, "the moved file differs from the refused one");

    // Saving after the refusal writes a new document and leaves the moved copy alone.
    store.set("fuzz", fl::JsonValue(1));
    require(fs::exists(file), "no document saved after a refused file was moved");
    require(readAll(first.movedTo) == bytes, "a save touched the moved file");

    // The same bytes refused again go beside the first copy, not over it.
    writeAll(file, bytes);
    fl::KeyValueStore second;
    second.path = file.string();
    require(!second.load(), "the same bytes accepted the second time");
    const std::string secondPlace = second.lastLoadReport().movedTo;
    require(!secondPlace.empty() && secondPlace != first.movedTo, "moved over the first copy");
    require(readAll(first.movedTo) == bytes, "the first moved copy was overwritten");
    require(readAll(secondPlace) == bytes, "the second moved copy differs");
    return 0;
}
