/*
 * Collects the Danish sentences that state the conditions a formula exercise holds under, by
 * scanning a constant table from top to bottom. A row matches on the formula id and, where it
 * names one, on the unknown asked for, and the sentences of all matching rows are joined.
 * formulaQuestionHtml puts the result in a hint paragraph above the given values and leaves the
 * paragraph out when the result is empty. No state is kept between calls.
 */
#include "learn/formula_conditions.h"

#include <string_view>

namespace fl {

namespace {

// The views point at string literals, which live as long as the program, so the table can be
// constexpr and needs no set-up.
struct ConditionRow {
    std::string_view id;
    std::string_view unknown; // empty: whatever is asked
    // Goes into the question's HTML unescaped, so it must hold no markup characters; it ends with
    // its own full stop because sentences are joined by a blank only.
    std::string_view text;
};

constexpr std::string_view kSymmetric = "Symmetrisk trefaset belastning.";
constexpr std::string_view kBothConnections =
    "Tre ens belastninger sluttes til det samme net, først i stjerne og derefter i trekant.";
constexpr std::string_view kStarPhaseOff =
    "Tre ens modstande er koblet i stjerne uden nul. Én fase er afbrudt.";
constexpr std::string_view kDeltaPhaseOff =
    "Tre ens modstande er koblet i trekant. Én fase (en tilledning) er afbrudt.";
// Unlike kDeltaPhaseOff, the supply is whole here: the two resistors left keep full voltage and
// give 2/3 of the power. With a supply lead off, one keeps full voltage and two share it in
// series, which gives 1/2.
constexpr std::string_view kDeltaPartOff =
    "Tre ens modstande er koblet i trekant. Én af modstandene er afbrudt.";
constexpr std::string_view kOnePhase = "Enfaset belastning.";
constexpr std::string_view kSine = "Spændingen er sinusformet.";
constexpr std::string_view kIdealTransformer = "Transformeren regnes som ideel (uden tab).";
constexpr std::string_view kSeriesCircuit = "Kredsen er en serieforbindelse.";
constexpr std::string_view kRightAngled = "Trekanten er retvinklet.";
constexpr std::string_view kRegular = "Polygonen er regulær (alle sider og vinkler er ens).";
constexpr std::string_view kFirstQuadrant =
    "Vektoren ligger i første kvadrant, og vinklen V regnes fra x-aksen.";

// Formulas that differ from another only by such a condition say it in the question; a
// student who assumes the other case is not marked wrong for it.
constexpr ConditionRow kRows[] = {
    {"tfS", "", kSymmetric},
    {"tfP", "", kSymmetric},
    {"tfQ", "", kSymmetric},
    {"tfUY", "", "Symmetrisk trefaset belastning koblet i stjerne."},
    {"tfID", "", "Symmetrisk trefaset belastning koblet i trekant."},
    {"tfR", "", kSymmetric},
    {"tfPf", "", kSymmetric},
    {"tfSf", "", kSymmetric},
    {"tfQf", "", kSymmetric},
    {"tfPDY", "", kBothConnections},
    {"tfIDY", "", kBothConnections},
    {"tfFY", "", kStarPhaseOff},
    {"tfFD1", "", kDeltaPhaseOff},
    {"tfFD2", "", kDeltaPartOff},
    {"tfHalf", "", kStarPhaseOff},
    {"tf23", "", kDeltaPartOff},
    {"par2", "", "De to modstande er koblet i parallel."},
    {"formod", "", "Formodstanden sidder i serie med voltmeteret."},
    {"shunt", "", "Shunten sidder parallelt med amperemeteret."},
    {"cells", "", "Cellerne er ens og koblet i serie."},
    {"trU", "", kIdealTransformer},
    {"trI", "", kIdealTransformer},
    {"S", "", kOnePhase},
    {"eff", "", kSine},
    {"ZRL", "", "R og L sidder i serie."},
    {"ZRC", "", "R og C sidder i serie."},
    {"ZRLC", "", "R, L og C sidder i serie."},
    {"Zcoil", "", "Spolen sidder i serie med R."},
    {"URL", "", "R og L sidder i serie."},
    {"URC", "", "R og C sidder i serie."},
    {"URLC", "", "R, L og C sidder i serie."},
    {"cosZ", "", kSeriesCircuit},
    {"cosU", "", kSeriesCircuit},
    {"Pac", "", kOnePhase},
    {"Qac", "", kOnePhase},
    {"pRL", "", "R og L sidder i parallel."},
    {"pRC", "", "R og C sidder i parallel."},
    {"pRLC", "", "R, L og C sidder i parallel."},
    {"pcos", "", "Kredsen er en parallelforbindelse."},
    {"motI3", "", "Motoren er trefaset."},
    {"motI1", "", "Motoren er enfaset."},
    {"motYD", "", "Motoren kører i trekant og startes med stjerne-trekant-start."},
    {"acMid", "", kSine},
    {"acForm", "", kSine},
    {"acInst", "", kSine},
    // sin gives the same value at α and 180° − α
    {"acInst", "alpha", "Vinklen α ligger mellem 0° og 90°."},
    {"pyth", "", kRightAngled},
    {"sinV", "", kRightAngled},
    {"cosV", "", kRightAngled},
    {"tanV", "", kRightAngled},
    {"t45", "", "Trekanten har vinklerne 45°, 45° og 90°."},
    {"t30h", "", "Trekanten har vinklerne 30°, 60° og 90°."},
    {"t30l", "", "Trekanten har vinklerne 30°, 60° og 90°."},
    // sin gives the same value at C and 180° − C
    {"triS", "C", "Vinklen C er spids (under 90°)."},
    {"polyV", "", kRegular},
    {"polyA", "", kRegular},
    {"vecX", "", kFirstQuadrant},
    {"vecY", "", kFirstQuadrant},
};

} // namespace

// Asked for alpha, "acInst" gives the sine sentence and then the one about the angle; asked for
// anything else it gives the first alone. "triS" gives a sentence for C and an empty string for
// other unknowns.
std::string formulaConditions(const std::string& formulaId, const std::string& unknown) {
    std::string out;
    // No stop at the first match, since an id can have a general row and one for a single unknown;
    // table order is sentence order.
    for (const ConditionRow& row : kRows) {
        if (row.id != formulaId || (!row.unknown.empty() && row.unknown != unknown))
            continue;
        if (!out.empty())
            out += ' ';
        out += row.text;
    }
    return out;
}

} // namespace fl
