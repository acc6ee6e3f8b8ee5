#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "circuit/circuit_model.h"
#include "core/sheet_blocks.h"

// Ammeters and voltmeters in a drawn circuit. Before a solve the meters are checked and taken
// out (ideal) or turned into resistors (with an internal resistance), and a simplified copy of
// the tree stands in the working circuit; afterwards the full tree returns and each meter's
// reading is explained. GUI thread only.

namespace fl {

// One meter of the full tree.
struct MeterReading {
    std::string id;
    std::string label; // "A1", "V1"
    std::string kind;  // "A" or "V"
    CNodePtr parent;   // ideal: the group it sat in, in the copy
    CNodePtr measured; // ideal: the node of the simplified tree whose current or voltage it shows
    bool converted = false; // it has an internal resistance and became a resistor
    std::string reading;    // the typed reading, trimmed; may be empty
    std::string name;       // "amperemeter A1", "voltmeter V1"
    std::string key;        // ideal: the value key it shows
};

// A typed meter reading as a given value.
struct MeterGiven {
    std::string key;
    std::string text;
    std::string source; // HTML naming the meter
};

// The outcome of one meter preparation; held by shared pointer for the length of a solve.
struct MeterInfo {
    CNodePtr root;                    // the full tree, put back by restoreRoot
    std::vector<MeterReading> meters; // walk order
    std::vector<MeterGiven> givens;   // meters with internal resistance first, then ideal ones
    bool restored = false;
    std::string error; // HTML; empty when the meters sit well
};

// id of a dissolved or replaced group → the node that took its place.
using ReplacementMap = std::map<std::string, CNodePtr>;

// Null when the working circuit has no meter (it is then not even relabelled). Otherwise, with
// an empty error, the working circuit's root is the simplified copy and rootReplaced is set;
// with an error the circuit is unchanged apart from labelling.
std::shared_ptr<MeterInfo> prepareMeters();
// Checks one group of the copy and everything below it, takes ideal meters out and turns the
// others into resistors; a misplaced meter overwrites error.
void checkMeterPlacement(const CNodePtr& group, MeterInfo& info, std::string& error);
// The node that stands for node once empty groups are gone and a group inside one of its own
// kind is dissolved; a group (not the root) with one child gives way to that child. A group
// that stands for one of the meter groups is not dissolved, so the meter keeps the quantity
// of its own place.
CNodePtr simplifyTree(const CNodePtr& node, ReplacementMap& replaced,
                      const std::vector<CNodePtr>& meterGroups = {});
CNodePtr followReplacements(const ReplacementMap& replaced, CNodePtr node);
// Puts the full tree back once; null or an already restored record does nothing.
void restoreRoot(const std::shared_ptr<MeterInfo>& info);

// One row per meter the values can explain; writes "I_" / "U_" + label into values.
std::vector<SheetStep> meterExplanation(const MeterInfo& info, ValuesMap& values);

} // namespace fl
