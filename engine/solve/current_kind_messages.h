#pragma once

#include <string>

// Why a circuit stops on the page of one kind of current, said as it is: coils and capacitors
// are direct-current parts too (a relay, a smoothing capacitor), and 0 Hz is direct current.
// Each says what to do on the page itself; none sends the student to a page that sends them
// back.

namespace fl {

// A coil or a capacitor drawn on the direct-current page, which works with resistors.
std::string reactiveInDirectCurrentMessage();

// A frequency of 0 Hz on the alternating-current page.
std::string zeroFrequencyMessage();

} // namespace fl
