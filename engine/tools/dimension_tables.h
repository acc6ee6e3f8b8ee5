#pragma once

#include <map>
#include <string>
#include <vector>

#include "explain/formula_steps.h"

// Fixed tables of the motor, cable, three-phase and transformer calculators. Each is built on
// first use and read-only afterwards.

namespace fl {

// One form field: the key the typed text is passed under, its label, unit and starting text.
struct FieldDef {
    std::string key;
    std::string label;
    std::string unit;        // may be empty
    std::string defaultText; // may be empty
};

// A titled group of form fields.
struct FieldGroup {
    std::string title;
    std::vector<FieldDef> fields;
};

// The motor nameplate quantities' labels by key (19 rows).
const std::map<std::string, std::string>& motorLabels();

// The 16 standard conductor cross-sections in mm², ascending: 1.5 … 300.
const std::vector<double>& standardCrossSections();

// The three-phase load form in display order (9 rows).
const std::vector<FieldDef>& trefaseFields();

// The relations of an ideal transformer (8 rows; parsed left empty).
const std::vector<FormulaStep>& trafoRelations();

// The transformer form: "Primær", "Fælles", "Sekundær".
const std::vector<FieldGroup>& trafoFields();

} // namespace fl
