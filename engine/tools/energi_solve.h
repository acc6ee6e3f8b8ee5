#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/tool_out.h"

namespace fl {

// One appliance as typed: name, power in W, hours per day, days.
using ApplianceRow = std::array<std::string, 4>;
// The comparison as typed: power before (W), power after (W), hours of use per year,
// investment (kr).
using SavingFields = std::array<std::string, 4>;

// Energy and price of each appliance over its period, the totals and how the price is shared;
// with the comparison filled, the yearly saving and the payback time. title is always
// "Energi og pris"; values stay empty. A row with a cell that cannot be read is left out of
// the totals, named with why before the table, and the total says how many rows it covers. A
// refused appliance cell, and on success a cell that left its row out, is named in fields by
// its column ("P", "h" or "d") and row from 0: "h:2" is the hours of the third row. Every
// field is read with the unit it names ("2,50 kr/kWh", "60 W", "5 h", "365 dage"); a
// comparison begun but not computable says why under the table and names its fields ("P1w", "P2w",
// "tt", "Inv").
ToolOut& energiSolve(ToolOut& out, const std::string& priceText,
                     const std::vector<ApplianceRow>& rows, const SavingFields& saving);

} // namespace fl
