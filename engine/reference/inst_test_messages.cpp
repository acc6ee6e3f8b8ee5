/*
 * Words the two messages about installation-test values that can be read but are probably not what
 * was meant, as HTML for the caller to put in a box or beside the known values.
 */
#include "reference/inst_test_messages.h"

#include "catalogue/protection_facts.h"
#include "core/number_format.h"
#include "core/quantity.h"

namespace fl {

std::string residualCurrentReadNote(const BareNumberReading& reading) {
    return varSpan("I_dn") + " er læst som <b>" + reading.read +
           "</b>, fordi der ikke står noget " +
           "præfiks efter tallet. En fejlstrømsafbryder har normalt 30 mA (beskyttelse af "
           "personer) " +
           "eller 300 mA (brandbeskyttelse) – mener du " + reading.meant + ", så skriv <b>" +
           reading.write + "</b>.";
}

std::string touchVoltageLimitFault(double touchVoltage) {
    // The limit itself passes, since only a larger value is a fault; NaN passes too, because any
    // comparison with it is false.
    if (!(touchVoltage > touchVoltageLimit))
        return "";
    // 60 V gets this sentence and the closing advice; 230 V also gets the explanation about U0
    // between them.
    std::string text = varSpan("U_L") + " = " + fmtValUnit(touchVoltage, "V") +
                       " er ingen grænse for berøringsspændingen: den må højst være " +
                       touchVoltageLimitsText + ".";
    // The voltage to earth typed where the touch-voltage limit goes: U0 / IΔn is the limit of the
    // loop impedance, not of the earth resistance.
    if (touchVoltage >= 200 && touchVoltage <= 250)
        text += " " + fmtValUnit(touchVoltage, "V") +
                " er spændingen mellem fase og jord, U<sub>0</sub> – og U<sub>0</sub> / IΔn er "
                "grænsen for jordsløjfeimpedansen Z<sub>s</sub>, ikke for overgangsmodstanden til "
                "jord.";
    return text + " Skriv 50 – eller 25 i landbrug og gartneri.";
}

} // namespace fl
