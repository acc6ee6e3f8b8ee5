#pragma once

#include <string>
#include <vector>

namespace fl {

// One protection code as read: "IP" + first digit + second digit + letters.
struct IpCode {
    std::string code;        // normalised: "IP44", "IPX4", "IP20C"
    std::string firstDigit;  // "0"-"6" or "X"
    std::string secondDigit; // "0"-"9" or "X"
    std::string letter;      // "", "A"-"D"
    std::string supplement;  // "", "H", "M", "S", "W"
};

// Reads one code or several separated by "/" ("ip 44/IPX4", "IP-44"); white space (also a
// no-break space) anywhere and a dash right after "IP" are dropped, and letters are
// upper-cased. False when a non-empty part is no code or nothing was read; the list is
// meaningless then.
bool ipParse(const std::string& text, std::vector<IpCode>& codes);

// Why ipParse refuses the text, naming the part and the character it cannot read (HTML, for a
// bad box); "" when it reads.
std::string ipReadFault(const std::string& text);

// The explanation of every code in order: the code line and a table of its digits and
// letters, an additional letter A–D with what it adds to the first digit; "" for an empty list.
std::string ipExplain(const std::vector<IpCode>& codes);

} // namespace fl
