/*
 * Turns a typed list of resistances and an optional voltage into a worked answer for a series or
 * parallel connection. resSolve splits the text into tokens, reads them as numbers and stops at
 * the first bad one, then hands the numbers to solveRes. There one map of named values (R1, Rt,
 * It, U1) grows step by step, and later formulas read what earlier ones stored, so total
 * resistance comes before total current and that before the single resistors. An exception from
 * the working becomes a message in the same output object.
 */
#include "tools/res_solve.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "figures/connection_pictures.h"
#include "tools/field_checks.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

// Figures get crowded beyond this many resistors.
constexpr std::size_t maxDrawn = 8;

std::map<std::string, std::string> resDescriptions() {
    return {{"Rt", "den samlede modstand"},
            {"It", "den samlede strøm"},
            {"Pt", "den samlede effekt"},
            {"U", "spændingen"},
            {"I", "strømmen"},
            {"P", "effekten"}};
}

// Only ";" and the six ASCII blanks separate; bytes of µ, Ω or a non-breaking space stay
// inside their token, so the locale plays no part.
bool isListSeparator(unsigned char c) {
    // The comma is left out because it is the decimal mark: "2,2;10" gives "2,2" and "10".
    return c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool holdsDigit(const std::string& text) {
    return text.find_first_of("0123456789") != std::string::npos;
}

// The typed values of the list, in order. A prefix or unit typed apart from its number ("2,2 K",
// "4,7 kΩ", "100 ohm") goes with the number before it.
std::vector<std::string> readTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    const auto flush = [&tokens](std::string& t) {
        const std::string typed = trim(t);
        t.clear();
        if (typed.empty())
            return;
        // Three things must hold before a digitless piece is joined: a token stands before it,
        // that token already reads as a number, and the two together still do. "2,2 K" thus
        // becomes one token, while a leading "ohm" stands alone and is judged by tokenProblem
        // later.
        if (!holdsDigit(typed) && !tokens.empty() &&
            std::isfinite(parseNumberIn(tokens.back(), "\u03a9")) &&
            std::isfinite(parseNumberIn(tokens.back() + " " + typed, "\u03a9")))
            tokens.back() += " " + typed;
        else
            tokens.push_back(typed);
    };
    for (const char ch : text) {
        if (!isListSeparator(static_cast<unsigned char>(ch))) {
            token += ch;
        } else {
            flush(token);
        }
    }
    flush(token);
    return tokens;
}

// Why a typed token is no resistance; "" when it is one.
std::string tokenProblem(const std::string& token, double value) {
    const std::string quoted = "„" + htmlEscape(token) + "“";
    // The order matters: size is tested first so that a huge number gets its own message, and NaN
    // must be caught before the sign test because NaN <= 0 is false.
    if (numberTooLarge(token))
        return "Tallet " + quoted + " er for stort til at regne med.";
    if (!std::isfinite(value))
        return "Jeg kan ikke læse " + quoted + " som en modstandsværdi.";
    if (value <= 0)
        return "Værdien " + quoted +
               " er ikke en gyldig modstand – en modstand skal være større end 0 Ω.";
    return "";
}

// Builds formula text with indices from 1: prefix "R", n = 3, before "1/" and sep "+" give
// "1/R1+1/R2+1/R3".
std::string numberedJoin(const std::string& prefix, std::size_t n, const std::string& before,
                         const std::string& sep) {
    std::vector<std::string> parts;
    for (std::size_t i = 1; i <= n; ++i)
        parts.push_back(before + prefix + std::to_string(i));
    return join(parts, sep);
}

// Expects at least one resistance, all finite and above 0, which resSolve has checked; a
// non-finite u means no voltage. Results are written to out only at the end, and vals keeps the
// named values for the caller. With 100 and 300 Ω in parallel on 12 V, Rt is 75 Ω, It 0.16 A, and
// the branches carry 0.12 and 0.04 A.
void solveRes(ToolOut& out, const std::vector<double>& rs, double u, bool series,
              std::map<std::string, double>& vals) {
    const std::size_t n = rs.size();
    const bool hasU = std::isfinite(u);
    const auto key = [](const char* letter, std::size_t i) {
        return std::string(letter) + std::to_string(i);
    };
    std::vector<SectionPair> sections;
    for (std::size_t i = 1; i <= n; ++i)
        vals[key("R", i)] = rs[i - 1];
    const std::string rtFormula =
        series ? numberedJoin("R", n, "", "+") : "1/(" + numberedJoin("R", n, "1/", "+") + ")";
    sections.emplace_back(series ? "Serie: modstandene lægges sammen (s. 3)"
                                 : "Parallel: 1/R = 1/R₁ + 1/R₂ + … (s. 4)",
                          stepEvalText("Rt", rtFormula, vals, "Ω", nullptr).html);
    // stepEvalText has stored its result in vals under the target name, which is why Rt can be
    // fetched here and used by the next formulas.
    const double rt = vals.at("Rt");

    std::vector<CompText> comps;
    std::string table;
    if (hasU) {
        vals["U"] = u;
        sections.emplace_back("Samlet strøm – Ohms lov (s. 3)",
                              stepEvalText("It", "U/Rt", vals, "A", nullptr).html);
        sections.emplace_back("Samlet effekt – effektloven (s. 3)",
                              stepEvalText("Pt", "U*It", vals, "W", nullptr).html);
        std::string body;
        // The quantity the connection makes common is copied, and the other is worked out by Ohm's
        // law. In series, 100 and 200 Ω on 12 V carry 0.04 A, giving 4 and 8 V.
        for (std::size_t i = 1; i <= n; ++i) {
            const std::string r = key("R", i);
            if (series) {
                body += stepEvalText(key("U", i), "It*" + r, vals, "V", nullptr).html;
                vals[key("I", i)] = vals.at("It");
            } else {
                body += stepEvalText(key("I", i), "U/" + r, vals, "A", nullptr).html;
                vals[key("U", i)] = u;
            }
            vals[key("P", i)] = vals.at(key("U", i)) * vals.at(key("I", i));
        }
        sections.emplace_back(series
                                  ? "Spænding over hver modstand – I er den samme overalt i serie"
                                  : "Strøm gennem hver modstand – U er den samme over alle grene",
                              body);
        // The sum has U or It as its target, so it works on a copy; otherwise the recomputed
        // total, perhaps off in the last digits, would replace the value that the figure and the
        // caller get.
        auto copy = vals;
        const std::string sumHtml =
            series ? stepEvalText("U", numberedJoin("U", n, "", "+"), copy, "V", nullptr).html
                   : stepEvalText("It", numberedJoin("I", n, "", "+"), copy, "A", nullptr).html;
        sections.emplace_back(series ? "Kontrol – Kirchhoffs 2. lov"
                                     : "Kontrol – Kirchhoffs 1. lov",
                              sumHtml + "<p class=\"ok\">✓ Passer</p>");

        table = "<div class=\"tbl\"><table><tr><th>Modstand</th><th>R [Ω]</th><th>U [V]</th>"
                "<th>I [A]</th><th>P [W]</th></tr>";
        for (std::size_t i = 1; i <= n; ++i)
            table += "<tr><td>" + varSpan(key("R", i)) + "</td><td>" + fmtNum(rs[i - 1], 5) +
                     "</td><td>" + fmtNum(vals.at(key("U", i)), 5) + "</td><td>" +
                     fmtNum(vals.at(key("I", i)), 5) + "</td><td>" +
                     fmtNum(vals.at(key("P", i)), 5) + "</td></tr>";
        table += "</table></div>";
        for (std::size_t i = 1; i <= n; ++i)
            comps.push_back({svgEqLabel(key("R", i), rs[i - 1], "Ω"),
                             series ? svgEqLabel(key("U", i), vals.at(key("U", i)), "V")
                                    : svgEqLabel(key("I", i), vals.at(key("I", i)), "A"),
                             "", "mut"});
    } else {
        for (std::size_t i = 1; i <= n; ++i)
            comps.push_back({svgEqLabel(key("R", i), rs[i - 1], "Ω"), "", "", "mut"});
    }

    std::string figure;
    if (n <= maxDrawn) {
        const Label source{hasU ? svgEqLabel("U", u, "V") : "", ""};
        // It exists only when a voltage was given, so the lookup has to stay behind hasU: at()
        // throws on a missing key.
        const Label current{hasU ? svgEqLabel("It", vals.at("It"), "A") : "", "hl"};
        const Label total{svgEqLabel("Rt", rt, "Ω"), "hl"};
        const std::string caption =
            std::string(series ? "Serieforbindelse – " : "Parallelforbindelse – ") + varSpan("Rt") +
            " = " + fmtValUnit(rt, "Ω");
        figure = series ? seriesFigure(comps, hasU ? &source : nullptr, hasU ? &current : nullptr,
                                       caption)
                        : parallelFigure(comps, hasU ? &source : nullptr, &total,
                                         hasU ? &current : nullptr, caption);
    }

    out.html = "<div class=\"result\"><div class=\"spoiler\"><div class=\"facit\"><span "
               "class=\"k\">FACIT</span> <span class=\"big\">" +
               varSpan("Rt") + " = " + fmtValUnit(rt, "Ω") + "</span>" + siCrumb(rt, "Ω") +
               "</div>" + figure + table + "</div>" + stepsHtml(sections) + "</div>";
    out.values = {{"Ω", rt, "Rt"}};
}

} // namespace

ToolOut& resSolve(ToolOut& out, const std::string& values, const std::string& voltage, bool series,
                  std::map<std::string, double>* worked) {
    const StepNoteScope describer(mapDescriber(resDescriptions()));
    // Clears whatever an earlier run left in the caller's object, so an early return carries
    // nothing over from it.
    out = ToolOut();
    const std::vector<std::string> tokens = readTokens(values);
    if (tokens.empty()) {
        out.message = msgBox("Skriv mindst én gyldig modstandsværdi (større end 0).", true);
        return out;
    }
    std::vector<double> rs;
    for (const std::string& token : tokens) {
        rs.push_back(parseNumberIn(token, "\u03a9"));
        // The first token that is no resistance is named, so the student knows what to mend.
        if (const std::string problem = tokenProblem(token, rs.back()); !problem.empty()) {
            out.message = msgBox(problem, true);
            return out;
        }
    }
    const double u = parseNumber(voltage);
    std::map<std::string, double> vals;
    try {
        solveRes(out, rs, u, series, vals);
    } catch (const std::exception& e) {
        // Only absurd sizes overflow; the page must stay usable. The value to suspect is named
        // as the working numbers the resistors.
        out = ToolOut();
        std::map<std::string, double> typed;
        for (std::size_t i = 0; i < rs.size(); ++i)
            typed["R" + std::to_string(i + 1)] = rs[i];
        if (std::isfinite(u))
            typed["U"] = u;
        const FieldFault fault = workingFault(e, typed);
        out.message = fault.message;
        // The resistors share one text, so a name like R2 matches no input of its own; only a
        // fault in U alone is passed on as a field.
        if (fault.keys == std::vector<std::string>{"U"})
            out.fields = fault.keys;
        return out;
    }
    // Reached only on success, so a failed run leaves the caller's map as it was.
    if (worked)
        *worked = std::move(vals);
    out.ok = true;
    return out;
}

} // namespace fl
