/*
 * Derives names and coloured swatches from wire keys, where the start hvid- marks a white wire and
 * the rest names its stripe.
 */
#include "reference/inst_tables.h"
#include "reference/network_figures.h"

#include <algorithm>
#include <map>

namespace fl {

namespace {} // namespace

bool isWhiteWire(const std::string& key) {
    return key.rfind("hvid-", 0) == 0;
}

std::string stripeColour(const std::string& key) {
    return isWhiteWire(key) ? key.substr(5) : key;
}

std::string wireColourName(const std::string& key) {
    std::string name = stripeColour(key);
    if (name == "netblå")
        name = "blå";
    return isWhiteWire(key) ? "hvid/" + name : name;
}

std::string wirePairName(const std::string& key) {
    static const std::map<std::string, std::string> pairNumbers = {
        {"netblå", "1"}, {"orange", "2"}, {"grøn", "3"}, {"brun", "4"}};
    // Both wires of a pair reduce to one colour, so netblå and hvid-netblå both give 1 (blå). A
    // colour outside the map throws.
    const std::string colour = stripeColour(key);
    return pairNumbers.at(colour) + " (" + wireColourName(colour) + ")";
}

std::string wireSwatch(const std::string& key, int width) {
    // Width 40 gives 5 cells. At least two are needed for a striped wire to show both white and
    // its colour.
    const int cells = std::max(width / 8, 2);
    const std::string& stripe = colourHex.at(stripeColour(key));
    const std::string& white = colourHex.at("hvid");
    std::string out;
    for (int i = 0; i < cells; ++i) {
        const std::string& colour = isWhiteWire(key) && i % 2 == 0 ? white : stripe;
        out += "<span style=\"background-color:" + colour + "\">&nbsp;</span>";
    }
    return out;
}

} // namespace fl
