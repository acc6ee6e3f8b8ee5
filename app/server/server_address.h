#pragma once

#include <string>

namespace app {

// The program ships without a class server. Until one is named, by the environment variable
// AMPELORA_SERVER or by a line "server=https://…" in server.conf in the data folder, clients
// know they have no server and send nothing.
inline constexpr const char* serverVariable = "AMPELORA_SERVER";
inline constexpr const char* serverConfFile = "server.conf";

// The class server's address as set up (the variable before the file), without trailing "/";
// empty when none is set up. An address under the reserved ".invalid" domain counts as none.
std::string configuredServer(const std::string& dataFolder);

// The server's address from the text of server.conf: the last "server=" line; lines starting
// with "#" are comments.
std::string serverFromConf(const std::string& text);

// True when the address's host lies under ".invalid", a name that can never resolve.
bool isReservedAddress(const std::string& address);

} // namespace app
