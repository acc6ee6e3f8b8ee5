#pragma once

#include <string>

#include "circuit/circuit_model.h"

// Labels of the working circuit's nodes, the value keys made from them and the texts that
// name a node to the user.

namespace fl {

// Groups "A", "B" …, components kind + count ("R1", "L2") in walk order; the root keeps "".
// Does nothing while meter preparation has replaced the root.
void renumberCircuit();

// Headings ("Hele kredsen", "Parallelgruppe A", R1 with its kind name) and the name inside
// running text ("hele kredsen", "seriegruppe B", R1); HTML, the label escaped.
std::string nodeTitle(const CNodePtr& node);
std::string nodeDisplayName(const CNodePtr& node);

// Value keys of a node's quantities; the root by its id "root" gives the whole-circuit keys.
std::string currentKey(const CNodePtr& node);
std::string voltageKey(const CNodePtr& node);
std::string powerKey(const CNodePtr& node);
std::string resistanceKey(const CNodePtr& node);   // direct current
std::string acResistanceKey(const CNodePtr& node); // "" for ideal coils, capacitors, meters
// False for resistors and meters (sign and key untouched); coils and groups count +1,
// capacitors −1.
bool reactanceKey(const CNodePtr& node, int& sign, std::string& key);
std::string impedanceKey(const CNodePtr& node);

bool isMeter(const CNodePtr& node);
// A coil's own resistance: 0 none (ideal, or not a coil), 1 to be found ("?"), 2 given, with
// its number (NaN when unreadable) through value when not null.
int ownResistance(const CNodePtr& node, double* value = nullptr);
bool hasOwnResistance(const CNodePtr& node);

// The label named by "=R1", "= r 12", "=l3" in canonical form ("R1", "R12", "L3"); "" when
// the text is no such reference.
std::string parseSameAsRef(const std::string& text);

double valueOrNaN(const ValuesMap& values, const std::string& key);
double optValueOrNaN(const ValuesMap* values, const std::string& key);
// "?" for NaN or infinity, else the value with an SI prefix where one reads better (fmtPrefixed).
std::string fmtValueOrUnknown(double x, const std::string& unit);
// "V" for "U", "Ω" for "R_…", else the unit of the kind letter the key begins with, or "".
std::string unitOfKey(const std::string& key);

} // namespace fl
