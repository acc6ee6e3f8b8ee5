#include "tools/motor_figure.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/palette.h"
#include "figures/figure_inputs.h"
#include "figures/figure_parts.h"
#include "figures/primitives.h"
#include "figures/svg_style.h"
#include "tools/figure_helpers.h"

namespace fl {

std::string motorFigure(const std::map<std::string, double>& values,
                        const std::function<std::string(const std::string&)>& cls, bool threePhase,
                        bool starDelta) {
    const auto lab = [&](const std::string& key, const std::string& unit) {
        return svgEqLabelOrUnknown(key, valueOrNaN(values, key.c_str()), unit);
    };
    std::vector<std::string> parts;
    const std::vector<std::pair<double, std::string>> lines =
        threePhase
            ? std::vector<std::pair<double, std::string>>{{62, "L₁"}, {92, "L₂"}, {122, "L₃"}}
            : std::vector<std::pair<double, std::string>>{{77, "L"}, {107, "N"}};
    const std::string wire = svgStyleAttrs("wire");
    for (const auto& [y, name] : lines) {
        // The outer lines end a little further right, nearer the circle's outline.
        const double x = 238 + std::abs(y - 92) * 0.25;
        parts.push_back("<line" + wire + " x1=\"" + svgNum(60) + "\" y1=\"" + svgNum(y) +
                        "\" x2=\"" + svgNum(x) + "\" y2=\"" + svgNum(y) + "\"/>");
        addSvgText(parts, 50, y, name, "end", "vname");
    }
    const double top = lines.front().first;
    const double bottom = lines.back().first;
    // A value not known shows "?", never in the found colour.
    const auto classOf = [&](const std::string& key) {
        return knownValueClass(valueOrNaN(values, key.c_str()), cls(key));
    };
    parts.push_back(svgArrow(100, top - 12, 152, top - 12, "cur", 9, 4.5));
    addSvgText(parts, 126, top - 28, lab("I_N", "A"), "middle", classOf("I_N"));
    // Centred under the lines; long values move it left, never into the motor's circle.
    const std::vector<LineLabel> supply = {{lab("U_N", "V"), classOf("U_N")},
                                           {lab("f", "Hz"), classOf("f")}};
    addLabelLine(parts, std::min(150.0, 248 - labelLineWidth(supply) / 2), bottom + 26, supply);

    const std::string comp = svgStyleAttrs("comp");
    parts.push_back("<circle" + comp + " cx=\"300\" cy=\"92\" r=\"56\"/>");
    addSvgText(parts, 300, 80, "M", "middle", "big30");
    addSvgText(parts, 300, 110, threePhase ? "3~" : "1~", "middle", "s17");
    parts.push_back("<rect" + comp + " x=\"356\" y=\"84\" width=\"74\" height=\"16\" rx=\"2\"/>");
    parts.push_back("<path" + svgStyleAttrs("ar cur") +
                    " d=\"M444 62 a32 32 0 0 1 0 60\"/><polygon" + svgStyleAttrs("ah cur") +
                    " points=\"444,122 452,112 455,125\"/>");
    addSvgText(parts, 470, 70, lab("nr", "o/min"), "start", classOf("nr"));
    addSvgText(parts, 470, 94, lab("M", "Nm"), "start", classOf("M"));
    addSvgText(parts, 470, 118, lab("P_2", "W") + " (akslen)", "start", classOf("P_2"));

    parts.push_back("<rect x=\"20\" y=\"168\" width=\"620\" height=\"94\" rx=\"8\" fill=\"none\" "
                    "stroke=\"" +
                    palette().line + "\"/>");
    addLabelRow(parts, values, cls, 190,
                {{"P_1", "W"}, {"eta", ""}, {"cosphi", ""}, {"P_tab", "W"}});
    addLabelRow(parts, values, cls, 216, {{"S", "VA"}, {"Q", "VAr"}, {"n_s", "o/min"}, {"s", "%"}});
    std::vector<std::pair<std::string, std::string>> last = {{"I_st", "A"}};
    if (starDelta)
        last.emplace_back("I_stY", "A");
    last.emplace_back("f_r", "Hz");
    last.emplace_back("p", "");
    addLabelRow(parts, values, cls, 242, last);
    return figureDocument(parts, 660, 276);
}

} // namespace fl
