#include "learn/circuit_kinds.h"

namespace fl {

const std::vector<std::string>& circuitExerciseTitles(const std::string& kind) {
    static const std::vector<std::string> dc = {"Serieforbindelse", "Parallelforbindelse",
                                                "Blandet forbindelse", "Find den ukendte modstand"};
    static const std::vector<std::string> ac = {
        "R, L og C i serie", "Spole med tab i serie med en modstand", "R, L og C i parallel",
        "Kompensering", "Blandet vekselstrømskreds"};
    return kind == "dc" ? dc : ac;
}

} // namespace fl
