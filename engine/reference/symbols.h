#pragma once

#include <string>
#include <vector>

namespace fl {

// A floor-plan or circuit symbol; svg is a fragment in the 120 × 60 symbol box, outlines
// inherited, dots marked class="fillc".
struct InstSymbol {
    std::string id;
    std::string name;
    std::string explanation;
    std::string svg;
};

// "<path d=\"" + data + "\"/>", the data unchanged.
std::string svgPath(const std::string& data);

extern const std::string planWall; // the wall along y 50, seen from above
extern const std::string symResistor;
extern const std::string symCoil;
extern const std::string symDiode;
extern const std::string symMakeContact;

extern const std::vector<InstSymbol> planSymbols;    // 16, in display order
extern const std::vector<InstSymbol> circuitSymbols; // 24, in display order

// The complete SVG document of a symbol body in the current palette's text colour; width 0
// gives the natural 120 × 60.
std::string symbolDocument(const std::string& body, int width);

// Registers the document and returns its figure paragraph, width × width / 2.
std::string symbolSvg(const std::string& body, int width);

} // namespace fl
