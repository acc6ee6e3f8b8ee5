/*
 * Sorts the texts of a form into usable values and the reasons why others cannot be used.
 * knownValues does the sorting; its lists then feed unreadableKeys and tooLargeText, which
 * separate texts that make no sense from numbers beyond range.
 */
#include "core/form_reading.h"

#include <algorithm>
#include <cmath>

#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/text_util.h"

namespace fl {

KnownValues knownValues(const std::map<std::string, std::string>& fields) {
    KnownValues known;
    for (const auto& [key, text] : fields) {
        bool blank = false;
        double value = parseNumber(text, &blank);
        // Blank must be tested first, or an empty field could be reported as a bad number.
        if (blank) {
            known.empty.push_back(key);
        } else if (std::isfinite(value)) {
            known.values[key] = value;
            known.texts[key] = trim(text);
        } else {
            // A number too large lands in both lists, which is why unreadableKeys subtracts one
            // from the other.
            known.bad.push_back(key);
            if (numberTooLarge(text))
                known.tooLarge.push_back(key);
        }
    }
    return known;
}

std::vector<std::string> unreadableKeys(const KnownValues& known) {
    std::vector<std::string> keys;
    for (const std::string& key : known.bad)
        if (std::find(known.tooLarge.begin(), known.tooLarge.end(), key) == known.tooLarge.end())
            keys.push_back(key);
    return keys;
}

std::string tooLargeText(const std::vector<std::string>& keys) {
    if (keys.empty())
        return "";
    std::vector<std::string> spans;
    for (const std::string& key : keys)
        spans.push_back(varSpan(key));
    return (keys.size() == 1 ? "Tallet for " : "Tallene for ") + join(spans, ", ") +
           (keys.size() == 1 ? " er for stort" : " er for store") + " til at regne med.";
}

} // namespace fl
