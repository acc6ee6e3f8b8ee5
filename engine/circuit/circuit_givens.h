#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "circuit/circuit_model.h"

// Reading the texts typed into a circuit's nodes as given values: the values map and its
// given keys, the rows of the list of givens, equal-component references, the unknowns
// left over, and plausibility warnings with their one-click fixes.

namespace fl {

using SameValuePairs = std::vector<std::pair<std::string, std::string>>;

// What one solve collects while it reads the givens; the solve owns every container.
struct GivenContext {
    ValuesMap& values;
    std::set<std::string>& givenKeys;
    std::vector<std::string>& rows;       // HTML rows of the list of givens
    std::vector<std::string>& unreadable; // descriptions of texts that are no number
    std::map<std::string, CNodePtr>& componentIndex;
    SameValuePairs& sameValuePairs;          // (key, referenced key)
    std::vector<std::string>& badReferences; // HTML
};

// Whether the map holds the key, whatever its value.
bool hasKey(const ValuesMap& values, const std::string& key);
// Whether the map holds a finite value under the key.
bool hasFinite(const ValuesMap& values, const std::string& key);

// Reads one typed text: an empty text changes nothing, a finite number is stored under key
// with its row, anything else puts the description into `unreadable`.
void addGivenRow(GivenContext& ctx, const std::string& key, const std::string& text,
                 const std::string& description);
// Records "=R1" typed in node (ownResistance: in a coil's own-resistance text). A reference to
// no component, another kind, the node itself or one that would close a loop of references
// is a bad reference.
void addSameValueRow(GivenContext& ctx, const std::string& key, const std::string& reference,
                     bool ownResistance, const CNodePtr& node);
// All texts of one node; shape is "dc", "series", "par" or "mixed", topGroup the top
// parallel group or null. The root is skipped.
void readNodeGivens(const CNodePtr& node, bool ac, const std::string& shape,
                    const CNodePtr& topGroup, GivenContext& ctx);

// A meter's internal-resistance text that is neither empty, "?" nor a number: its
// description joins `unreadable` (meter preparation took such a meter for an ideal one).
void readMeterResistance(const CNodePtr& node, std::vector<std::string>& unreadable);

// A typed component value ("v"), a coil's own or a meter's internal resistance ("r") or, in
// direct current, a group's total resistance ("R") that reads as a number its quantity
// cannot have (a value or internal resistance of 0 or below, a negative own resistance): the
// Danish message naming the node; "" for any other text and for fields the node lacks.
std::string typedRangeProblem(const CNodePtr& node, const std::string& field, bool ac);
// typedRangeProblem of each field of every node below root, in walk order.
std::vector<std::string> typedRangeProblems(const CNodePtr& root, bool ac);

// Per-node steps for forEachNode.
void indexComponents(const CNodePtr& node, std::map<std::string, CNodePtr>& index);
// Only ever sets the flags: a coil or capacitor, a group below the root.
void scanCircuitKinds(const CNodePtr& node, bool& reactive, bool& subgroup);
// Components (and in AC coils' own resistances) without a finite value and not the first
// key of a same-value pair.
void collectUnknownKeys(const CNodePtr& node, const ValuesMap& values,
                        const std::set<std::string>& sameValueKeys,
                        std::vector<std::string>& unknowns, bool ac);
// Coils with an empty own-resistance text whose value is no reference.
void collectIdealCoils(const CNodePtr& node, std::vector<CNodePtr>& coils);

// Appends at most one warning for a capacitor of 0.01 F or more or a coil above 20 H.
void checkComponentValue(std::vector<std::string>& warnings, const CNodePtr& node);
// checkComponentValue over the working circuit, in walk order.
std::vector<std::string> circuitInputWarnings();
// A fix chip: its link goes after "fix:" in the href, escaped for the attribute.
std::string fixChip(const std::string& link, const std::string& label);

} // namespace fl
