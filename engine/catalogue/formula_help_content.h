#pragma once

#include "catalogue/formula_help.h"

// The help texts by topic, added in this order by formelHelpCatalogue.
namespace fl {

void addDirectCurrentHelp(FormelHelpTable& t);      // Ohm's law to the transformer
void addAlternatingCurrentHelp(FormelHelpTable& t); // alternating current, parallel circuits
void addEnergyMotorHelp(FormelHelpTable& t);        // compensation, energy and price, motors
void addThreePhaseHelp(FormelHelpTable& t);         // three-phase power, star and delta, faults
void addInstallationTestHelp(FormelHelpTable& t);   // earth, breakers, loop impedance
void addMathHelp(FormelHelpTable& t);               // triangles, areas, circles, vectors

} // namespace fl
