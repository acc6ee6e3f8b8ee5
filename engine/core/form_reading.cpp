#include "core/form_reading.h"

#include <cmath>

#include "core/number_reading.h"
#include "core/text_util.h"

namespace fl {

KnownValues knownValues(const std::map<std::string, std::string>& fields) {
    KnownValues known;
    for (const auto& [key, text] : fields) {
        bool blank = false;
        double value = parseNumber(text, &blank);
        if (blank) {
            known.empty.push_back(key);
        } else if (std::isfinite(value)) {
            known.values[key] = value;
            known.texts[key] = trim(text);
        } else {
            known.bad.push_back(key);
        }
    }
    return known;
}

} // namespace fl
