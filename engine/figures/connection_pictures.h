#pragma once

#include <string>
#include <vector>

namespace fl {

// Texts of one component of a connection picture, handed to Schematic::component.
struct CompText {
    std::string name;  // main text; nameCls exactly "hl" also highlights the box
    std::string value; // second text, may be empty
    std::string nameCls;
    std::string valueCls;
};

// A text with its class list.
struct Label {
    std::string text;
    std::string cls;
};

// How the parts of a connection picture are drawn: kinds holds one letter per component, 'L'
// a coil, 'C' a capacitor, anything else (or none) a resistor; an alternating source is a
// circle with "~", else the source is a battery.
struct PartKinds {
    std::string kinds;
    bool alternating = false;
};

// Components in a row on one loop, with an optional source on the left and current arrow on
// the right. An empty caption gives "Serieforbindelse".
std::string seriesFigure(const std::vector<CompText>& components, const Label* source,
                         const Label* current, const std::string& caption,
                         const PartKinds& drawn = {});

// Components as branches between two rails, fed by a source or from open terminals (with an
// optional terminals label). An empty caption gives "Parallelforbindelse".
std::string parallelFigure(const std::vector<CompText>& components, const Label* source,
                           const Label* terminals, const Label* current, const std::string& caption,
                           const PartKinds& drawn = {});

} // namespace fl
