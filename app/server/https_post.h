#pragma once

#include <atomic>
#include <string>

namespace app {

// Limits of one request. The defaults are the program's; tests may shorten them.
struct HttpLimits {
    long connectMs = 16000;       // name resolution plus connect
    long stallSeconds = 10;       // no data for this long ends the request
    long totalMs = 30000;         // the whole exchange, however the server trickles
    long maxReplyBytes = 4 << 20; // a longer reply is refused
};

// What one POST brought back.
struct HttpOutcome {
    enum Kind {
        Ok,
        BadAddress,
        NoNetwork,
        NoConnection,
        NoAnswer,
        TooLarge,
        Stopped,
        Untrusted,   // the server's certificate failed the check: nothing was sent
        NoSecureLink // the encrypted connection could not be set up: nothing was sent
    };
    Kind kind = NoAnswer;
    long status = 0;    // HTTP status when a complete reply arrived
    std::string body;   // the reply body as received (also for a non-2xx status)
    std::string detail; // on failure, libcurl's own words for it (its error buffer)
};

// Once per process, before any other thread runs.
void initNetwork();

// POSTs body as JSON to url. Only https is spoken, unless plainLoopback allows plain http to
// 127.0.0.1 (tests). stop, when given, ends the request early once it turns true. caFile, when
// not empty, is the only certificate authority trusted (tests with a test authority of their
// own); otherwise the system's authorities are.
HttpOutcome httpPost(const std::string& url, const std::string& body, const HttpLimits& limits,
                     bool plainLoopback, const std::atomic<bool>* stop,
                     const std::string& caFile = {});

} // namespace app
