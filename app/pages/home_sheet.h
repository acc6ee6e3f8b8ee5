#pragma once

// What the home page shows, as sheet HTML: the tiles sheet and the hits of its search. Reads
// the store, the teacher's policy and the palette at each call.

#include <string>
#include <vector>

#include <QString>

namespace app {

// Three tiles a row for the open ids among ids (pages or formulas); "" when none is open.
// Large tiles have 44 px icons, small ones 34 px. Icons are registered as sheet figures.
std::string homeTileTable(const std::vector<std::string>& ids, bool large);

// The whole tiles sheet: recently used, fixed groups, small tools, formula topics and the
// teacher's hint.
std::string homeTilesHtml();

// One search hit: a page or formula id, or a "gl:"/"it:" link, and its label HTML.
struct HomeHit {
    std::string id;
    std::string label;
};

// Open pages, then open formulas, then open glossary entries, then the verification tests,
// whose texts contain the query (trimmed, any case), each kind in rank order; at most 18.
std::vector<HomeHit> homeSearch(const QString& query);

// The link a hit opens: "gl:" and "it:" links as they are, any other id behind "go:".
std::string homeHitLink(const HomeHit& hit);

// The hits as a row of link chips, or "Ingen resultater." without any.
std::string homeHitsHtml(const std::vector<HomeHit>& hits);

} // namespace app
