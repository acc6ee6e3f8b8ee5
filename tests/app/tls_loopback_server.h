#pragma once

// An HTTPS server on 127.0.0.1 for the certificate tests, with a certificate authority of its
// own made when the test runs: it hands out a good certificate, or an expired, a self-signed or
// one for another host, and records every request that arrives whole. Clients are pointed at it
// through the server client's test seam, trusting only the test authority.

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "server/server_seam.h"

namespace shelltest {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// One certificate with its key.
struct KeyedCert {
    PKey key{nullptr, &EVP_PKEY_free};
    Cert cert{nullptr, &X509_free};
};

inline void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for commonName with the alternative name altName (e.g. "IP:127.0.0.1"), valid
// from `from` to `to` seconds from now, signed by signer (null: by itself). A null altName with
// a null signer makes the authority.
inline KeyedCert makeCert(const char* commonName, const char* altName, long from, long to,
                          const KeyedCert* signer, long serial) {
    KeyedCert out;
    out.key.reset(EVP_EC_gen("P-256"));
    out.cert.reset(X509_new());
    X509* x = out.cert.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    X509_gmtime_adj(X509_getm_notBefore(x), from);
    X509_gmtime_adj(X509_getm_notAfter(x), to);
    X509_set_pubkey(x, out.key.get());
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* issuer = signer ? signer->cert.get() : x;
    X509_set_issuer_name(x, X509_get_subject_name(issuer));
    addExtension(x, issuer, NID_subject_key_identifier, "hash");
    if (signer)
        addExtension(x, issuer, NID_authority_key_identifier, "keyid:always");
    if (altName) {
        addExtension(x, issuer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(x, issuer, NID_key_usage, "critical,digitalSignature");
        addExtension(x, issuer, NID_ext_key_usage, "serverAuth");
        addExtension(x, issuer, NID_subject_alt_name, altName);
    } else {
        addExtension(x, issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(x, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    X509_sign(x, signer ? signer->key.get() : out.key.get(), EVP_sha256());
    return out;
}

// The test authority, written as PEM to a file the clients trust.
class TestAuthority {
public:
    explicit TestAuthority(const std::string& pemPath)
        : ca(makeCert("Ampelora test-CA", nullptr, -3600, 86400, nullptr, 1)), path(pemPath) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file) {
            PEM_write_X509(file, ca.cert.get());
            std::fclose(file);
        }
    }

    enum Kind { Good, Expired, SelfSigned, OtherHost };

    KeyedCert issue(Kind kind) const {
        switch (kind) {
        case Good:
            return makeCert("127.0.0.1", "IP:127.0.0.1", -3600, 86400, &ca, 2);
        case Expired:
            return makeCert("127.0.0.1", "IP:127.0.0.1", -2 * 86400, -86400, &ca, 3);
        case SelfSigned:
            return makeCert("127.0.0.1", "IP:127.0.0.1", -3600, 86400, nullptr, 4);
        case OtherHost:
            return makeCert("andet.example", "DNS:andet.example", -3600, 86400, &ca, 5);
        }
        return {};
    }

    KeyedCert ca;
    std::string path;
};

// Serves {} with status 200 to every whole request, over TLS with the certificate given.
class TlsLoopbackServer {
public:
    explicit TlsLoopbackServer(const KeyedCert& served)
        : context(makeContext(served)), connections([this](int fd) { handle(fd); }) {
        port = connections.port;
    }

    ~TlsLoopbackServer() {
        connections.stop();
        SSL_CTX_free(context);
        app::ServerClientSeam::reset();
    }

    // Every client made from now on speaks https to this server, trusting only caFile.
    void pointClients(const std::string& caFile, const app::HttpLimits& limits) const {
        app::ServerClientSeam::pointAtTlsLoopback("127.0.0.1", port, caFile, limits);
    }

    std::vector<HttpRequest> requests() const { return connections.requests(); }

    std::uint16_t port = 0;

private:
    static SSL_CTX* makeContext(const KeyedCert& served) {
        std::signal(SIGPIPE, SIG_IGN); // a client that hangs up must not end the test
        SSL_CTX* made = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(made, served.cert.get());
        SSL_CTX_use_PrivateKey(made, served.key.get());
        return made;
    }

    void handle(int fd) {
        timeval limit{3, 0}; // a client that stalls cannot hold the server
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            const std::optional<HttpRequest> request = readRequest(
                [ssl](char* buf, std::size_t size) -> long {
                    const int n = SSL_read(ssl, buf, int(size));
                    return n > 0 ? long(n) : -1;
                },
                connections.stopping);
            if (request && request->body.size() == parsedLength(*request)) {
                connections.record(*request);
                const std::string reply = answerHead(200) + "2\r\n\r\n{}";
                SSL_write(ssl, reply.data(), int(reply.size()));
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ERR_clear_error();
    }

    static std::size_t parsedLength(const HttpRequest& request) {
        const auto length = request.headers.find("content-length");
        return length == request.headers.end()
                   ? 0
                   : std::size_t(std::strtoul(length->second.c_str(), nullptr, 10));
    }

    SSL_CTX* context;
    LoopbackListener connections;
};

} // namespace shelltest
