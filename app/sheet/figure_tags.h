#pragma once

// The figure tags of sheet HTML, exactly as the engine writes them:
// <img src="f:N" width="W" height="H">. Found by a plain scan, which on a long sheet costs far
// less than a regular expression.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

struct FigureTag {
    std::size_t index = 0; // N: the figure's place in the sheet's images
    std::size_t at = 0;    // where the tag starts in the HTML
    long long width = 0;
    long long height = 0;
};

// A figure tag as the engine writes it.
std::string figureTag(std::size_t index, long long width, long long height);

// The HTML with every figure tag for which `replacement` gives text replaced by that text; the
// tags it gives nothing for and the text around them stay as they are.
std::string
replaceFigureTags(const std::string& html,
                  const std::function<std::optional<std::string>(const FigureTag&)>& replacement);

// The HTML with every figure tag shown at the width `newWidth` gives it (at least 1) and the
// height that keeps its aspect ratio. A tag that keeps its width, any other tag and the text
// around them stay as they are.
std::string resizeFigureTags(const std::string& html,
                             const std::function<long long(const FigureTag&)>& newWidth);

} // namespace app
