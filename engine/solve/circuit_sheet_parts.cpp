#include "solve/circuit_sheet_parts.h"

#include "circuit/circuit_picture.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "solve/circuit_solve.h"

namespace fl {

namespace {

// Puts the sheet's figures back as they were when it was made, also when the solve throws;
// formulas stay when asked, for the formula lines the sheet takes from the working.
class SheetImagesKeeper {
public:
    explicit SheetImagesKeeper(bool keepFormulas)
        : kept_(sheetImages()), keepFormulas_(keepFormulas) {}
    ~SheetImagesKeeper() {
        if (keepFormulas_)
            kept_.formulas = std::move(sheetImages().formulas);
        sheetImages() = std::move(kept_);
    }
    SheetImagesKeeper(const SheetImagesKeeper&) = delete;
    SheetImagesKeeper& operator=(const SheetImagesKeeper&) = delete;

private:
    SheetImages kept_;
    bool keepFormulas_;
};

} // namespace

CircuitSolution solveForSheet(bool keepFormulas) {
    SheetImagesKeeper keeper(keepFormulas);
    return solveCurrentCircuit();
}

std::string circuitSheetHead(const std::string& name, const std::string& heading, bool ac) {
    return "<div class=\"card sheet\" id=\"sheet\"><div class=\"sheet-head\"><div "
           "class=\"crumb\">" +
           name + " · " + (ac ? "Vekselstrøm" : "Jævnstrøm") + " · " + todayText() + "</div><h2>" +
           heading + "</h2></div>";
}

std::string circuitPictureHtml() {
    double width = 0;
    double height = 0;
    const std::string svg = circuitSvg(nullptr, nullptr, nullptr, &width, &height);
    if (!pictureReadsOnSheet(width, height))
        return pictureLeftOutHtml();
    return figImg(svg, width, height, 720);
}

bool taskGaveKey(const CircuitSolution& solution, const std::string& key) {
    return solution.givenKeys.count(key) > 0;
}

} // namespace fl
