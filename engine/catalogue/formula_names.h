#pragma once

// Names the formula catalogue gives its groups and formula-book pages; the exercise makers,
// topic keys and calculators compare against the same texts.
namespace fl {

inline constexpr char groupElLaere[] = "El-lære";
inline constexpr char groupTrefaset[] = "Trefaset";
inline constexpr char groupMatematik[] = "Matematik";

// The formula-book page of formulas that are not in the formula book.
inline constexpr char standardFormulaPage[] = "– standardformel";
// The page of the star-delta sheet.
inline constexpr char starDeltaSheetPage[] = "YΔ-arket";

} // namespace fl
