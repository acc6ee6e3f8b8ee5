#include "tools/vec_solve.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/phasor_diagram.h"
#include "tools/field_checks.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

constexpr double radPerDegree = 0.017453292519943295;

std::map<std::string, std::string> vecDescriptions() {
    return {{"xs", "summen af x-komposanterne"},
            {"ys", "summen af y-komposanterne"},
            {"v", "den samlede vektors længde"},
            {"V", "den samlede vektors vinkel"}};
}

// A vector keeps the number of its row, empty rows counted: the working and the figure call it
// what the page's row is called.
struct Accepted {
    double length;
    double angle;
    std::size_t row; // from 1
};

struct Typed {
    std::string text;
    double value = 0; // NaN when empty or unreadable
    bool empty = false;
};

Typed readTyped(const std::string& text) {
    Typed typed{text};
    typed.value = parseNumber(text, &typed.empty);
    return typed;
}

// What is wrong with one row, and the key of the field to mark ("v2" for the length of the
// second row, "V2" for its angle); no message when the row is a vector.
struct RowFault {
    std::string message;
    std::string key;
};

// Why a typed number cannot be used; "" when it can. phrase names it: "længden af v₁".
std::string numberProblem(const Typed& typed, const std::string& phrase) {
    if (typed.empty || std::isfinite(typed.value))
        return "";
    std::string text = phrase;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (numberTooLarge(typed.text))
        return text + " er for stor til at regne med.";
    return text + " („" + htmlEscape(trim(typed.text)) + "“) kan ikke læses.";
}

RowFault rowProblem(const Typed& length, const Typed& angle, const std::string& n) {
    const std::string vector = varSpan("v" + n);
    const std::string both = " Hver vektor skal have både en længde og en vinkel.";
    if (std::string problem = numberProblem(length, "længden af " + vector); !problem.empty())
        return {std::move(problem), "v" + n};
    if (std::string problem = numberProblem(angle, "vinklen for " + vector); !problem.empty())
        return {std::move(problem), "V" + n};
    if (length.empty)
        return {vector + " mangler en længde." + both, "v" + n};
    if (angle.empty)
        return {vector + " mangler en vinkel." + both, "V" + n};
    if (length.value < 0)
        return {"Længden af " + vector +
                    " kan ikke være negativ. Skriv en positiv længde, og læg 180° til "
                    "vinklen, hvis vektoren skal pege den modsatte vej.",
                "v" + n};
    return {};
}

void solveVec(ToolOut& out, const std::vector<Accepted>& vectors,
              std::map<std::string, double>& vals) {
    std::vector<SectionPair> sections;
    std::set<std::string> degrees;
    std::vector<Pt> parts;
    std::vector<std::string> xs, ys, labels;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const std::string n = std::to_string(vectors[i].row);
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
        labels.push_back(svgSubSup("v<sub>" + n + "</sub>"));
    }
    std::string html = stepEvalText("xs", join(xs, "+"), vals, "", nullptr).html;
    html += stepEvalText("ys", join(ys, "+"), vals, "", nullptr).html;
    sections.emplace_back("Komposanterne lægges sammen", html);
    sections.emplace_back("Resultantens længde – Pythagoras",
                          stepEvalText("v", "sqrt(xs**2+ys**2)", vals, "", nullptr).html);

    const double sx = vals.at("xs"), sy = vals.at("ys");
    double v = vals.at("v");
    // Vectors that cancel leave at most rounding noise: no length, and no direction to name.
    double total = 0;
    for (const Accepted& vector : vectors)
        total += vector.length;
    const bool zero = !(v > 1e-9 * total);
    if (zero)
        v = 0;
    double angle = std::atan2(sy, sx) / radPerDegree;
    if (std::fabs(angle) < 1e-12)
        angle = 0;
    if (angle < 0)
        angle += 360;
    html.clear();
    if (zero) {
        html = "<p class=\"hint0\">Resultanten er 0: vektorerne ophæver hinanden. En vektor med "
               "længden 0 peger ingen vej, så vinklen " +
               varSpan("V") + " er ikke bestemt.</p>";
    } else {
        if (std::fabs(sx) > 1e-12) {
            auto copy = vals;
            // tan⁻¹ only gives angles between −90° and 90°: its result is the answer only
            // when no turn follows.
            const double plain = snapZero(std::atan(sy / sx) / radPerDegree);
            const bool final = sx > 0 && std::fabs(plain - angle) <= 1e-9;
            const StepNoteScope firstAngle([final](const std::string& key) {
                if (key != "V")
                    return std::string();
                return std::string(final ? "den samlede vektors vinkel"
                                         : "vinklen fra tan⁻¹ – rettes herunder");
            });
            html += stepEvalText("V", "atan(ys/xs)", copy, "°", nullptr).html;
        }
        if (sx < 0) {
            html += "<p class=\"hint0\">x er negativ, så vektoren peger mod venstre: læg 180° til "
                    "→ <b>" +
                    fmtValUnit(angle, "°") + "</b></p>";
        } else {
            const double plain = snapZero(std::atan(sy / sx) / radPerDegree);
            // atan and atan2 may differ in the last bit; only a real turn needs the hint.
            if (std::isnan(plain) || std::fabs(plain - angle) > 1e-9)
                html += "<p class=\"hint0\">Vinklen regnes mod uret fra x-aksen: <b>" +
                        fmtValUnit(angle, "°") + "</b></p>";
        }
    }
    sections.emplace_back("Resultantens vinkel – tan V = y / x", html);

    PhasorOpts opts;
    opts.grid = true;
    opts.labels = std::move(labels);
    if (zero) {
        opts.caption = "Vektorerne lagt i forlængelse af hinanden ender, hvor de begyndte · "
                       "resultanten er 0";
    } else {
        opts.resultLabel = svgEqLabel("v", v, "");
        opts.resultCls = "hl";
        opts.angleLabel = svgSymbol("V") + " = " + fmtValUnit(angle, "°");
        opts.angleCls = "hl";
        // The angle is counted counter-clockwise all the way round, as the label states it.
        opts.angleSweep = angle;
        opts.caption = "Vektorerne lagt i forlængelse af hinanden · resultanten er blå";
    }
    const std::string figure = phasorDiagram(parts, opts);

    const std::string answer = zero ? "|" + varSpan("v") + "| = 0</span> · vinklen er ikke bestemt"
                                    : "|" + varSpan("v") + "| = " + fmtNum(v, 5) + " ved " +
                                          fmtValUnit(angle, "°") + "</span>";
    out.html = "<div class=\"result\"><div class=\"spoiler\"><div class=\"facit\"><span "
               "class=\"k\">FACIT</span> <span class=\"big\">" +
               answer + "</div>" + figure + "</div>" + stepsHtml(sections) + "</div>";
    out.values = {{"", v, "v"}};
    if (!zero)
        out.values.push_back({"°", angle, "V"});
}

} // namespace

ToolOut& vecSolve(ToolOut& out, const std::vector<std::pair<std::string, std::string>>& rows,
                  std::map<std::string, double>* worked) {
    const StepNoteScope describer(mapDescriber(vecDescriptions()));
    out = ToolOut();
    std::vector<Accepted> vectors;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const Typed length = readTyped(rows[row].first);
        const Typed angle = readTyped(rows[row].second);
        if (length.empty && angle.empty)
            continue;
        if (const RowFault fault = rowProblem(length, angle, std::to_string(row + 1));
            !fault.message.empty()) {
            out.message = msgBox(fault.message, true);
            out.fields = {fault.key};
            return out;
        }
        vectors.push_back({length.value, angle.value, row + 1});
    }
    if (vectors.empty()) {
        out.message = msgBox("Tilføj mindst én vektor.", true);
        return out;
    }
    std::map<std::string, double> vals;
    try {
        solveVec(out, vectors, vals);
    } catch (const std::exception& e) {
        // The page runs this from a button slot, so no error may leave here. Squares of huge
        // components overflow: the longest vector is named, as the working numbers it.
        out = ToolOut();
        std::map<std::string, double> lengths;
        for (const Accepted& vector : vectors)
            lengths["v" + std::to_string(vector.row)] = vector.length;
        const FieldFault fault = workingFault(e, lengths);
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    if (worked)
        *worked = std::move(vals);
    out.ok = true;
    return out;
}

} // namespace fl
