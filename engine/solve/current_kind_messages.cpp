#include "solve/current_kind_messages.h"

#include "solve/circuit_solve.h"

namespace fl {

namespace {

// Once the current has settled, a coil and a capacitor in a direct-current circuit are worked
// as what they then are; said after an adverbial, so the verb comes first.
const char* const kSettled = "er en spole kun sin egen (ohmske) modstand, og en opladet "
                             "kondensator lader ingen jævnstrøm gå igennem";

const char* const kRedraw = "spolen som en modstand med spolens egen modstand og uden den gren, "
                            "kondensatoren sidder i";

} // namespace

std::string reactiveInDirectCurrentMessage() {
    return std::string(
               "Her på siden regnes jævnstrømskredsløb med modstande. Spoler og "
               "kondensatorer findes også i jævnstrømskredsløb – fx spolen i et relæ og "
               "glattekondensatoren i en strømforsyning – men når strømmen har lagt sig, ") +
           kSettled + ". Tegn derfor kredsen med modstande: " + kRedraw +
           " – der løber ingen strøm i den. Sidder en kondensator i serie med hele kredsen, "
           "løber der slet ingen strøm.";
}

std::string zeroFrequencyMessage() {
    return std::string("f = 0 Hz er jævnstrøm, og her på siden regnes med vekselstrøm: skriv en "
                       "frekvens over 0 Hz (normalt 50 Hz). Ved jævnstrøm ") +
           kSettled + ". Vil du regne kredsen med jævnstrøm, så tegn den med modstande under <b>" +
           circuitPagePlace("kreds") + "</b>: " + kRedraw + ".";
}

} // namespace fl
