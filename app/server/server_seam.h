#pragma once

// Tests only: points every client made afterwards at a loopback server. The program itself
// never includes this, so its address is the one set up (see server_address.h) or none.

#include <cstdint>
#include <string>

#include "server/https_post.h"

namespace app {

struct ServerClientSeam {
    // Clients made from now on speak plain http to 127.0.0.1:port + basePath, with limits.
    static void pointAtLoopback(std::uint16_t port, const HttpLimits& limits,
                                const std::string& basePath = "/api");
    // Clients made from now on speak https to host:port + "/api", trusting only the certificate
    // authority in caFile (a test authority of the test's own).
    static void pointAtTlsLoopback(const std::string& host, std::uint16_t port,
                                   const std::string& caFile, const HttpLimits& limits);
    // Back to the address set up, or none.
    static void reset();
};

} // namespace app
