// Number and form reading on arbitrary text. The input is one field per line, "key=text";
// every field must land in exactly one of values, empty or bad.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/form_reading.h"
#include "core/number_reading.h"

namespace {

// A trap, unlike assert, still stops the run when NDEBUG is defined.
void check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void readOne(const std::string& text) {
    bool empty = false;
    const double v = fl::parseNumber(text, &empty);
    check(std::isnan(v) || std::isfinite(v));
    // The empty flag may only come with NaN, so a blank text can't pass for a number.
    check(!empty || std::isnan(v));

    double leading = 0;
    std::string suffix;
    const bool led = fl::scanLeadingNumber(text, leading, suffix);
    // Marker values: if scanNumber returns false, the else branch can tell whether it wrote to
    // either output.
    double scanned = 1234.5;
    std::string prefix = "unchanged";
    if (fl::scanNumber(text, scanned, prefix)) {
        double again = 0;
        std::string againPrefix;
        check(fl::scanNumber(text, again, againPrefix));
        // NaN never equals itself, so two NaN results need their own test to count as the same.
        check(again == scanned || (std::isnan(again) && std::isnan(scanned)));
        check(againPrefix == prefix);
        // A whole number with its prefix is a leading number followed by that prefix.
        check(led && suffix == prefix);
    } else {
        check(scanned == 1234.5 && prefix == "unchanged"); // left alone on false
    }
    (void)fl::isPlainNumber(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Field texts are cut at newlines, so only this call gives the readers a text containing one.
    readOne(input);

    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    // With <=, the empty line after a final newline is visited too: "a=1\n" has size 4, start goes
    // 0, 4, then 5 and the loop ends.
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string line = input.substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            // The first '=' splits, so "a=b=c" gives key "a" and text "b=c". A repeated key keeps
            // its last text and counts once in fields.size() below.
            fields[line.substr(0, eq)] = line.substr(eq + 1);
            readOne(line.substr(eq + 1));
        }
        start = end + 1;
    }

    const fl::KnownValues known = fl::knownValues(fields);
    // The sum alone could hide one key lost and another listed twice, so the loops below also test
    // membership.
    check(known.values.size() + known.empty.size() + known.bad.size() == fields.size());
    check(known.texts.size() == known.values.size());
    for (const auto& [key, value] : known.values) {
        check(fields.contains(key) && known.texts.contains(key));
        check(std::isfinite(value));
    }
    for (const std::string& key : known.empty)
        check(fields.contains(key) && !known.values.contains(key));
    for (const std::string& key : known.bad)
        check(fields.contains(key) && !known.values.contains(key));
    return 0;
}
