#pragma once

// A tiny HTTP server on 127.0.0.1 for the server-client tests: it records every request and
// answers with what the test's handler says, including the misbehaviours of a bad server.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/server_seam.h"

namespace shelltest {

struct HttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
};

struct HttpAnswer {
    enum Mode { Normal, Silent, Trickle, Truncated };
    int status = 200;
    std::string body = "{}";
    Mode mode = Normal;
};

// The answer the handler gives: this status and body, sent as the mode says.
inline HttpAnswer served(int status, const std::string& body,
                         HttpAnswer::Mode mode = HttpAnswer::Normal) {
    HttpAnswer a;
    a.status = status;
    a.body = body;
    a.mode = mode;
    return a;
}

// Reads the request line and headers into request; returns the Content-Length.
inline std::size_t parseHead(const std::string& head, HttpRequest& request) {
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const std::size_t sp1 = first.find(' ');
    const std::size_t sp2 = first.find(' ', sp1 + 1);
    request.method = first.substr(0, sp1);
    request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t length = 0;
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        request.headers[name] = value;
        if (name == "content-length")
            length = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
    }
    return length;
}

inline bool sendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one request from a connection: read(buffer, size) gives the bytes read, 0 when none
// came in time, less than 0 when the connection closed. Nothing when the connection closes
// first or the head never ends; the body is what came of it when stopping was set.
template <class Read>
std::optional<HttpRequest> readRequest(Read read, const std::atomic<bool>& stopping) {
    std::string data;
    HttpRequest request;
    std::size_t headerEnd = std::string::npos;
    std::size_t need = 0;
    // Bounded: a request ends at its Content-Length, or when the test stops the server.
    for (int rounds = 0; rounds < 2000 && !stopping; ++rounds) {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need)
            break;
        char buf[65536];
        const long n = read(buf, sizeof buf);
        if (n < 0)
            return std::nullopt;
        data.append(buf, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos)
                need = parseHead(data.substr(0, headerEnd), request);
        }
    }
    if (headerEnd == std::string::npos)
        return std::nullopt;
    request.body = data.substr(headerEnd + 4, need);
    return request;
}

// The start of an answer, up to the length's value.
inline std::string answerHead(int status) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Status\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: ";
}

// Listens on a free port of 127.0.0.1 and hands every connection, one after another, to
// serveOne on a thread of its own; records the requests the server reports.
class LoopbackListener {
public:
    using Connection = std::function<void(int fd)>;

    explicit LoopbackListener(Connection serveOne) : serve(std::move(serveOne)) {
        // Proxies would take loopback traffic elsewhere.
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "ALL_PROXY", "all_proxy", "no_proxy", "NO_PROXY"})
            unsetenv(name);
        listener = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        listen(listener, 16);
        worker = std::thread([this] { acceptAll(); });
    }

    // Call first thing in the owner's destructor: what serveOne uses must outlive the thread.
    void stop() {
        if (stopping.exchange(true))
            return;
        worker.join();
        close(listener);
    }

    ~LoopbackListener() { stop(); }

    void record(const HttpRequest& request) {
        std::lock_guard lock(mutex);
        seen.push_back(request);
    }

    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(mutex);
        return seen;
    }

    std::uint16_t port = 0;
    std::atomic<bool> stopping{false};

private:
    void acceptAll() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            serve(fd);
            close(fd);
        }
    }

    Connection serve;
    int listener = -1;
    std::thread worker;
    mutable std::mutex mutex;
    std::vector<HttpRequest> seen;
};

class LoopbackServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit LoopbackServer(Handler h)
        : handler(std::move(h)), connections([this](int fd) { handle(fd); }) {
        port = connections.port;
    }

    ~LoopbackServer() {
        connections.stop();
        app::ServerClientSeam::reset();
    }

    // Every client made from now on talks to this server.
    void pointClients(const app::HttpLimits& limits = shortLimits(),
                      const std::string& basePath = "/api") const {
        app::ServerClientSeam::pointAtLoopback(port, limits, basePath);
    }

    static app::HttpLimits shortLimits() {
        app::HttpLimits limits;
        limits.connectMs = 2000;
        limits.stallSeconds = 2;
        limits.totalMs = 3000;
        return limits;
    }

    std::vector<HttpRequest> requests() const { return connections.requests(); }

    std::uint16_t port = 0;

private:
    void handle(int fd) {
        const std::atomic<bool>& stopping = connections.stopping;
        const std::optional<HttpRequest> request = readRequest(
            [fd](char* buf, std::size_t size) -> long {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0)
                    return 0;
                const ssize_t n = recv(fd, buf, size, 0);
                return n > 0 ? long(n) : -1;
            },
            stopping);
        if (!request)
            return;
        connections.record(*request);
        const HttpAnswer answer = handler(*request);
        const std::string head = answerHead(answer.status);
        switch (answer.mode) {
        case HttpAnswer::Normal:
            sendAll(fd, head + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body);
            break;
        case HttpAnswer::Truncated:
            sendAll(fd, head + std::to_string(answer.body.size() + 100) + "\r\n\r\n" + answer.body);
            break;
        case HttpAnswer::Silent:
            while (!stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            break;
        case HttpAnswer::Trickle:
            // One byte every 400 ms: never stalled long enough for the per-read limit.
            sendAll(fd, head + "1000000\r\n\r\n");
            for (int i = 0; i < 200 && !stopping; ++i) {
                if (!sendAll(fd, " "))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            break;
        }
    }

    Handler handler;
    LoopbackListener connections;
};

} // namespace shelltest
