#pragma once

// A text built anew once, left to right, from another with pieces put in place of spans of it:
// a long sheet is not moved along for every piece, as replacing in place would move it.

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

class TextSplice {
public:
    explicit TextSplice(const std::string& source) : source(source) {}

    // Puts text in place of [at, end); spans come in order, none before the last one's end.
    void put(std::size_t at, std::size_t end, std::string_view text) {
        if (!changed())
            out.reserve(source.size() + source.size() / 4);
        out.append(source, done, at - done);
        out += text;
        done = end;
    }
    // Where the last span put in ends; 0 before any.
    std::size_t end() const { return done; }
    bool changed() const { return done > 0 || !out.empty(); }
    // The source with every piece in its place.
    std::string take() {
        out.append(source, done);
        return std::move(out);
    }

private:
    const std::string& source;
    std::string out;
    std::size_t done = 0;
};

} // namespace app
