#include "tools/motor_solve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>

#include "catalogue/units.h"
#include "core/expr.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "tools/field_checks.h"
#include "tools/motor_figure.h"
#include "tools/solver_format.h"
#include "tools/step_helpers.h"

namespace fl {

namespace {

std::vector<std::string> motorResultKeys(bool starDelta) {
    std::vector<std::string> keys = {"P_1",    "eta", "P_tab", "S",   "Q", "I_N", "P_2",
                                     "cosphi", "n_s", "s",     "f_r", "M", "I_st"};
    if (starDelta)
        keys.push_back("I_stY");
    return keys;
}

std::string labelOf(const std::string& key) {
    const auto& table = motorLabels();
    const auto it = table.find(key);
    return it == table.end() ? "" : it->second;
}

struct Finding {
    std::string line;
    bool far = false;
};

// Every step whose values are all known, against its formula. A formula that gives no finite
// value for a finite held one is as far off as can be.
std::vector<Finding> findings(const std::vector<FormulaStep>& steps,
                              const std::map<std::string, double>& values) {
    std::vector<Finding> out;
    for (const FormulaStep& step : steps) {
        if (!step.parsed || !values.count(step.key))
            continue;
        bool complete = true;
        for (const std::string& var : variablesOf(step.parsed))
            complete = complete && values.count(var);
        if (!complete)
            continue;
        const double held = values.at(step.key);
        double computed = std::numeric_limits<double>::quiet_NaN();
        try {
            computed = evaluate(step.parsed, values);
        } catch (const std::exception&) {
        }
        if (!std::isfinite(held))
            continue;
        double diff = std::numeric_limits<double>::infinity();
        if (std::isfinite(computed))
            diff =
                std::abs(held - computed) / std::max({std::abs(held), std::abs(computed), 1e-12});
        if (!(diff > 1e-6))
            continue;
        out.push_back({step.explanation + ": " + varSpan(step.key) + " = " + fmtNum(held, 5) +
                           ", formlen giver " + fmtNum(computed, 5),
                       diff > 0.03});
    }
    return out;
}

std::string findingLines(const std::vector<Finding>& all, bool far) {
    std::vector<std::string> lines;
    for (const Finding& f : all)
        if (f.far == far)
            lines.push_back(f.line);
    return join(lines, "<br>");
}

std::string checkHints(const std::map<std::string, double>& values) {
    std::string html;
    try {
        if (finiteIn(values, "P_2") && finiteIn(values, "nr")) {
            auto copy = values;
            html += "<p class=\"hint0\">Huskereglen M ≈ 9550 · P₂[kW] / n skal give næsten det "
                    "samme moment:</p>" +
                    stepEvalText("M", "9550*(P_2/1000)/nr", copy, "Nm", nullptr).html;
        }
        if (finiteIn(values, "P_1") && finiteIn(values, "P_2") && finiteIn(values, "P_tab")) {
            auto copy = values;
            html += "<p class=\"hint0\">Optaget effekt = afgivet effekt + tab:</p>" +
                    stepEvalText("P_1", "P_2+P_tab", copy, "W", nullptr).html;
        }
    } catch (const std::exception&) {
    }
    return html;
}

// Nameplate values are ratings: every one of them is above 0. The speed has its own check.
std::span<const ToolRange> motorTypedRanges() {
    static const ToolRange ranges[] = {
        {"U_N", "V", positiveRange()},
        {"f", "Hz", catalogueRange("motNs", "f")},
        {"P_2", "W", positiveRange()},
        {"I_N", "A", positiveRange()},
        {"k_st", "", catalogueRange("motStart", "k_st")},
    };
    return ranges;
}

// What the solve may find, in the order of the results.
std::span<const ToolRange> motorFoundRanges() {
    static const ToolRange ranges[] = {
        {"eta", "", catalogueRange("motEta", "eta")},
        {"P_tab", "W", catalogueRange("motTab", "P_tab")},
        {"cosphi", "", catalogueRange("Pac", "cosphi")},
        {"s", "%", catalogueRange("motSlip", "s")},
    };
    return ranges;
}

// Outside these the slip on the sheet is told as far from a real motor's (per cent).
constexpr double kMaxNameplateSlip = 15;
constexpr double kMinNameplateSlip = 0.2;

// A rotor turns a little slower than the field: 0 < n < n_s. Without p the highest
// synchronous speed, one pole pair's, is the bound. "" when the speed fits or is not typed.
// A p found from n itself is named, since the user did not type it.
std::string speedProblem(const std::map<std::string, double>& known, bool foundP = false) {
    if (!finiteIn(known, "nr"))
        return "";
    const double nr = known.at("nr");
    const bool hasF = finiteIn(known, "f");
    const bool hasP = finiteIn(known, "p");
    const double ns = hasF ? 60 * known.at("f") / (hasP ? known.at("p") : 1.0) : NAN;
    if (nr > 0 && !(nr >= ns))
        return "";
    std::string bound;
    if (hasF && hasP)
        bound =
            " " + varSpan("n_s") + " = 60 · f / p = " + fmtValUnit(ns, "o/min") +
            (foundP ? " (med " + varSpan("p") + " = " + fmtNum(known.at("p"), 5) + ", som n giver)"
                    : "");
    else if (hasF)
        bound = " – ved " + fmtValUnit(known.at("f"), "Hz") + " højst " + fmtValUnit(ns, "o/min") +
                " (ét polpar)";
    return "Omdrejningstallet n skal ligge over 0 og under det synkrone omdrejningstal" + bound +
           ". Rotoren drejer altid lidt langsommere end drejefeltet.";
}

} // namespace

std::vector<FieldGroup> motorFields(bool threePhase) {
    return {
        {"Nettet",
         {{"U_N", threePhase ? "Netspænding (mellem to faser)" : "Spænding", "V",
           threePhase ? "400" : "230"},
          {"f", "Frekvens", "Hz", "50"}}},
        {"Mærkepladen",
         {{"P_2", "Afgivet effekt – akseleffekt (skriv fx 5,5k for 5,5 kW)", "W", ""},
          {"I_N", "Mærkestrøm", "A", ""},
          {"cosphi", "Effektfaktor cos φ", "", ""},
          {"eta", "Virkningsgrad η (fx 0,87)", "", ""},
          {"nr", "Omdrejningstal", "o/min", ""}}},
        {"Valgfrit",
         {{"p", "Antal polpar (findes ellers ud fra n)", "", ""},
          {"k_st", "Startstrømsfaktor I<sub>start</sub> / I<sub>N</sub> (typisk 5–8)", "", ""}}},
    };
}

std::vector<FormulaStep> motorSteps(bool threePhase, bool starDelta) {
    const std::string r = threePhase ? "sqrt(3)*" : "";
    const std::string t = threePhase ? "√3 · " : "";
    const std::string ref = "standardformel";
    std::vector<FormulaStep> steps = {
        {"P_1", r + "U_N*I_N*cosphi", "Optaget effekt fra nettet (P₁ = " + t + "U · I · cos φ)",
         ref, nullptr},
        {"eta", "P_2/P_1", "Virkningsgrad (η = P₂ / P₁)", ref, nullptr},
        {"P_tab", "P_1-P_2", "Tab i motoren (P<sub>tab</sub> = P₁ − P₂)", ref, nullptr},
        {"S", r + "U_N*I_N", "Tilsyneladende effekt (S = " + t + "U · I)", ref, nullptr},
        {"Q", "sqrt(S**2-P_1**2)", "Reaktiv effekt (Q = √(S² − P₁²))", ref, nullptr},
        {"n_s", "60*f/p", "Synkront omdrejningstal (n<sub>s</sub> = 60 · f / p)", ref, nullptr},
        {"s", "(n_s-nr)/n_s*100", "Slip (s = (n<sub>s</sub> − n) / n<sub>s</sub> · 100 %)", ref,
         nullptr},
        {"f_r", "s/100*f", "Rotorfrekvens (f<sub>r</sub> = s · f)", ref, nullptr},
        {"M", "60*P_2/(2*PI*nr)", "Moment på akslen (M = P₂ · 60 / (2 · π · n))", ref, nullptr},
        {"I_st", "k_st*I_N", "Startstrøm ved direkte start (I<sub>start</sub> = k · I<sub>N</sub>)",
         ref, nullptr},
    };
    if (starDelta)
        steps.push_back({"I_stY", "I_st/3",
                         "Startstrøm ved stjerne-trekant-start (1/3 af direkte start)", ref,
                         nullptr});
    return steps;
}

ToolOut& motorSolve(ToolOut& out, const std::map<std::string, std::string>& fields, bool threePhase,
                    bool starDelta) {
    StepNoteScope describe(mapDescriber(motorLabels()));
    out = ToolOut();
    out.title = "Motor";

    const KnownValues kv = knownValues(fields);
    if (!kv.bad.empty()) {
        out.message = unreadableMessage(kv);
        out.fields = kv.bad;
        return out;
    }
    std::map<std::string, double> known = kv.values;
    std::string notes;
    if (finiteIn(known, "eta") && known.at("eta") > 1 && known.at("eta") <= 100) {
        known["eta"] /= 100;
        notes += msgBox(
            "η er skrevet i procent – der regnes med η = " + fmtNum(known["eta"], 5) + ".", false);
    }
    const auto outside = [&known](const char* key) {
        return finiteIn(known, key) && (known.at(key) <= 0 || known.at(key) > 1);
    };
    if (outside("eta")) {
        out.message = msgBox("Virkningsgraden η skal være mellem 0 og 1 (fx 0,87).", true);
        out.fields = {"eta"};
        return out;
    }
    if (outside("cosphi")) {
        out.message = msgBox("cos φ skal være mellem 0 og 1 (fx 0,83).", true);
        out.fields = {"cosphi"};
        return out;
    }
    // The whole-number test stays in double: an int cast of a huge p is undefined.
    if (finiteIn(known, "p") &&
        (known.at("p") < 1 || std::abs(known.at("p") - std::round(known.at("p"))) > 1e-9)) {
        out.message = msgBox("Antal polpar p skal være et helt tal (1, 2, 3 …). En 4-polet motor "
                             "har 2 polpar.",
                             true);
        out.fields = {"p"};
        return out;
    }
    if (const FieldFault fault = typedOutOfRange(known, motorTypedRanges()); !fault.empty()) {
        out.message = fault.message;
        out.fields = fault.keys;
        return out;
    }
    if (const std::string speed = speedProblem(known); !speed.empty()) {
        out.message = msgBox(speed, true);
        out.fields = {"nr"};
        return out;
    }
    const std::set<std::string> given = [&known] {
        std::set<std::string> keys;
        for (const auto& [key, value] : known)
            keys.insert(key);
        return keys;
    }();
    std::map<std::string, double> values = known;

    std::vector<SheetStep> steps;
    if (!finiteIn(values, "p") && finiteIn(values, "nr") && finiteIn(values, "f") &&
        values.at("nr") > 0 && values.at("nr") < 60 * values.at("f")) {
        const double quotient = 60 * values.at("f") / values.at("nr");
        const std::string tooLarge =
            "Frekvensen er alt for stor til at regne antallet af polpar ud. Tjek f – på det "
            "danske net er den 50 Hz.";
        if (!std::isfinite(quotient)) {
            out.message = msgBox(tooLarge, true);
            return out;
        }
        const double p = std::max(1.0, std::floor(quotient + 1e-9));
        // n on a synchronous speed (1000 o/min at 50 Hz) is no running motor's: the rotor
        // would turn with the field and take no load.
        {
            auto withP = values;
            withP["p"] = p;
            if (const std::string speed = speedProblem(withP, true); !speed.empty()) {
                out.message = msgBox(speed, true);
                out.fields = {"nr"};
                return out;
            }
        }
        std::string body;
        try {
            auto copy = values;
            // 60 · f / n is not yet the number of pole pairs: that is the whole number below.
            const StepNoteScope quotientNote([](const std::string& key) {
                return key == "p" ? std::string("60 · f / n – endnu ikke rundet ned")
                                  : std::string();
            });
            body = "<p class=\"hint0\">Rotoren drejer lidt langsommere end drejefeltet, så det "
                   "synkrone omdrejningstal er det nærmeste <b>over</b> n. Regn 60 · f / n, og "
                   "rund <b>ned</b> til et helt tal:</p>" +
                   stepEvalText("p", "60*f/nr", copy, "", nullptr).html +
                   eqTable({{varSpan("p"), "<b>" + fmtNum(p, 5) + "</b>",
                             "rundet ned til et helt antal polpar", false}});
        } catch (const std::exception&) {
            out.message = msgBox(tooLarge, true);
            return out;
        }
        values["p"] = p;
        steps.push_back({"Antal polpar ud fra omdrejningstallet", "", body, "", ""});
    }

    StepSolution solution;
    try {
        solution = solveSteps(motorSteps(threePhase, starDelta), values, {});
    } catch (const std::exception& e) {
        // The typed value to suspect is named where one is far out of the ordinary.
        const FieldFault fault =
            outOfNumbers(known, dynamic_cast<const TooLargeError*>(&e) != nullptr);
        out.message = !fault.empty() ? fault.message
                                     : msgBox("Med de tal kan programmet ikke regne. Tjek, at "
                                              "tallene er rimelige for en motor.",
                                              true);
        out.fields = fault.keys;
        return out;
    }
    if (steps.empty() && solution.solved.empty()) {
        out.message = msgBox("Med de tal kan programmet ikke finde mere. Udfyld fx U, I og cos φ "
                             "(så findes P₁), og P₂ eller η.",
                             true);
        return out;
    }
    steps.insert(steps.end(), solution.solved.begin(), solution.solved.end());
    for (const ToolRange& range : motorFoundRanges()) {
        if (given.count(range.key) || !finiteIn(values, range.key))
            continue;
        const FieldFault fault = foundOutOfRange(range.key, values.at(range.key), range,
                                                 plainDescription(labelOf(range.key)),
                                                 sourcesOf(range.key, solution.solved, given));
        if (!fault.empty()) {
            out.message = fault.message;
            out.fields = fault.keys;
            return out;
        }
    }

    // A nameplate's slip is a few per cent; far from that, n or p is likely mistyped.
    if (!given.count("s") && finiteIn(values, "s")) {
        const double slip = values.at("s");
        if (slip > kMaxNameplateSlip || slip < kMinNameplateSlip)
            notes += msgBox("Slippet " + varSpan("s") + " = " + fmtValUnit(slip, "%") +
                                " ligger langt uden for, hvad en asynkronmotor har ved "
                                "mærkedrift (normalt ca. 1–8 %). Tjek omdrejningstallet n" +
                                (finiteIn(known, "p") ? " og antallet af polpar p."
                                                      : " – antallet af polpar er fundet ud "
                                                        "fra n."),
                            true);
    }

    const std::vector<Finding> found = findings(solution.steps, values);
    const std::string nearLines = findingLines(found, false);
    const std::string farLines = findingLines(found, true);
    if (!nearLines.empty())
        notes += msgBox("Nogle tal passer næsten, men ikke helt – det er normalt, fordi tallene "
                        "på en mærkeplade er afrundede:<br>" +
                            nearLines,
                        false);
    if (!farLines.empty())
        notes +=
            msgBox("Nogle af de givne tal passer ikke sammen – tjek dem:<br>" + farLines, true);

    std::vector<std::string> missing;
    for (const std::string& key : motorResultKeys(starDelta))
        if (!finiteIn(values, key))
            missing.push_back(key);
    if (!missing.empty()) {
        const auto lacks = [&missing](const char* key) {
            return std::find(missing.begin(), missing.end(), key) != missing.end();
        };
        std::string hints;
        if ((lacks("s") || lacks("M") || lacks("n_s") || lacks("f_r")) && !finiteIn(known, "nr"))
            hints += " Skriv omdrejningstallet n for at få slip og moment.";
        if (lacks("I_st") && !finiteIn(known, "k_st"))
            hints += " Skriv startstrømsfaktoren k (typisk 5–8) for at få startstrømmen.";
        notes += msgBox("Kunne ikke findes med de givne tal: " + keyListHtml(missing) + "." + hints,
                        false);
    }

    std::vector<std::string> rows;
    for (const std::string& key : given)
        rows.push_back(
            knownRow(key, kv.texts.at(key), known.at(key), unitForSymbol(key), labelOf(key)));

    std::vector<KvCell> cells;
    std::vector<std::string> tableKeys = motorResultKeys(starDelta);
    tableKeys.push_back("p");
    for (const std::string& key : tableKeys)
        if (finiteIn(values, key))
            cells.push_back(
                {varSpan(key) + " <span class=\"crumb\">" + lower(labelOf(key)) + "</span>",
                 values.at(key), unitForSymbol(key), !given.count(key)});

    const auto foundClass = [&given](const std::string& key) { return notGivenClass(given, key); };
    const auto noClass = [](const std::string&) { return std::string(); };
    SheetCard sheet;
    sheet.crumb = "Motor";
    sheet.title = "Udregning af motoren";
    sheet.spoiler = figImg(motorFigure(values, foundClass, threePhase, starDelta), 720) +
                    "<p class=\"crumb center\">Blå værdier er fundet ved udregning</p>";
    sheet.spoilerAlt = figImg(motorFigure(known, noClass, threePhase, starDelta), 720);
    sheet.intro = notes;
    sheet.known = rows;
    sheet.steps = steps;
    sheet.results = kvGrid(cells);
    sheet.check = checkHints(values);
    out.html = "<div class=\"result\">" + sheetCard("msheet", sheet) + "</div>";

    for (const std::string& key : motorResultKeys(starDelta))
        if (!given.count(key) && finiteIn(values, key))
            out.values.push_back({unitForSymbol(key), values.at(key), key});
    out.ok = true;
    return out;
}

} // namespace fl
