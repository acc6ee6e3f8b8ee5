#pragma once

#include <string>
#include <vector>

namespace fl {

// One installation flash card; question and answer are HTML. A symbol card's question holds
// "__SYM:" + id + "__" (circuit symbol) or "__PLAN:" + id + "__" (floor-plan symbol) where the
// card face puts the figure, so building the list registers no figure.
struct InstCard {
    std::string id;   // "in:" + deck + ":" + key
    std::string deck; // "farve", "plan", "sikring", "maal", "test", "ip" or "sym"
    std::string question;
    std::string answer;
};

// The 106 cards; built on the first call, the same object on every call.
const std::vector<InstCard>& allInstCards();

// Builds a fresh list; only allInstCards calls it.
std::vector<InstCard> instCards();

} // namespace fl
