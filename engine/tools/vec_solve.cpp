#include "tools/vec_solve.h"

#include <cmath>
#include <exception>
#include <set>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/phasor_diagram.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

constexpr double radPerDegree = 0.017453292519943295;

std::map<std::string, std::string> descriptions() {
    return {{"xs", "summen af x-komposanterne"},
            {"ys", "summen af y-komposanterne"},
            {"v", "den samlede vektors længde"},
            {"V", "den samlede vektors vinkel"}};
}

struct Accepted {
    double length;
    double angle;
};

void solve(ToolOut& out, const std::vector<Accepted>& vectors,
           std::map<std::string, double>& vals) {
    std::vector<SectionPair> sections;
    std::set<std::string> degrees;
    std::vector<Pt> parts;
    std::vector<std::string> xs, ys;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        vals["v" + n] = vectors[i].length;
        vals["V" + n] = vectors[i].angle;
        degrees.insert("V" + n);
        std::string html =
            stepEvalText("x" + n, "v" + n + "*cos(V" + n + ")", vals, "", &degrees).html;
        html += stepEvalText("y" + n, "v" + n + "*sin(V" + n + ")", vals, "", &degrees).html;
        sections.emplace_back("Vektor " + n + " opløses i komposanter", html);
        parts.push_back({vals.at("x" + n), vals.at("y" + n)});
        xs.push_back("x" + n);
        ys.push_back("y" + n);
    }
    std::string html = stepEvalText("xs", join(xs, "+"), vals, "", nullptr).html;
    html += stepEvalText("ys", join(ys, "+"), vals, "", nullptr).html;
    sections.emplace_back("Komposanterne lægges sammen", html);
    sections.emplace_back("Resultantens længde – Pythagoras",
                          stepEvalText("v", "sqrt(xs**2+ys**2)", vals, "", nullptr).html);

    const double sx = vals.at("xs"), sy = vals.at("ys"), v = vals.at("v");
    double angle = std::atan2(sy, sx) / radPerDegree;
    if (std::fabs(angle) < 1e-12)
        angle = 0;
    if (angle < 0)
        angle += 360;
    html.clear();
    if (std::fabs(sx) > 1e-12) {
        auto copy = vals;
        html += stepEvalText("V", "atan(ys/xs)", copy, "°", nullptr).html;
    }
    if (sx < 0) {
        html += "<p class=\"hint0\">x er negativ, så vektoren peger mod venstre: læg 180° til → "
                "<b>" +
                fmtValUnit(angle, "°") + "</b></p>";
    } else {
        const double plain = snapZero(std::atan(sy / sx) / radPerDegree);
        // atan and atan2 may differ in the last bit; only a real turn needs the hint.
        if (std::isnan(plain) || std::fabs(plain - angle) > 1e-9)
            html += "<p class=\"hint0\">Vinklen regnes mod uret fra x-aksen: <b>" +
                    fmtValUnit(angle, "°") + "</b></p>";
    }
    sections.emplace_back("Resultantens vinkel – tan V = y / x", html);

    PhasorOpts opts;
    opts.grid = true;
    opts.resultLabel = svgEqLabel("v", v, "");
    opts.resultCls = "hl";
    opts.angleLabel = svgSymbol("V") + " = " + fmtValUnit(angle, "°");
    opts.angleCls = "hl";
    opts.caption = "Vektorerne lagt i forlængelse af hinanden · resultanten er blå";
    const std::string figure = phasorDiagram(parts, opts);

    out.html = "<div class=\"result\"><div class=\"spoiler\"><div class=\"facit\"><span "
               "class=\"k\">FACIT</span> <span class=\"big\">|" +
               varSpan("v") + "| = " + fmtNum(v, 5) + " ved " + fmtValUnit(angle, "°") +
               "</span></div>" + figure + "</div>" + stepsHtml(sections) + "</div>";
    out.values = {{"", v, "v"}, {"°", angle, "V"}};
}

} // namespace

ToolOut& vecSolve(ToolOut& out, const std::vector<std::pair<std::string, std::string>>& rows,
                  std::map<std::string, double>* worked) {
    const StepNoteScope describer(mapDescriber(descriptions()));
    out = ToolOut();
    std::vector<Accepted> vectors;
    for (const auto& [lengthText, angleText] : rows) {
        bool lengthEmpty = false, angleEmpty = false;
        const double length = parseNumber(lengthText, &lengthEmpty);
        const double angle = parseNumber(angleText, &angleEmpty);
        if (lengthEmpty && angleEmpty)
            continue;
        if (!std::isfinite(length) || !std::isfinite(angle)) {
            out.message = msgBox("Hver vektor skal have både en længde og en vinkel.", true);
            return out;
        }
        vectors.push_back({length, angle});
    }
    if (vectors.empty()) {
        out.message = msgBox("Tilføj mindst én vektor.", true);
        return out;
    }
    std::map<std::string, double> vals;
    try {
        solve(out, vectors, vals);
    } catch (const std::exception& e) {
        // Squares of huge components overflow; the page runs this from a button slot, so no
        // error may leave here.
        out = ToolOut();
        out.message = msgBox("Noget passer ikke – tjek værdierne. <span class=\"crumb\">" +
                                 htmlEscape(e.what()) + "</span>",
                             true);
        return out;
    }
    if (worked)
        *worked = std::move(vals);
    out.ok = true;
    return out;
}

} // namespace fl
