#include "reference/inst_test_solve.h"

#include <exception>
#include <utility>
#include <vector>

#include "catalogue/units.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"

namespace fl {

namespace {

// The measured voltages keep their own names on this sheet: the shared notation reads "U1" as
// a transformer's primary voltage.
const std::map<std::string, std::string>& shownKeys() {
    static const std::map<std::string, std::string> keys{
        {"U_L", "U_L"}, {"I_dn", "I_dn"}, {"U0", "U_tilslutning"}, {"U1", "U_udtag"}};
    return keys;
}

const std::string& shown(const std::string& key) {
    return shownKeys().at(key);
}

ToolOut failed(ToolOut out, const std::string& text) {
    out.ok = false;
    out.html.clear();
    out.values.clear();
    out.message = msgBox(text, true);
    return out;
}

} // namespace

ToolOut instTestSolve(const std::map<std::string, std::string>& fields, bool lighting) {
    ToolOut out;
    out.title = "Installationstest";

    std::map<std::string, std::string> form;
    for (const auto& [key, shownKey] : shownKeys()) {
        const auto it = fields.find(key);
        form[key] = it == fields.end() ? "" : it->second;
    }
    const KnownValues kv = knownValues(form);
    if (!kv.bad.empty()) {
        std::vector<std::string> spans;
        for (const auto& key : kv.bad)
            spans.push_back(varSpan(shown(key)));
        return failed(std::move(out), "Jeg kan ikke læse " + join(spans, ", "));
    }
    const auto& known = kv.values;
    const bool earthPair = known.count("U_L") && known.count("I_dn");
    const bool dropPair = known.count("U0") && known.count("U1");
    if (!earthPair && !dropPair)
        return failed(std::move(out),
                      "Udfyld tilladt berøringsspænding og RCD'ens mærkeudløserstrøm for at få den "
                      "største tilladte overgangsmodstand til jord – og/eller de to målte "
                      "spændinger for at få spændingsfaldet.");

    const std::string notPositive = "Værdierne skal være større end 0.";
    std::map<std::string, double> v;
    std::vector<std::pair<std::string, std::string>> steps;
    std::vector<KvCell> tiles;

    std::string knownHtml = "<div class=\"known\">";
    for (const char* key : {"U_L", "I_dn", "U0", "U1"}) {
        const auto it = known.find(key);
        if (it == known.end())
            continue;
        v[shown(key)] = it->second;
        knownHtml += "<div>" +
                     eqHtml(shown(key), kv.texts.at(key), it->second, unitForSymbol(key)) +
                     "</div>";
    }
    steps.emplace_back("Det kender vi", knownHtml + "</div>");

    try {
        if (earthPair) {
            const double uL = known.at("U_L");
            if (!(known.at("I_dn") > 0 && uL > 0))
                return failed(std::move(out), notPositive);
            const auto re = stepEvalText("R_e", "U_L/I_dn", v, "Ω", nullptr);
            const double rE = v.at("R_e");
            steps.emplace_back(
                "Største tilladte overgangsmodstand til jord – berøringsspændingen må højst nå "
                "U<sub>L</sub>, når fejlstrømmen er IΔn",
                re.html +
                    "<p class=\"hint0\">Ved en fejl løber fejlstrømmen gennem jordelektroden, og "
                    "berøringsspændingen bliver R<sub>e</sub> · I<sub>fejl</sub>. "
                    "Fejlstrømsafbryderen udløser senest ved IΔn, så R<sub>e</sub> · IΔn må ikke "
                    "overstige " +
                    fmtValUnit(uL, "V") + ". Målt jordmodstand skal være <b>mindre end " +
                    fmtValUnit(rE, "Ω") +
                    "</b> – og helst meget mindre, for jordmodstanden stiger i tørke og "
                    "frost.</p>");
            tiles.push_back({"R_e", rE, "Ω", true});
            out.values.push_back({"Ω", rE, "R_e"});
        }
        if (dropPair) {
            const double u0 = known.at("U0");
            if (!(u0 > 0))
                return failed(std::move(out), notPositive);
            steps.emplace_back(
                "Spændingsfaldet i volt – forskellen mellem tilslutningsstedet og udtaget",
                stepEvalText("dU", "U_tilslutning-U_udtag", v, "V", nullptr).html);
            steps.emplace_back("Spændingsfaldet i procent af spændingen ved tilslutningsstedet",
                               stepEvalText("dUp", "dU*100/U_tilslutning", v, "%", nullptr).html);
            const double dU = v.at("dU");
            const double dUp = v.at("dUp");
            const double limit = lighting ? 3 : 5;
            // Measured voltages are typed rounded; a drop a hair above the limit passes.
            const bool within = limit + 1e-9 >= dUp;
            steps.emplace_back(
                std::string("Kontrol mod grænsen – ") +
                    (lighting ? "3 % for belysning" : "5 % for andre grupper") + " (Tabel G.52.1)",
                "<p>" + varSpan("dUp") + " = " + fmtValUnit(dUp, "%") + (within ? " ≤ " : " > ") +
                    fmtValUnit(limit, "%") + "</p>" +
                    (within ? "<p class=\"ok\">✓ Spændingsfaldet er inden for grænsen</p>"
                            : "<p class=\"bad\">✗ Spændingsfaldet er for stort – større "
                              "tværsnit eller del gruppen op</p>") +
                    "<p class=\"hint0\">Grænsen i volt er " + fmtValUnit(limit * u0 / 100, "V") +
                    " ved " + fmtValUnit(u0, "V") +
                    ". Husk, at faldet skal regnes ved den strøm, gruppen er dimensioneret til, "
                    "ikke ved den tilfældige belastning under målingen.</p>");
            tiles.push_back({"dU", dU, "V", true});
            tiles.push_back({"dUp", dUp, "%", true});
            out.values.push_back({"V", dU, "dU"});
            out.values.push_back({"%", dUp, "dUp"});
        }
    } catch (const std::exception&) {
        return failed(std::move(out), notPositive);
    }

    out.html = "<div class=\"result\"><div class=\"spoiler\">" + kvGrid(tiles) + "</div>" +
               stepsHtml(steps) + "</div>";
    out.message.clear();
    out.ok = true;
    return out;
}

} // namespace fl
