/*
 * Turns class server operations into JSON POSTs and their failures into error texts. A client
 * takes its address when it is made, from the test target if one is set and otherwise from the
 * configured address. Requests go out through post(), which reports transport failures and non-2xx
 * replies; sendWithMachine() adds the computer id first and also takes a 2xx reply with an "error"
 * member as a failure. The test target is shared by the whole process under a mutex, while a
 * client's own fields have no lock.
 */
#include "server/server_client.h"

#include <cctype>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>

#include <QStandardPaths>
#include <QUrl>

#include "core/json.h"
#include "server/computer_id.h"
#include "server/server_address.h"
#include "server/server_seam.h"

namespace app {
namespace {

struct LoopbackTarget {
    std::string base;
    HttpLimits limits;
    bool plain = true;
    std::string caFile;
};

// Guards seamTarget. Clients copy the target under it, so a later change reaches only clients made
// afterwards.
std::mutex seamMutex;
std::optional<LoopbackTarget> seamTarget;

std::string statusError(long status) {
    return "Serveren svarede med en fejl (" + std::to_string(status) + ").";
}

// The "error" member of a reply object, or null when the reply names none.
const fl::JsonValue* replyError(const std::string& reply, fl::JsonValue& parsed) {
    // The result points into parsed, which must stay alive as long as the result is used. A reply
    // that is not a JSON object counts as naming no error.
    if (!fl::parseJson(reply, parsed) || parsed.kind != fl::JsonValue::Object)
        return nullptr;
    auto it = parsed.objectValue.find("error");
    return it == parsed.objectValue.end() ? nullptr : &it->second;
}

bool mentions(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

} // namespace

std::string certificateError(const std::string& detail) {
    std::string lower = detail;
    // tolower() is undefined for negative values other than EOF, which plain char can give for
    // non-ASCII bytes, hence the cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // libcurl and OpenSSL say why in English; the usual reasons in Danish.
    std::string why;
    // The first match wins, so the order matters: a detail that says both "self-signed" and
    // "issuer" is reported as self-signed. The words must be lower case to match.
    if (mentions(lower, {"expired"}))
        why = "det er udløbet";
    else if (mentions(lower, {"not yet valid"}))
        why = "det gælder endnu ikke";
    else if (mentions(lower, {"revoked"}))
        why = "det er trukket tilbage";
    else if (mentions(lower, {"self-signed", "self signed"}))
        why = "det er selvsigneret";
    else if (mentions(lower, {"subject name", "host name", "hostname", "does not match"}))
        why = "det er udstedt til et andet navn end serverens";
    else if (mentions(lower, {"issuer", "unknown ca", "untrusted"}))
        why = "det er ikke udstedt af en kendt udsteder";
    // "has expired" gives "Serverens certifikat kunne ikke godkendes (det er udløbet), så der er
    // ikke sendt noget. Sig det til din lærer. (has expired)"; an unrecognised reason drops the
    // first brackets only.
    std::string text = serverText::untrusted;
    if (!why.empty())
        text += " (" + why + ")";
    text += std::string(", ") + serverText::nothingSent + ". Sig det til din lærer.";
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

ServerClient::ServerClient(std::string folder)
    : dataFolder(std::move(folder)), computerId(app::computerId()) {
    {
        // Held for the copying only: the lookup below may read a file and runs after the lock is
        // released.
        std::lock_guard lock(seamMutex);
        if (seamTarget) {
            apiBase = seamTarget->base;
            limits = seamTarget->limits;
            plainLoopback = seamTarget->plain;
            caFile = seamTarget->caFile;
            return;
        }
    }
    const std::string server = configuredServer(dataFolder);
    if (!server.empty())
        apiBase = server + "/api";
}

// Asks a throwaway client, so the answer follows the same lookup as real requests, test target
// included, and is worked out anew on each call.
bool ServerClient::serverSetUp() {
    return ServerClient(
               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString())
        .isConfigured();
}

void ServerClientSeam::pointAtLoopback(std::uint16_t port, const HttpLimits& limits,
                                       const std::string& basePath) {
    std::lock_guard lock(seamMutex);
    seamTarget =
        LoopbackTarget{"http://127.0.0.1:" + std::to_string(port) + basePath, limits, true, {}};
}

void ServerClientSeam::pointAtTlsLoopback(const std::string& host, std::uint16_t port,
                                          const std::string& caFile, const HttpLimits& limits) {
    std::lock_guard lock(seamMutex);
    seamTarget = LoopbackTarget{"https://" + host + ":" + std::to_string(port) + "/api", limits,
                                false, caFile};
}

void ServerClientSeam::reset() {
    std::lock_guard lock(seamMutex);
    seamTarget.reset();
}

bool ServerClient::post(const std::string& path, const std::string& body, std::string& reply,
                        std::string& error) {
    if (!isConfigured()) {
        error = serverText::notConfigured;
        return false;
    }
    // Slashes go from both sides of the join so that exactly one is left: a base ending in "/api/"
    // and the path "/bug" give "/api/bug".
    std::string base = apiBase;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string tail = path;
    while (!tail.empty() && tail.front() == '/')
        tail.erase(0, 1);
    const HttpOutcome outcome =
        httpPost(base + "/" + tail, body, limits, plainLoopback, stop, caFile);
    // Ok says that a reply came, whatever its HTTP status. The other kinds return here, before
    // reply is written, so the caller's reply keeps its old value.
    switch (outcome.kind) {
    case HttpOutcome::Ok:
        break;
    case HttpOutcome::BadAddress:
        error = serverText::badAddress;
        return false;
    case HttpOutcome::NoNetwork:
        error = serverText::noNetwork;
        return false;
    case HttpOutcome::NoConnection:
        error = serverText::noConnection;
        return false;
    case HttpOutcome::TooLarge:
        error = serverText::tooLarge;
        return false;
    case HttpOutcome::Stopped:
        error = serverText::stopped;
        return false;
    case HttpOutcome::NoAnswer:
        error = serverText::noAnswer;
        return false;
    case HttpOutcome::Untrusted:
        error = certificateError(outcome.detail);
        return false;
    case HttpOutcome::NoSecureLink:
        error = std::string(serverText::noSecureLink) +
                (outcome.detail.empty() ? "" : " (" + outcome.detail + ")");
        return false;
    }
    reply = outcome.body;
    if (outcome.status >= 200 && outcome.status < 300)
        return true;
    // Declared outside the lookup because named points into it. A 500 without a usable "error"
    // text gives "Serveren svarede med en fejl (500).".
    fl::JsonValue parsed;
    const fl::JsonValue* named = replyError(reply, parsed);
    error = named && !named->str().empty() ? named->str() : statusError(outcome.status);
    return false;
}

bool ServerClient::sendWithMachine(const std::string& path, const std::string& json,
                                   std::string& error) {
    fl::JsonValue body;
    if (!fl::parseJson(json, body)) {
        error = serverText::badJson;
        return false;
    }
    // Added after parsing, so callers hand over their JSON without it, and invalid JSON has
    // already failed before anything is sent.
    body["machine"] = computerId;
    std::string reply;
    if (!post(path, body.dump(0), reply, error))
        return false;
    fl::JsonValue parsed;
    if (const fl::JsonValue* named = replyError(reply, parsed)) {
        error = named->str();
        return false;
    }
    return true;
}

bool ServerClient::sendBugReport(const std::string& json, std::string& error) {
    return sendWithMachine("/bug", json, error);
}

bool ServerClient::sendTaskAnswers(const std::string& json, std::string& error) {
    return sendWithMachine("/tasks/answer", json, error);
}

// Parses the JSON so that invalid input stops here, but adds no computer id, unlike
// sendWithMachine().
bool ServerClient::sendClassStats(const std::string& json, std::string& error) {
    fl::JsonValue body;
    if (!fl::parseJson(json, body)) {
        error = serverText::badJson;
        return false;
    }
    std::string reply;
    return post("/classstats", body.dump(0), reply, error);
}

bool ServerClient::fetchTasks(std::string& reply, std::string& error) {
    // post() fills its reply on a non-2xx status too; the local string keeps the caller's reply
    // unchanged unless the fetch succeeds.
    std::string got;
    if (!post("/tasks", "{}", got, error))
        return false;
    reply = std::move(got);
    return true;
}

// Sends the text as given, without parsing it, so valid JSON is up to the caller.
bool ServerClient::sendTelemetry(const std::string& json, std::string& error) {
    std::string reply;
    return post("/telemetry", json, reply, error);
}

bool ServerClient::checkVersion(std::string& version, std::string& url, std::string& error) {
    std::string reply;
    if (!post("/version", "{}", reply, error))
        return false;
    fl::JsonValue parsed;
    // A 2xx reply that is not an object still fails; version and url are written only past this
    // check.
    if (!fl::parseJson(reply, parsed) || parsed.kind != fl::JsonValue::Object) {
        error = serverText::unexpected;
        return false;
    }
    version = parsed.member("version").str();
    url = parsed.member("url").str();
    return true;
}

bool ServerClient::fetchClassSettings(std::string& reply, std::string& error) {
    std::string got;
    if (!post("/class", "{}", got, error))
        return false;
    reply = std::move(got);
    return true;
}

// Taken from apiBase, so scheme, port and path drop out, and a test target gives its own host.
std::string ServerClient::serverHost() const {
    return apiBase.empty() ? std::string()
                           : QUrl(QString::fromStdString(apiBase)).host().toStdString();
}

} // namespace app
