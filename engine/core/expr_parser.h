#pragma once

// The recursive-descent parser behind fl::parse, for callers that need its steps.

#include "core/expr.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fl {

struct Parser {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    std::string src; // the source text, quoted in messages
    int depth = 0;   // current nesting, bounded by maxParseDepth

    // [ "-" | "+" ] term { ( "+" | "-" ) term }
    NodePtr parseExpr();
    // power { ( "*" | "/" ) power }
    NodePtr parseTerm();
    // primary [ "**" ( "-" power | power ) ]
    NodePtr parsePower();
    // "(" expr ")", a sign and a power, a number, pi, a function call or a name
    NodePtr parsePrimary();

    // The current token, or an empty text at the end.
    const std::string& peek() const;
    // Steps over the wanted token; throws "forventede " + wanted + " i " + src otherwise.
    void expect(const std::string& wanted);
};

} // namespace fl
