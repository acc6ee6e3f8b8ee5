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
#include <string>
#include <thread>
#include <vector>

#include "shell/server/server_seam.h"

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

class LoopbackServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit LoopbackServer(Handler h) : handler(std::move(h)) {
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
        worker = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        stopping = true;
        worker.join();
        close(listener);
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

    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(mutex);
        return seen;
    }

    std::uint16_t port = 0;

private:
    bool waitReadable(int fd, int ms) const {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }

    void serve() {
        while (!stopping) {
            if (!waitReadable(listener, 50))
                continue;
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            handle(fd);
            close(fd);
        }
    }

    void handle(int fd) {
        std::string data;
        HttpRequest request;
        std::size_t headerEnd = std::string::npos;
        std::size_t need = 0;
        // Bounded: a request ends at its Content-Length, or when the test stops the server.
        for (int rounds = 0; rounds < 2000 && !stopping; ++rounds) {
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need)
                break;
            if (!waitReadable(fd, 50))
                continue;
            char buf[65536];
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            data.append(buf, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos)
                    need = parseHead(data.substr(0, headerEnd), request);
            }
        }
        if (headerEnd == std::string::npos)
            return;
        request.body = data.substr(headerEnd + 4, need);
        {
            std::lock_guard lock(mutex);
            seen.push_back(request);
        }
        const HttpAnswer answer = handler(request);
        const std::string head = "HTTP/1.1 " + std::to_string(answer.status) +
                                 " Status\r\nContent-Type: application/json\r\nConnection: "
                                 "close\r\nContent-Length: ";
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

    static bool sendAll(int fd, const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    static std::size_t parseHead(const std::string& head, HttpRequest& request) {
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
            const std::string line = head.substr(
                start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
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

    Handler handler;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::thread worker;
    mutable std::mutex mutex;
    std::vector<HttpRequest> seen;
};

} // namespace shelltest
