#pragma once

#include <string>
#include <vector>

namespace fl {

struct SearchQuery;
struct SearchRank;

// One verification test of a new installation. The texts may hold inline HTML (subscripts)
// and go into sheets as they stand.
struct InstTest {
    std::string id;
    std::string title;
    std::string section; // chapter(s) of the verification rules
    std::string state;   // dead or live during the test
    std::string where;
    std::string why;
    std::string limit;
    std::string judge;
    std::vector<std::string> steps; // the procedure in order, instrument settings included
    std::string tip;
    std::string limitShort; // the limit in one line
};

// The eight tests in ascending chapter order; the same object on every call.
const std::vector<InstTest>& instTests();

// Whether the test's title or the place where it is made holds the query.
bool instTestMatches(const InstTest& test, const SearchQuery& query);
// Where the test stands among the hits (catalogue/search_query.h); its name is its title.
SearchRank instTestRank(const InstTest& test, const SearchQuery& query);

} // namespace fl
