#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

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

// The place value, in SI units, of the last digit the student wrote: "1,00" for 1 A is 0,01 A,
// though the value read is just 1. A whole number's trailing zeros count up to its third digit
// and no further, as the answers are asked to three: "230" is to 1, "2000" to 10. 0 where it
// cannot be told (a calculation, a power of ten).
double writtenDigitPlace(const std::string& text, double value) {
    if (value == 0 || !std::isfinite(value))
        return 0;
    // The number after the name the answer may be written with ("U_1 = ").
    const std::size_t equals = text.find('=');
    const std::size_t start =
        text.find_first_of("0123456789", equals == std::string::npos ? 0 : equals + 1);
    if (start == std::string::npos)
        return 0;
    // Around the number only a name and a unit ("U_1 = ", "o/min", "vindinger"): a sign of
    // arithmetic, or a digit after it, makes a calculation or a power of ten ("230/180", "2e3").
    const auto arithmetic = [](std::string_view part) {
        return part.find_first_of("*+^()") != std::string_view::npos ||
               part.find("\u00b7") != std::string_view::npos ||
               part.find("\u00d7") != std::string_view::npos ||
               part.find("\u221a") != std::string_view::npos;
    };
    const std::size_t end = std::min(text.find_first_not_of("0123456789,.", start), text.size());
    const std::string_view after = std::string_view(text).substr(end);
    if (arithmetic(std::string_view(text).substr(0, start)) || arithmetic(after) ||
        after.find_first_of("0123456789") != std::string_view::npos)
        return 0;
    int digits = 0;
    int trailingZeros = 0;
    bool leading = true;
    bool whole = true;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == '.') {
            whole = false;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        leading = leading && c == '0';
        digits += leading ? 0 : 1;
        trailingZeros = c == '0' ? trailingZeros + 1 : 0;
    }
    if (digits == 0)
        return 0;
    if (whole)
        digits = std::max(std::min(digits, 3), digits - trailingZeros);
    return std::pow(10.0, std::floor(std::log10(std::fabs(value))) - (digits - 1));
}

// The place of the answer's last digit: as written where known, else as its value shows it.
double answerPlace(double answer, double scale, double writtenPlace) {
    return writtenPlace > 0 ? writtenPlace : lastDigitPlace(answer / scale) * std::fabs(scale);
}

} // namespace

bool agreesToItsDigits(double answer, double facit, double scale, double spread,
                       double writtenPlace) {
    if (!std::isfinite(answer) || !std::isfinite(facit) || facit == 0 || scale == 0)
        return false;
    // A calculation typed as the answer has digits without end: three count.
    const double place = std::max(answerPlace(answer, scale, writtenPlace),
                                  thirdDigitPlace(facit / scale) * std::fabs(scale));
    return std::fabs(answer - facit) <= (0.5 + 1e-9) * place + std::fabs(facit) * spread;
}

bool nearerCandidate(double answer, double facit, double candidate, double scale, double spread,
                     double writtenPlace) {
    if (!std::isfinite(candidate) || candidate == 0 || !std::isfinite(facit) || facit == 0 ||
        scale == 0)
        return false;
    // Within the rounding of the task's data the two are one value.
    if (std::fabs(candidate - facit) <= std::fabs(facit) * spread)
        return false;
    const double third = thirdDigitPlace(facit / scale) * std::fabs(scale);
    const double place = answerPlace(answer, scale, writtenPlace);
    // Told apart by the digits written, three at least: to 1,28 or 1,278, 1,2778 is not
    // 1,2731; to 230, 230 is 230,19.
    const double told = std::min(place > 0 ? place : third, third);
    if (std::round(candidate / told) == std::round(facit / told))
        return false;
    if (!(std::fabs(answer - candidate) < std::fabs(answer - facit)))
        return false;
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
    const double written = writtenDigitPlace(answerText, check.value);
    if (!agreesToItsDigits(check.value, exercise.answer, exercise.scale, spread, written)) {
        check.right = false;
        return check;
    }
    for (const HintCandidate& c : hintCandidates(exercise.answer, exercise))
        if (nearerCandidate(check.value, exercise.answer, c.value, exercise.scale, spread,
                            written)) {
            check.right = false;
            break;
        }
    return check;
}

} // namespace fl
