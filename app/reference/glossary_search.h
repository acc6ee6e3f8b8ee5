#pragma once

#include <string>

namespace app {

// The glossary sheet: with a search text (trimmed and case-folded by the caller) every open entry
// whose term, explanation, symbol, topic or section holds it as the search fields read it
// (catalogue/search_query.h), from all topics in rank order, after a count line; without one the
// entries of the topic, or all open entries for an empty topic. Registers the entries' figures in
// the sheet being built.
std::string glossarySearch(const std::string& query, const std::string& topic);

} // namespace app
