/*
 * Solves a right triangle from two typed values and builds the sheet that shows the working.
 * triSolve turns back unreadable, out-of-range, miscounted or impossible input with a message
 * before solveTri runs. solveTri fills one map step by step, and each formula reads what was typed
 * or stored by an earlier step, so the order of the steps matters. The check, the result cells,
 * the figure and the values list are all taken from that map. An exception out of solveTri is
 * caught in triSolve and becomes a message.
 */
#include "tools/tri_solve.h"

#include <cmath>
#include <exception>
#include <set>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "catalogue/isolate.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "figures/polygon_figure.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

std::map<std::string, std::string> triDescriptions() {
    return {{"c", "hypotenusen"},
            {"a", "den ene katete"},
            {"b", "den anden katete"},
            {"Areal", "arealet"}};
}

bool isAngle(const std::string& key) {
    return key == "A" || key == "B";
}

// Sides are lengths; A and B are the acute angles beside the right angle C.
std::span<const ToolRange> triTypedRanges() {
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static const ToolRange ranges[] = {
        {"a", "", catalogueRange("pyth", "a")},  {"b", "", catalogueRange("pyth", "b")},
        {"c", "", catalogueRange("pyth", "c")},  {"A", "°", catalogueRange("sinV", "V")},
        {"B", "°", catalogueRange("sinV", "V")},
    };
    return ranges;
}

// A typed hypotenuse no longer than a typed leg; empty when there is none.
FieldFault shortHypotenuse(const std::map<std::string, double>& given) {
    const auto c = given.find("c");
    if (c == given.end())
        return {};
    for (const char* leg : {"a", "b"}) {
        const auto it = given.find(leg);
        // The negated comparison refuses equal lengths too: c = 5 with a = 5 is a fault, c = 5
        // with a = 3 is not. Both fields are marked, since either may be the mistyped one.
        if (it != given.end() && !(c->second > it->second))
            return {msgBox("Hypotenusen " + varSpan("c") + " skal være længere end kateten " +
                               varSpan(leg) +
                               ", for hypotenusen er den længste side i en retvinklet trekant.",
                           true),
                    {leg, "c"}};
    }
    return {};
}

// Expects exactly two values, at least one of them a side, and a hypotenuse longer than a typed
// leg; the branches below rely on it. Throws when the numbers don't give a usable triangle. out is
// written only at the end, but vals may be half filled after a throw.
void solveTri(ToolOut& out, const KnownValues& kv, std::map<std::string, double>& vals) {
    const auto& given = kv.values;
    vals = given;
    std::vector<SectionPair> sections;

    std::string known = "<div class=\"known\">";
    for (const auto& [key, value] : given)
        known += "<div>" + eqHtml(key, kv.texts.at(key), value, isAngle(key) ? "°" : "") + "</div>";
    known += "<div>" + varSpan("C") + " = 90°</div></div>";
    sections.emplace_back("Det kender vi", known);

    const std::set<std::string> degrees{"A", "B"};
    // Works out one formula, stores the result in vals under key and adds it to the sheet. A and B
    // are held in degrees throughout.
    const auto step = [&](const char* title, const char* key, const char* formula) {
        addStepPair(sections, vals, degrees, title, key, formula, isAngle(key) ? "°" : "");
    };
    // Asks about the typed values, not vals, which soon holds the worked-out ones as well.
    const auto g = [&](const char* key) { return given.count(key) > 0; };

    // The missing angle comes first because the side formulas below use A alone: B = 30 gives A =
    // 60, and with c = 10 then a = 10 · sin 60° ≈ 8.66 and b = 5.
    if (g("A"))
        step("Vinkel B – vinkelsummen er 180°, og C = 90°", "B", "90-A");
    else if (g("B"))
        step("Vinkel A – vinkelsummen er 180°, og C = 90°", "A", "90-B");

    // Pairs of sides are tried before a side with an angle, so the last branch can only be b with
    // an angle. For a = 3 and b = 4: c = 5, A = atan(0.75) ≈ 36.87°, then B ≈ 53.13°, area 6 and
    // perimeter 12.
    if (g("a") && g("b")) {
        step("Hypotenusen c – Pythagoras (s. 22)", "c", "sqrt(a**2+b**2)");
        step("Vinkel A – tan A = mod.kat / hos.kat (s. 25)", "A", "atan(a/b)");
    } else if (g("a") && g("c")) {
        step("Kateten b – Pythagoras (s. 22)", "b", "sqrt(c**2-a**2)");
        step("Vinkel A – sin A = mod.kat / hyp (s. 25)", "A", "asin(a/c)");
    } else if (g("b") && g("c")) {
        step("Kateten a – Pythagoras (s. 22)", "a", "sqrt(c**2-b**2)");
        step("Vinkel A – cos A = hos.kat / hyp (s. 25)", "A", "acos(b/c)");
    } else if (g("c")) {
        step("Kateten a – sin A = a / c, så a = c · sin A (s. 25)", "a", "c*sin(A)");
        step("Kateten b – cos A = b / c, så b = c · cos A (s. 25)", "b", "c*cos(A)");
    } else if (g("a")) {
        step("Hypotenusen c – sin A = a / c, så c = a / sin A (s. 25)", "c", "a/sin(A)");
        step("Kateten b – tan A = a / b, så b = a / tan A (s. 25)", "b", "a/tan(A)");
    } else {
        step("Hypotenusen c – cos A = b / c, så c = b / cos A (s. 25)", "c", "b/cos(A)");
        step("Kateten a – tan A = a / b, så a = b · tan A (s. 25)", "a", "b*tan(A)");
    }
    // Two typed sides have given only A so far; a typed angle already has its partner.
    if (!(g("A") || g("B")))
        step("Vinkel B – vinkelsummen er 180°", "B", "90-A");
    step("Areal – ½ · grundlinje · højde (s. 29)", "Areal", "0.5*a*b");
    step("Omkreds – siderne lagt sammen", "Omkreds", "a+b+c");

    for (const char* key : {"a", "b", "c", "A", "B"}) {
        const auto it = vals.find(key);
        if (it == vals.end() || !(it->second > 0))
            throw std::domain_error("ikke en retvinklet trekant");
    }
    // A leg so small beside the other that it vanishes from c² = a² + b² leaves a hypotenuse no
    // longer than the other leg and an angle of 90°: the triangle is not one.
    if (!(vals.at("A") < 90) || !(vals.at("B") < 90) ||
        !(vals.at("c") > vals.at("a") && vals.at("c") > vals.at("b")))
        throw std::domain_error("ikke en retvinklet trekant");

    // The check stores its own c, so it runs on a copy and leaves the answer in vals alone. The
    // tolerance follows the size of the triangle: c = 5 may differ by less than 0.000005.
    auto copy = vals;
    const auto check = stepEvalText("c", "sqrt(a**2+b**2)", copy, "", nullptr);
    const double c = vals.at("c");
    sections.emplace_back("Kontrol – Pythagoras",
                          check.html + (std::fabs(check.value - c) < c * 1e-6
                                            ? "<p class=\"ok\">✓ Passer</p>"
                                            : "<p class=\"bad\">✗</p>"));

    std::vector<KvCell> cells;
    for (const char* key : {"a", "b", "c", "A", "B", "Areal", "Omkreds"})
        cells.push_back({key, vals.at(key), isAngle(key) ? "°" : "", !g(key)});

    const double a = vals.at("a"), b = vals.at("b");
    // The right angle sits at the origin with a along x and b along y, which puts each angle
    // opposite the side of its own letter: a = 3, b = 4 gives B at (3, 0) and A at (0, 4).
    const Pt pc{0, 0}, pb{a, 0}, pa{0, b};
    const auto hl = [&](const char* key) { return notGivenClass(given, key); };
    PolygonOpts opts;
    opts.sides = {{pc, pb, svgEqLabel("a", a, ""), hl("a")},
                  {pc, pa, svgEqLabel("b", b, ""), hl("b")},
                  {pa, pb, svgEqLabel("c", c, ""), hl("c")}};
    opts.rightAngle = true;
    opts.rightVertex = pc;
    opts.rightFrom = pb;
    opts.rightTo = pa;
    opts.angles = {{pa, pc, pb, fmtValUnit(vals.at("A"), "°"), hl("A")},
                   {pb, pa, pc, fmtValUnit(vals.at("B"), "°"), hl("B")}};
    opts.names = {{"A", pa}, {"B", pb}, {"C", pc}};
    const std::string figure = polygonFigure({pa, pb, pc}, opts);

    out.html = "<div class=\"result\"><div class=\"spoiler\">" + kvGrid(cells) + figure + "</div>" +
               stepsHtml(sections) + "</div>";
    for (const char* key : {"a", "b", "c", "A", "B"})
        if (!g(key))
            out.values.push_back({isAngle(key) ? "°" : "", vals.at(key), key});
}

} // namespace

ToolOut& triSolve(ToolOut& out, const std::map<std::string, std::string>& fields,
                  std::map<std::string, double>* worked) {
    // Held in a named object so that it lasts through the steps solveTri works out.
    const StepNoteScope describer(mapDescriber(triDescriptions()));
    out = ToolOut();
    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    const auto& given = kv.values;
    if (const FieldFault fault = typedOutOfRange(given, triTypedRanges()); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    const bool side = given.count("a") || given.count("b") || given.count("c");
    // Two angles fix the shape but not the size: A = 30 and B = 60 fit a triangle of any scale.
    if (given.size() != 2 || !side) {
        out.message = msgBox("Udfyld præcis 2 værdier, og mindst én skal være en side.", true);
        return out;
    }
    // Must come before the working: c = 3 with a = 5 would ask for the square root of 9 − 25.
    if (const FieldFault fault = shortHypotenuse(given); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    std::map<std::string, double> vals;
    try {
        solveTri(out, kv, vals);
    } catch (const std::exception& e) {
        // Typed values in range make a triangle; only numbers too large to hold, or one so small
        // beside the others that a side or an angle is worked out as 0, get here. The value to
        // suspect is named where there is one.
        out = ToolOut();
        // Only a too-large number is traced back to a typed field; otherwise fault stays empty and
        // a general text is shown.
        const bool tooLarge = dynamic_cast<const TooLargeError*>(&e) != nullptr;
        const FieldFault fault = tooLarge ? outOfNumbers(given, true) : FieldFault{};
        out.message = !fault.empty() ? fault.message
                      : tooLarge     ? msgBox(tooLargeAnswerText, true)
                                     : msgBox("Med disse tal bliver en side eller en vinkel så "
                                                  "lille, at programmet regner den som 0. Tjek "
                                                  "præfikserne og tierpotenserne.",
                                              true);
        out.fields = fault.keys;
        return out;
    }
    // Reached only on success, so after a refusal the caller's map is as it was.
    if (worked)
        *worked = std::move(vals);
    out.ok = true;
    return out;
}

} // namespace fl
