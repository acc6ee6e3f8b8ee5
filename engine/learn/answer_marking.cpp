#include <algorithm>
#include <cmath>

#include "learn/answer_check.h"

namespace fl {

namespace {

// The place value of the last significant digit of v as written without trailing zeros
// (1,259 → 0,001; 230 → 10); 0 for 0 or a value that is no number.
double lastDigitPlace(double v) {
    if (v == 0 || !std::isfinite(v))
        return 0;
    const int top = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    int last = top;
    while (last > top - 15) {
        const double scaled = v / std::pow(10.0, last);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * std::fabs(scaled))
            break;
        --last;
    }
    return std::pow(10.0, last);
}

// The place value of the third significant digit of v.
double thirdDigitPlace(double v) {
    return std::pow(10.0, std::floor(std::log10(std::fabs(v))) - 2);
}

} // namespace

bool agreesToItsDigits(double answer, double facit, double scale, double spread) {
    if (!std::isfinite(answer) || !std::isfinite(facit) || facit == 0 || scale == 0)
        return false;
    // A calculation typed as the answer has digits without end: three count.
    const double place =
        std::max(lastDigitPlace(answer / scale), thirdDigitPlace(facit / scale)) * std::fabs(scale);
    return std::fabs(answer - facit) <= (0.5 + 1e-9) * place + std::fabs(facit) * spread;
}

bool nearerCandidate(double answer, double facit, double candidate, double scale, double spread) {
    if (!std::isfinite(candidate) || candidate == 0 || !std::isfinite(facit) || facit == 0 ||
        scale == 0)
        return false;
    const double third = thirdDigitPlace(facit / scale) * std::fabs(scale);
    // A candidate that rounds to the facit's three digits cannot be told from it.
    if (std::fabs(candidate - facit) <= 0.5 * third + std::fabs(facit) * spread)
        return false;
    if (!(std::fabs(answer - candidate) < std::fabs(answer - facit)))
        return false;
    const double place = lastDigitPlace(answer / scale) * std::fabs(scale);
    const bool threeDigits =
        place > 0 && place <= thirdDigitPlace(answer / scale) * std::fabs(scale) * (1 + 1e-9);
    return !(threeDigits &&
             std::fabs(answer - facit) <= (0.5 + 1e-9) * place + std::fabs(facit) * spread);
}

AnswerCheck markAnswer(const std::string& answerText, const Exercise& exercise) {
    AnswerCheck check =
        checkAnswer(answerText, exercise.answer, exercise.scale, exercise.unit, exercise.basis.key);
    if (!check.right)
        return check;
    const double spread = exercise.basis.roundingSpread;
    if (!agreesToItsDigits(check.value, exercise.answer, exercise.scale, spread)) {
        check.right = false;
        return check;
    }
    for (const HintCandidate& c : hintCandidates(exercise.answer, exercise))
        if (nearerCandidate(check.value, exercise.answer, c.value, exercise.scale, spread)) {
            check.right = false;
            break;
        }
    return check;
}

} // namespace fl
