/*
 * Talks to the server by HTTP POST with JSON bodies. The constructor settles the address, either
 * from the loopback seam or from the configuration, and the requests all go through post, which
 * turns transport failures and error statuses into a text to show. The methods return false on
 * failure with that text in error. The seam's target is shared by all clients and guarded by a
 * mutex.
 */
#include "shell/server/server_client.h"

#include <mutex>
#include <optional>
#include <utility>

#include <QStandardPaths>

#include "core/json.h"
#include "shell/server/computer_id.h"
#include "shell/server/server_address.h"
#include "shell/server/server_seam.h"

namespace app {
namespace {

struct LoopbackTarget {
    std::string base;
    HttpLimits limits;
};

std::mutex seamMutex;
// Empty means that clients use the configured address. Guarded by seamMutex.
std::optional<LoopbackTarget> seamTarget;

std::string statusError(long status) {
    return "Serveren svarede med en fejl (" + std::to_string(status) + ").";
}

// The "error" member of a reply object, or null when the reply names none.
const fl::JsonValue* replyError(const std::string& reply, fl::JsonValue& parsed) {
    if (!fl::parseJson(reply, parsed) || parsed.kind != fl::JsonValue::Object)
        return nullptr;
    // The result points into parsed, so the caller has to keep parsed alive for as long as it
    // reads the error.
    auto it = parsed.objectValue.find("error");
    return it == parsed.objectValue.end() ? nullptr : &it->second;
}

} // namespace

// The seam's target is copied under the lock, so a later pointAtLoopback or reset affects only
// clients made afterwards. With a target set, the configuration is not read at all.
ServerClient::ServerClient(std::string folder)
    : dataFolder(std::move(folder)), computerId(app::computerId()) {
    {
        std::lock_guard lock(seamMutex);
        if (seamTarget) {
            apiBase = seamTarget->base;
            limits = seamTarget->limits;
            plainLoopback = true;
            return;
        }
    }
    const std::string server = configuredServer(dataFolder);
    if (!server.empty())
        apiBase = server + "/api";
}

// Builds a throwaway client, so the answer follows the same rules as a real request, the seam
// included.
bool ServerClient::serverSetUp() {
    return ServerClient(
               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString())
        .isConfigured();
}

void ServerClientSeam::pointAtLoopback(std::uint16_t port, const HttpLimits& limits,
                                       const std::string& basePath) {
    std::lock_guard lock(seamMutex);
    seamTarget = LoopbackTarget{"http://127.0.0.1:" + std::to_string(port) + basePath, limits};
}

void ServerClientSeam::reset() {
    std::lock_guard lock(seamMutex);
    seamTarget.reset();
}

// Sends one request and waits for the outcome. On a transport failure reply is left untouched;
// once the server has answered, reply holds the body, also when the status is an error and the
// result is false.
bool ServerClient::post(const std::string& path, const std::string& body, std::string& reply,
                        std::string& error) {
    if (!isConfigured()) {
        error = serverText::notConfigured;
        return false;
    }
    // Slashes are stripped on both sides of the joint, so that exactly one remains: base "x/api/"
    // and path "/bug" give "x/api/bug".
    std::string base = apiBase;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::string tail = path;
    while (!tail.empty() && tail.front() == '/')
        tail.erase(0, 1);
    const HttpOutcome outcome = httpPost(base + "/" + tail, body, limits, plainLoopback, stop);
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
    }
    reply = outcome.body;
    if (outcome.status >= 200 && outcome.status < 300)
        return true;
    // A text named by the server goes before the general one. A 503 whose body is not JSON, or
    // whose error text is empty, is reported by its number.
    fl::JsonValue parsed;
    const fl::JsonValue* named = replyError(reply, parsed);
    error = named && !named->str().empty() ? named->str() : statusError(outcome.status);
    return false;
}

// Adds this computer's id to the caller's JSON before sending it, which is why the text is parsed
// and written out again.
bool ServerClient::sendWithMachine(const std::string& path, const std::string& json,
                                   std::string& error) {
    fl::JsonValue body;
    if (!fl::parseJson(json, body)) {
        error = serverText::badJson;
        return false;
    }
    body["machine"] = computerId;
    std::string reply;
    if (!post(path, body.dump(0), reply, error))
        return false;
    fl::JsonValue parsed;
    // A 2xx status is not enough here: a reply that carries an "error" member counts as a failure
    // too.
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

// Unlike sendWithMachine, this leaves the computer's id out of the report. Parsing first keeps
// malformed JSON from being sent.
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
    // post fills its reply even for an error status, so the body is caught in a local and the
    // caller's text changes only on success.
    std::string got;
    if (!post("/tasks", "{}", got, error))
        return false;
    reply = std::move(got);
    return true;
}

bool ServerClient::sendTelemetry(const std::string& json, std::string& error) {
    std::string reply;
    return post("/telemetry", json, reply, error);
}

bool ServerClient::checkVersion(std::string& version, std::string& url, std::string& error) {
    std::string reply;
    if (!post("/version", "{}", reply, error))
        return false;
    // version and url are written only once the reply has proved to be an object; before that the
    // caller's values stand.
    fl::JsonValue parsed;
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

} // namespace app
