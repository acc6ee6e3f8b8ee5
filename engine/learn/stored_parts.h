#pragma once

#include <string>
#include <vector>

// The parts of the stored data that the program reads with a shape of their own, and the
// check at start that puts aside every part it cannot read before anything saves over it.
namespace fl {

struct SetAsidePart {
    std::string what; // for the student: "formelkortene", "de gemte kredsløb"…
    std::string name; // the store name it now lies under, key + "_bad-YYYYMMDD-HHMMSS"
};

// Moves every stored part that cannot be read aside (KeyValueStore::putAside): a known part
// of the wrong shape or any value whose text is no JSON. Parts already set aside are left
// alone, so each is found once. What was moved, in key order.
std::vector<SetAsidePart> setAsideUnreadableParts();

// What of freshly imported data the program cannot use, for the student to be told once, at
// the import: the unreadable parts, set aside as at start (so the next start finds nothing to
// tell), named with where they now lie; then counted, progress for flash cards the program
// does not have and saved circuits it cannot read. Danish phrases; empty when all is usable.
std::vector<std::string> setAsideUnusableParts();

} // namespace fl
