#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Rich text that comes from outside (the class server) or may be of any length, made fit for a
// small label: only harmless markup, and only as much as the space holds.

namespace fl {

// Untrusted HTML cut down to bold, italic, line breaks, paragraphs, lists and links: b, strong,
// i, em, br, p, ul, ol, li, and a whose href starts with "go:" or "https://". Every other tag
// is dropped with all its attributes (script, style, head and title with their content too);
// text is kept and escaped; open elements are closed at the end. Nothing left can load a file
// or change a font or colour.
std::string safeHtml(std::string_view html);

struct HtmlExcerpt {
    std::string html;
    bool cut = false; // text was left out
};

// The start of well-formed HTML that fits a few lines: at most maxChars characters of text and
// maxLines lines (br, p, li, div and tr begin a new one). A cut ends after a whole word where
// one ends near the limit, followed by "…", and closes every element still open. Reads only as
// far as it keeps, so it costs the same for a line and for megabytes.
HtmlExcerpt htmlExcerpt(std::string_view html, std::size_t maxChars, int maxLines);

// The text of HTML as a reader sees it: entities read, runs of white space as one space, a new
// line for br and each paragraph, list item ("• ") or table row.
std::string htmlPlainText(std::string_view html);

} // namespace fl
