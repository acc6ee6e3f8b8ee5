#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// Lower-case hexadecimal, two digits per byte, high nibble first.
std::string toHex(std::string_view bytes);

// The first 32 hex digits of SHA-256 over "qiwutazembr|" + machine id + "|" + host name.
std::string computerIdFrom(const std::string& machineId, const std::string& hostName);

// First line of /etc/machine-id, else of /var/lib/dbus/machine-id, else empty.
std::string readMachineId();
// The host name, empty when it cannot be read.
std::string readHostName();

// This computer's anonymous id.
std::string computerId();

} // namespace app
