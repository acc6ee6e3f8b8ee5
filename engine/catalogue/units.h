#pragma once

#include <map>
#include <string>

// Units of quantity symbols that no formula variable carries.
namespace fl {

// Symbols whose unit the naming rules would get wrong ("s" is a slip, "M" a torque).
const std::map<std::string, std::string>& symbolUnits();

// The unit text of a symbol ("U_R" gives "V"), empty when none is known.
std::string unitForSymbol(const std::string& symbol);

} // namespace fl
