#pragma once

// Where an instrument of each measuring category may be used. The glossary, the flash card and
// the installation page all say it with this sentence, so no page can tell a student another
// category for the same place.

namespace fl {

inline constexpr const char* measuringCategoriesText =
    "CAT II er apparater og stikkontakter, CAT III den faste installation med tavler, "
    "gruppeledninger og fast tilsluttede maskiner, og CAT IV forsyningen ind til installationen: "
    "luftledning eller stikledning, kabelskab, elmåler og hovedsikringer.";

} // namespace fl
