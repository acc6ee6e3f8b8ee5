/*
 * Translates between resistor colour rings and resistance in both directions and returns the
 * answer as HTML with a drawing. farveValue reads rings into a value with its tolerance limits,
 * ringTable finds the rings for a value, and e12Nearest shows ringTable's answer for four and five
 * rings plus the closest standard value. Each entry point checks its input first, because the
 * colour tables are then indexed without further tests.
 */
#include "tools/colour_code.h"

#include <cmath>
#include <cstddef>

#include "catalogue/random_values.h"
#include "core/number_format.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "tools/colour_tables.h"
#include "tools/resistor_svg.h"
#include "tools/solver_format.h"

namespace fl {

namespace {

const char* const toleranceProblem =
    "Vælg toleranceringen på listen – fra brun (1 %) til ingen ring (20 %).";

bool toleranceOk(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < toleranceColours().size();
}

// The callers dereference the result untested. They first limit the power to −2 to 9, so the
// multiplier table must have a row for each of those powers.
const BandColour* multiplierRow(int power) {
    for (const BandColour& c : multiplierColours())
        if (c.value == power)
            return &c;
    return nullptr;
}

std::string drawing(const std::vector<std::string>& colours) {
    return figImg(resistorBandsSvg(colours), 240, 80, 240);
}

// The sentence for rings that cannot be read, or "" when they can.
std::string ringProblem(int ringCount, const std::vector<int>& values, int toleranceIndex) {
    // values holds the digit rings and then the multiplier, so four rings mean three values. The
    // tolerance ring comes separately as an index into its table.
    if ((ringCount != 4 && ringCount != 5) ||
        values.size() != static_cast<std::size_t>(ringCount - 1))
        return "En modstand har 4 eller 5 farveringe – vælg farven på hver ring igen.";
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] < 0 || values[i] > 9)
            return "Cifferringene skal have en farve fra sort (0) til hvid (9).";
    if (values.back() < -2 || values.back() > 9)
        return "Multiplikatorringen skal have en farve fra sølv (× 0,01) til hvid (× 10⁹).";
    if (!toleranceOk(toleranceIndex))
        return toleranceProblem;
    return "";
}

} // namespace

std::string farveValue(int ringCount, const std::vector<int>& ringValues, int toleranceIndex) {
    if (const std::string problem = ringProblem(ringCount, ringValues, toleranceIndex);
        !problem.empty())
        return msgBox(problem, true);
    const int power = ringValues.back();
    double digits = 0;
    std::vector<std::string> colours;
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < ringValues.size(); ++i) {
        const BandColour& c = digitColours()[static_cast<std::size_t>(ringValues[i])];
        // Each ring shifts the earlier digits one place: 4 and 7 become 47. With multiplier power
        // 2 the value is 47 · 100 = 4700 Ω, and at 5 % the limits are 4465 Ω and 4935 Ω.
        digits = digits * 10 + ringValues[i];
        colours.push_back(c.hex);
        names.push_back(c.name);
    }
    const double r = digits * std::pow(10.0, power);
    const BandColour& mult = *multiplierRow(power);
    const BandColour& tol = toleranceColours()[static_cast<std::size_t>(toleranceIndex)];
    const double t = tol.value;
    colours.push_back(mult.hex);
    colours.push_back(tol.hex);
    return "<table class=\"fcout\"><tr><td class=\"tile\">" + drawing(colours) +
           "</td><td class=\"tile\"><div class=\"big\">" + ohmText(r) + " ± " + fmtNum(t, 5) +
           " %</div>" + "<div class=\"crumb\">" + join(names, " – ") + " – " + mult.name + " – " +
           tol.name + "</div><div class=\"crumb\">Kan ligge mellem " + ohmText((1 - t / 100) * r) +
           " og " + ohmText((1 + t / 100) * r) + "</div></td></tr></table>";
}

std::string ringTable(double ohms, int digitRings, int toleranceIndex) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(ohms > 0) || !std::isfinite(ohms))
        return msgBox("Skriv en positiv værdi.", true);
    if (!toleranceOk(toleranceIndex))
        return msgBox(toleranceProblem, true);
    const int n = digitRings == 3 ? 3 : 2;
    // The small addition keeps an exact power of ten in its own decade if its logarithm comes out
    // just below the whole number.
    const int k = static_cast<int>(std::floor(std::log10(ohms) + 1e-9));
    // The multiplier power that leaves n digits before the point: 4700 with two digits has k = 3,
    // so w = 2 and a = 47.
    int w = k - n + 1;
    double a = std::round(ohms / std::pow(10.0, w));
    // Rounding can spill into an extra digit. 9960 with two digits gives 99.6, rounded to 100,
    // which becomes 10 with the power raised from 2 to 3.
    if (a >= std::pow(10.0, n)) {
        a = std::round(a / 10);
        ++w;
    }
    // Tested after the carry above, which can change w. 0.05 Ω with two digits would need power
    // −3, for which there is no ring.
    if (w < -2 || w > 9)
        return "<p class=\"hint0\">Kan ikke vises med " + std::to_string(n + 2) + " ringe.</p>";
    std::string digits = std::to_string(static_cast<long long>(a));
    if (digits.size() < static_cast<std::size_t>(n))
        digits.insert(0, static_cast<std::size_t>(n) - digits.size(), '0');
    std::vector<std::string> colours;
    std::vector<std::string> names;
    for (char ch : digits) {
        const BandColour& c = digitColours()[static_cast<std::size_t>(ch - '0')];
        colours.push_back(c.hex);
        names.push_back(c.name);
    }
    const BandColour& mult = *multiplierRow(w);
    const BandColour& tol = toleranceColours()[static_cast<std::size_t>(toleranceIndex)];
    colours.push_back(mult.hex);
    colours.push_back(tol.hex);
    const double shown = std::pow(10.0, w) * a;
    // The relative tolerance hides floating-point noise but not real rounding: 4720 is shown as
    // 4700 with two digits and gets the note, while three digits give 472 · 10 and no note.
    const std::string note = std::fabs(shown - ohms) <= ohms * 1e-9
                                 ? std::string()
                                 : "<div class=\"crumb\">" + ohmText(ohms) +
                                       " kan ikke vises præcist – nærmeste er " + ohmText(shown) +
                                       "</div>";
    return "<table class=\"fcout\"><tr><td class=\"tile\">" + drawing(colours) +
           "</td><td class=\"tile\"><b>" + std::to_string(n + 2) + " ringe:</b> " +
           join(names, " – ") + " – " + mult.name + " – " + tol.name + note + "</td></tr></table>";
}

std::string e12Nearest(double ohms, int toleranceIndex) {
    // Infinity would pass "greater than 0" and has no power of ten.
    if (!(ohms > 0) || !std::isfinite(ohms))
        return msgBox("Skriv en positiv værdi.", true);
    if (!toleranceOk(toleranceIndex))
        return msgBox(toleranceProblem, true);
    const double c = std::pow(10.0, std::floor(std::log10(ohms)));
    // NaN means that no candidate has been met yet; the first one then replaces it.
    double best = NAN;
    for (double e : e12Base()) {
        // Each base number is tried in two neighbouring decades, because the closest value may lie
        // above the current one. With 10 and 82 as base numbers, 95 Ω is 13 from 82 but only 5
        // from 100.
        for (double candidate : {e / 10 * c, e * c}) {
            // Strictly closer only, so of two equal distances the first met stays.
            if (std::isnan(best) || std::fabs(candidate - ohms) < std::fabs(best - ohms))
                best = candidate;
        }
    }
    // One statement each, so the drawings are registered in the order they are shown.
    std::string html = ringTable(ohms, 2, toleranceIndex);
    html += ringTable(ohms, 3, toleranceIndex);
    // Near the smallest doubles the power of ten itself is 0; that is no standard value.
    const std::string nearest =
        best > 0 && std::isfinite(best) ? ohmText(best) : "for lille til at regne med";
    return html + "<p class=\"crumb\">Nærmeste standardværdi i E12-rækken: " + nearest + "</p>";
}

} // namespace fl
