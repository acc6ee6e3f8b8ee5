/*
 * Formats a result for the answer field and a given value for its chip, both as plain text.
 */
#include "widgets/calc/calc_answer.h"

#include <cmath>

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/settings.h"
#include "core/text_util.h"

namespace app {

std::string calcAnswerText(double v, double answerScale) {
    // The limit applies to the size, whatever the sign: 0.005 becomes 5000µ, but 0.02 is written
    // without the prefix.
    if (answerScale == 1e-6 && std::fabs(v) < 0.01)
        return fl::fmtPrecise(v * 1e6) + "µ";
    std::string text = fl::fmtSig(v, 6);
    if (fl::settings().decimalComma)
        if (auto dot = text.find('.'); dot != std::string::npos)
            text[dot] = ',';
    return text;
}

std::string givenChipText(const CalcGiven& given) {
    const std::string name =
        fl::replaceAll(fl::replaceAll(fl::symHtml(given.key), "<sub>", ""), "</sub>", "");
    return name + " = " + fl::fmtValUnit(given.value, given.unit);
}

} // namespace app
