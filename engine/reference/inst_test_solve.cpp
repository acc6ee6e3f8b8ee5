/*
 * Solves the installation-test form: the largest allowed earth resistance from touch voltage and
 * residual current, and the voltage drop from two measured voltages. instTestSolve reads the
 * fields, refuses bad input through the helpers, and then lets stepEvalText work out each result
 * and store it in the map v, where later steps find it. Either pair of fields is enough, and with
 * both filled in both parts are answered. A fault in one part refuses the whole answer.
 */
#include "reference/inst_test_solve.h"

#include <exception>
#include <utility>
#include <vector>

#include "catalogue/drop_limits.h"
#include "catalogue/isolate.h"
#include "catalogue/units.h"
#include "core/form_reading.h"
#include "core/number_format.h"
#include "core/overflow.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "core/step_eval.h"
#include "core/text_util.h"
#include "reference/inst_test_messages.h"
#include "tools/cable_tool_shared.h"
#include "tools/field_checks.h"
#include "tools/solver_format.h"

namespace fl {

namespace {

// The measured voltages keep their own names on this sheet: the shared notation reads "U1" as
// a transformer's primary voltage.
const std::map<std::string, std::string>& shownKeys() {
    // The left names are the form's field keys, the right ones the names used in v, in formulas
    // and on the sheet. Renaming one on the right means changing the formula strings below too.
    static const std::map<std::string, std::string> keys{
        {"U_L", "U_L"}, {"I_dn", "I_dn"}, {"U0", "U_tilslutning"}, {"U1", "U_udtag"}};
    return keys;
}

// at() throws for a key outside the map, so callers must pass one of the four form keys.
const std::string& shownKey(const std::string& key) {
    return shownKeys().at(key);
}

// Clears html and values because a refusal can come late: the earth part may already have stored
// R_e when the voltages turn out to be wrong. The title is kept.
ToolOut failedWithBox(ToolOut out, std::string box) {
    out.ok = false;
    out.html.clear();
    out.values.clear();
    out.message = std::move(box);
    return out;
}

ToolOut failed(ToolOut out, const std::string& text) {
    return failedWithBox(std::move(out), msgBox(text, true));
}

// A refusal with the fields it is about marked.
ToolOut refusedFields(ToolOut out, FieldFault fault) {
    // The message speaks of fields by their shown names, while fault.keys holds the form's own
    // keys, such as "U0", so that the right boxes are marked.
    out = failedWithBox(std::move(out), std::move(fault.message));
    out.fields = std::move(fault.keys);
    return out;
}

// The bad fields of kv under the names the sheet shows them by.
KnownValues shownBadFields(const KnownValues& kv) {
    KnownValues named;
    for (const auto& key : kv.bad)
        named.bad.push_back(shownKey(key));
    for (const auto& key : kv.tooLarge)
        named.tooLarge.push_back(shownKey(key));
    return named;
}

// What is wrong with the two measured voltages, with the fields to mark; empty when nothing is. The
// outlet lies after the supply point on the same circuit, so its voltage can only be lower: a
// higher one is a measuring or typing error and must not pass as a small drop.
FieldFault measuredVoltagesFault(const KnownValues& kv) {
    FieldRange supply =
        supplyVoltageRange("U0", shownKey("U0"), "spændingen ved tilslutningsstedet");
    // A scratch result: refuseOutOfRange writes its refusal here, and only the message and the
    // fields are passed on.
    ToolOut range;
    if (refuseOutOfRange(range, kv, {supply}))
        return {range.message, range.fields};
    const double u0 = kv.values.at("U0");
    const double u1 = kv.values.at("U1");
    const std::string outlet = varSpan(shownKey("U1"));
    // Zero is let through: 230 V at the supply and 0 V at the outlet count as a drop of 100 %.
    if (u1 < 0)
        return {msgBox(outlet + " kan ikke være negativ – en målt spænding er altid positiv. Tjek "
                                "målingen i udtaget.",
                       true),
                {"U1"}};
    // Equal voltages pass as a drop of 0. Both fields are marked, since either reading may be the
    // wrong one or the two may be swapped.
    if (u1 > u0)
        return {msgBox(outlet + " = " + fmtValUnit(u1, "V") + " er højere end " +
                           varSpan(shownKey("U0")) + " = " + fmtValUnit(u0, "V") +
                           ". Spændingen i udtaget kan ikke være højere end ved "
                           "tilslutningsstedet – det er en måle- eller tastefejl. Mål igen, og "
                           "tjek, at de to spændinger ikke er byttet om.",
                       true),
                {"U0", "U1"}};
    return {};
}

} // namespace

ToolOut instTestSolve(const std::map<std::string, std::string>& fields, bool lighting) {
    ToolOut out;
    out.title = "Installationstest";

    std::map<std::string, std::string> form;
    // A field that was not sent becomes an empty text, so form holds all four keys and
    // form.at("I_dn") further down cannot throw. Other fields are ignored.
    for (const auto& [key, shownKey] : shownKeys()) {
        const auto it = fields.find(key);
        form[key] = it == fields.end() ? "" : it->second;
    }
    const KnownValues kv = knownValues(form);
    // Comes before the test for complete pairs, so that a mistyped value is reported as unreadable
    // and not as missing.
    if (!kv.bad.empty())
        return refusedFields(std::move(out), {unreadableMessage(shownBadFields(kv)), kv.bad});
    const auto& known = kv.values;
    const bool earthPair = known.count("U_L") && known.count("I_dn");
    const bool dropPair = known.count("U0") && known.count("U1");
    if (!earthPair && !dropPair)
        return failed(std::move(out),
                      "Udfyld tilladt berøringsspænding og RCD'ens mærkeudløserstrøm for at få den "
                      "største tilladte overgangsmodstand til jord – og/eller de to målte "
                      "spændinger for at få spændingsfaldet.");

    std::map<std::string, double> v;
    std::vector<std::pair<std::string, std::string>> steps;
    std::vector<KvCell> tiles;

    std::string knownHtml = "<div class=\"known\">";
    // The list sets the order on the sheet. A lone value from a half-filled pair is shown here
    // too, but takes no part in any calculation.
    for (const char* key : {"U_L", "I_dn", "U0", "U1"}) {
        const auto it = known.find(key);
        if (it == known.end())
            continue;
        // Stored under the shown name, because the formulas below look their inputs up in v by
        // that name.
        v[shownKey(key)] = it->second;
        knownHtml += "<div>" +
                     eqHtml(shownKey(key), kv.texts.at(key), it->second, unitForSymbol(key)) +
                     "</div>";
    }
    knownHtml += "</div>";
    // Read as typed, as every field reads; what an installer means is said beside it.
    if (const auto bare = bareNumberReading("I_dn", form.at("I_dn")))
        knownHtml += msgBox(residualCurrentReadNote(*bare), false);
    steps.emplace_back("Det kender vi", knownHtml);

    try {
        if (earthPair) {
            const double uL = known.at("U_L");
            // No touch voltage or no trip current leaves no earth resistance to allow.
            static const ToolRange earth[] = {{"U_L", "V", positiveRange()},
                                              {"I_dn", "A", positiveRange()}};
            if (FieldFault fault = typedOutOfRange(known, earth); !fault.empty())
                return refusedFields(std::move(out), std::move(fault));
            // Comes after the check for positive values, so 0 V gets the range message and 230 V
            // the explanation of the limit.
            if (std::string why = touchVoltageLimitFault(uL); !why.empty())
                return refusedFields(std::move(out), {msgBox(why, true), {"U_L"}});
            // Stores the result in v as "R_e", which the next line reads. 50 V and 30 mA give 50 /
            // 0.03 = 1667 Ω; a bare 30, read as amperes, gives 1.67 Ω, which is why the note above
            // is shown beside the known values.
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
            // Must come before the steps, which would otherwise show a negative drop for swapped
            // voltages. The check reads both voltages with at(), so it belongs inside the dropPair
            // branch.
            if (FieldFault fault = measuredVoltagesFault(kv); !fault.empty())
                return refusedFields(std::move(out), std::move(fault));
            steps.emplace_back(
                "Spændingsfaldet i volt – forskellen mellem tilslutningsstedet og udtaget",
                stepEvalText("dU", "U_tilslutning-U_udtag", v, "V", nullptr).html);
            // Uses the dU that the step before stored in v, so the two steps cannot change places.
            // With 230 V and 223 V, dU is 7 V and dUp is 700 / 230 = 3.04 %.
            steps.emplace_back("Spændingsfaldet i procent af spændingen ved tilslutningsstedet",
                               stepEvalText("dUp", "dU*100/U_tilslutning", v, "%", nullptr).html);
            const double dU = v.at("dU");
            const double dUp = v.at("dUp");
            // The 3.04 % from 230 V and 223 V is too much for lighting but within the limit for
            // other circuits. The step title below writes 3 % and 5 % as text and must follow
            // these constants.
            const double limit = lighting ? dropLimitLighting : dropLimitOther;
            // Measured voltages are typed rounded; a drop a hair above the limit passes.
            const bool within = limit + 1e-9 >= dUp;
            // The limit in volts is taken from the measured supply voltage, not a nominal one: 3 %
            // of 230 V is 6.9 V, but 3 % of 225 V is 6.75 V.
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
    } catch (const TooLargeError&) {
        // Handlers are tried in order, so this one stands before the general one to give numeric
        // overflow its own text.
        return failed(std::move(out), tooLargeAnswerText);
    } catch (const std::exception& e) {
        // Also catches what at() throws if a step did not store its result; known lets the fault
        // be tied to the typed fields.
        return refusedFields(std::move(out), workingFault(e, known));
    }

    // Reached only when no part was refused, so tiles and steps cover each complete pair; the
    // tiles with the results stand above the steps.
    out.html = "<div class=\"result\"><div class=\"spoiler\">" + kvGrid(tiles) + "</div>" +
               stepsHtml(steps) + "</div>";
    out.message.clear();
    out.ok = true;
    return out;
}

} // namespace fl
