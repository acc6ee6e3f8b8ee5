/*
 * Draws a three-phase load in star or delta, whole or with one break, and wraps the picture with a
 * caption for the sheet. The connection and the fault pick one of four branches; a branch pushes
 * wires, loads, nodes and labels in painting order and sets the height and caption that belong to
 * it. The SVG text is put together after the branches, because its header needs that height. The
 * wrapper passes its own width, height and caption variables in to be filled, then uses them for
 * the image and the paragraph below it.
 */
#include "figures/trefase_figure.h"

#include <cmath>
#include <vector>

#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "figures/figure_parts.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"

namespace fl {

namespace {

// The points go into the attribute as written, so they must already be in SVG's "x,y x,y" form.
std::string wire(const char* points) {
    return "<polyline" + svgStyleAttrs("wire") + " points=\"" + points + "\"/>";
}

std::string node(double x, double y) {
    return "<circle" + svgStyleAttrs("node") + " cx=\"" + svgNum(x) + "\" cy=\"" + svgNum(y) +
           "\" r=\"4\"/>";
}

// A line broken at (x, y): a bold cross on the gap and the word beside it.
void breakMark(std::vector<std::string>& parts, double x, double y, double textX, double textY,
               const char* anchor) {
    // The gap square is 20 px wide and the cross 16 px, so the cross stays inside it. Call this
    // after the wires and loads are in parts: what is pushed later would be painted over the mark.
    parts.push_back("<rect" + svgStyleAttrs("gap") + " x=\"" + svgNum(x - 10) + "\" y=\"" +
                    svgNum(y - 10) + "\" width=\"20\" height=\"20\"/>");
    parts.push_back(svgLine("hlL", x - 8, y - 8, x + 8, y + 8));
    parts.push_back(svgLine("hlL", x - 8, y + 8, x + 8, y - 8));
    addSvgText(parts, textX, textY, "afbrudt", anchor, "");
}

} // namespace

// The star branch tests for a fault of any kind, so line and load give the same star picture; the
// delta tells them apart. impKey is filled in the caller's own string, which lets the caller see
// which load key was drawn.
std::string trefaseFigureSvg(const std::string& connection,
                             const std::map<std::string, double>& values,
                             const HighlightFn& classOf, std::string& impKey, double& width,
                             double& height, std::string& caption, TrefaseFault fault) {
    if (impKey.empty()) {
        // The test is on finite values, so a key that is present but holds NaN counts as missing.
        if (std::isfinite(valueOrNaN(values, "R")))
            impKey = "R";
        else if (std::isfinite(valueOrNaN(values, "Z_F")))
            impKey = "Z_F";
        else
            impKey = "R";
    }
    const std::string& k = impKey;
    const auto lab = [&](const std::string& key, const char* unit) {
        return svgEqLabelOrUnknown(key, valueOrNaN(values, key.c_str()), unit);
    };
    // A value not known shows "?", never in the found colour.
    const auto cls = [&](const std::string& key) {
        return knownValueClass(valueOrNaN(values, key.c_str()), classOf ? classOf(key) : "");
    };

    std::vector<std::string> parts;
    // A label with room for at most room px: set smaller when a long value needs more.
    const auto fitted = [&](double x, double y, const std::string& text, const char* anchor,
                            const std::string& classes, double room) {
        // Works on a copy and measures once, before shrinking; a text still wider than room at the
        // smaller size is drawn as it is.
        std::string c = classes;
        if (svgTextExtent(text, c).width > room)
            c += c.empty() ? "s13" : " s13";
        addSvgText(parts, x, y, text, anchor, c);
    };
    addSvgText(parts, 72, 22, "L₁", "start", "vname");
    addSvgText(parts, 242, 22, "L₂", "start", "vname");
    addSvgText(parts, 412, 22, "L₃", "start", "vname");
    if (connection == "Y" && fault != TrefaseFault::none) {
        // Without a neutral the two loads left sit in series between L₂ and L₃.
        parts.push_back(wire("60,10 60,100") + wire("60,140 60,270") + wire("400,10 400,270") +
                        wire("230,10 230,60"));
        loadElement(parts, 230, 60, 230, 215);
        loadElement(parts, 60, 270, 230, 215);
        loadElement(parts, 400, 270, 230, 215);
        // The star point is pushed after the three loads that end there, so the dot lies on top of
        // their ends.
        parts.push_back(node(230, 215));
        breakMark(parts, 60, 120, 76, 120, "start");
        addSvgText(parts, 246, 125, lab(k, "Ω"), "start", cls(k));
        addSvgText(parts, 315, 40, lab("U_N", "V") + " (L₂–L₃)", "middle", cls("U_N"));
        height = 290;
        // With U_N = 400 V and R = 100 Ω the whole star takes 400²/100 = 1600 W; two loads in
        // series take 400²/200 = 800 W, which is the half the caption states.
        caption = "Stjerne uden nul, L₁ afbrudt: de to andre modstande sidder i serie på "
                  "U<sub>N</sub>, så P<sub>fejl</sub> = U<sub>N</sub>² / (R + R) = P / 2";
    } else if (connection == "Y") {
        parts.push_back(wire("60,10 60,270") + wire("400,10 400,270") + wire("230,10 230,60"));
        loadElement(parts, 230, 60, 230, 215);
        loadElement(parts, 60, 270, 230, 215);
        loadElement(parts, 400, 270, 230, 215);
        parts.push_back(node(230, 215));
        addSvgText(parts, 246, 125, lab(k, "Ω"), "start", cls(k));
        addSvgText(parts, 315, 40, lab("U_N", "V") + " (L₂–L₃)", "middle", cls("U_N"));
        // The phase voltage beside the phase's load, clear of the L₃ line.
        fitted(246, 150, lab("U_F", "V"), "start", cls("U_F"), 150);
        addSvgText(parts, 72, 70, lab("I_N", "A"), "start", cls("I_N"));
        addSvgText(parts, 72, 92, lab("I_F", "A") + " (= I" + svgSubSup("<sub>N</sub>") + ")",
                   "start", cls("I_F"));
        height = 290;
        caption =
            "Stjerne (Y): U<sub>F</sub> = U<sub>N</sub> / √3 og I<sub>F</sub> = I<sub>N</sub>";
    } else if (fault != TrefaseFault::none) {
        const bool line = fault == TrefaseFault::line;
        // For a broken supply line the L₂ wire leaves y 50 to 74 open around the mark at 62. For a
        // broken load the three supply wires stay whole.
        parts.push_back(
            (line ? wire("230,10 230,50") + wire("230,74 230,85") : wire("230,10 230,85")) +
            wire("60,10 60,255 100,255") + wire("400,10 400,255 360,255"));
        loadElement(parts, 230, 85, 100, 255);
        loadElement(parts, 230, 85, 360, 255);
        loadElement(parts, 100, 255, 360, 255);
        parts.push_back(node(230, 85));
        parts.push_back(node(100, 255));
        parts.push_back(node(360, 255));
        if (line)
            breakMark(parts, 230, 62, 214, 62, "end");
        else
            breakMark(parts, 310, 255, 320, 280, "middle");
        // Starts at the left edge instead of being centred as in the whole delta, because the word
        // for a broken load is centred at x 320 on the same height.
        addSvgText(parts, 60, 280, lab(k, "Ω") + " pr. fase", "start", cls(k));
        addSvgText(parts, 315, 40, lab("U_N", "V"), "middle", cls("U_N"));
        height = 295;
        // With U_N = 400 V and R = 100 Ω the whole delta takes 3 · 1600 = 4800 W. A lost line
        // leaves 1600 + 800 = 2400 W, the half; a lost load leaves 2 · 1600 = 3200 W, two thirds.
        caption = line ? "Trekant, tilledningen L₂ afbrudt: én modstand ligger stadig på "
                         "U<sub>N</sub>, de to andre i serie på U<sub>N</sub>, så "
                         "P<sub>fejl</sub> = U<sub>N</sub>²/R + U<sub>N</sub>²/(R + R) = P / 2"
                       : "Trekant, modstanden mellem L₁ og L₃ afbrudt: de to andre ligger "
                         "stadig hver på U<sub>N</sub>, så P<sub>fejl</sub> = 2 · "
                         "U<sub>N</sub>²/R = 2/3 · P";
    } else {
        parts.push_back(wire("230,10 230,85") + wire("60,10 60,255 100,255") +
                        wire("400,10 400,255 360,255"));
        loadElement(parts, 230, 85, 100, 255);
        loadElement(parts, 230, 85, 360, 255);
        loadElement(parts, 100, 255, 360, 255);
        parts.push_back(node(230, 85));
        parts.push_back(node(100, 255));
        parts.push_back(node(360, 255));
        addSvgText(parts, 230, 280, lab(k, "Ω") + " pr. fase", "middle", cls(k));
        // A text that fits its 84 px ends at x 396 at the latest, short of the L₃ line at 400.
        fitted(312, 150, lab("U_F", "V"), "start", cls("U_F"), 84);
        addSvgText(parts, 72, 60, lab("I_N", "A"), "start", cls("I_N"));
        // Between the L₁ line and the load, above the load's box, clear of both.
        fitted(178, 128, lab("I_F", "A"), "end", cls("I_F"), 110);
        addSvgText(parts, 315, 40, lab("U_N", "V"), "middle", cls("U_N"));
        // The lowest label is set at y 280; at size 15 its baseline is 280 + 5.25 and its descent
        // about 3.5, so it ends near 289, inside the 295.
        height = 295;
        caption =
            "Trekant (Δ): U<sub>F</sub> = U<sub>N</sub> og I<sub>F</sub> = I<sub>N</sub> / √3";
    }
    width = 470;
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + svgNum(width) + " " +
           svgNum(height) + "\" width=\"" + svgNum(width) + "\" height=\"" + svgNum(height) +
           "\">" + joinParts(parts) + "</svg>";
}

std::string trefaseFigure(const std::string& connection,
                          const std::map<std::string, double>& values, const HighlightFn& classOf,
                          std::string impKey, TrefaseFault fault) {
    double width = 0, height = 0;
    std::string caption;
    // This call has to come before figImg, since it fills width, height and caption. impKey is a
    // copy here, so the key chosen does not reach this function's caller.
    const std::string svg =
        trefaseFigureSvg(connection, values, classOf, impKey, width, height, caption, fault);
    return figImg(svg, width, height, 540) + "<p class=\"figcap\">" + caption + "</p>";
}

} // namespace fl
