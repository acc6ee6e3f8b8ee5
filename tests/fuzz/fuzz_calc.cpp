// The calculator line on arbitrary text: calcEval and calcInputHtml give a value or HTML, or
// throw their runtime_error. The first byte picks the decimal separator setting.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "core/calc_input.h"
#include "core/settings.h"
#include "core/sheet_images.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    fl::settings().decimalComma = (data[0] & 1) != 0;
    fl::settings().rounding = (data[0] & 2) != 0 ? "d2" : "p5";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    static const std::map<std::string, double> values{{"U", 230}, {"I", 10}, {"R", 23},
                                                      {"f", 50},  {"x", -1}, {"n", 0}};
    for (const std::map<std::string, double>* known :
         {&values, static_cast<decltype(&values)>(nullptr)}) {
        try {
            (void)fl::calcEval(text, known);
        } catch (const std::runtime_error&) {
        }
    }
    try {
        const std::string html = fl::calcInputHtml(text);
        if (html.find("<script") != std::string::npos)
            __builtin_trap(); // typed text must reach the sheet escaped
    } catch (const std::runtime_error&) {
    }
    fl::resetSheetImages(); // the registry would otherwise grow with every run
    return 0;
}
