/*
 * Builds the HTML card for one saved circuit. A copy of it takes the working circuit's place while
 * the picture is drawn and the parts are counted; the kind and the source values are then read
 * from the argument itself.
 */
#include "circuit/saved_preview.h"

#include <vector>

#include "circuit/circuit_picture.h"
#include "circuit/working_circuit.h"
#include "core/sheet_images.h"
#include "core/text_util.h"

namespace app {

std::string savedPreviewHtml(const fl::Circuit& circuit, const std::string& name) {
    std::string svg;
    double width = 0;
    double height = 0;
    int count = 0;
    {
        // The drawing call is given no circuit and works on the current one, so the loan must
        // cover both the picture and the count. It ends with this block.
        BorrowedCircuit borrowed(circuit);
        svg = fl::circuitSvg(nullptr, nullptr, nullptr, &width, &height);
        fl::forEachNode(fl::currentCircuit().root, [&count](const fl::CNodePtr& n) {
            if (!n->isGroup)
                ++count;
        });
    }
    const bool acKind = circuit.mode == "ac";
    std::vector<std::string> pieces;
    const std::pair<const char*, const char*> fields[] = {
        {"U", "V"}, {"f", "Hz"}, {"I", "A"}, {"P", "W"}};
    for (const auto& [key, unit] : fields) {
        // Direct current has no frequency, so a stored one is left out.
        if (std::string(key) == "f" && !acKind)
            continue;
        // A stored U of 230 gives "U = 230 V"; a missing or blank value gives no piece.
        const auto it = circuit.src.find(key);
        if (it != circuit.src.end() && !fl::trim(it->second).empty())
            // Stored texts come from pasted and imported circuits too.
            pieces.push_back(std::string(key) + " = " + fl::htmlEscape(it->second) + " " + unit);
    }
    const std::string sources = fl::join(pieces, " · ");
    return "<table cellspacing=\"0\" cellpadding=\"6\"><tr><td valign=\"top\">" +
           fl::figImg(svg, width, height, 360) +
           "</td><td valign=\"top\"><p><b style=\"font-size:12pt\">" + fl::htmlEscape(name) +
           "</b></p><p class=\"hint0\">" + (acKind ? "Vekselstrøm" : "Jævnstrøm") + " · " +
           std::to_string(count) + (count == 1 ? " komponent" : " komponenter") +
           (sources.empty() ? "" : "<br>" + sources) +
           "</p><p class=\"crumb\">Tryk Åbn for at hente kredsløbet ind i tegneren.</p></td></tr>"
           "</table>";
}

} // namespace app
