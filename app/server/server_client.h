#pragma once

#include <atomic>
#include <string>

#include "server/https_post.h"

namespace app {

struct ServerClientSeam;

// The program's only way to talk to the class server: one JSON POST per call, blocking the
// calling thread. Make a fresh client for each run or user action. Every operation returns
// true on success and otherwise writes a Danish error text (left unchanged on success).
// Without a server set up (see server_address.h) every operation fails at once with
// serverText::notConfigured and nothing leaves the machine.
class ServerClient {
public:
    // Whether this program has a class server to speak to: what the teacher locks, sends or
    // collects can only reach it then.
    static bool serverSetUp();

    explicit ServerClient(std::string dataFolder);

    // False while no class server is set up: nothing is ever sent then.
    bool isConfigured() const { return !apiBase.empty(); }
    // The host name of the class server ("klasse.skolen.dk"); empty while none is set up.
    std::string serverHost() const;

    std::string dataFolder; // UTF-8
    std::string computerId; // 32 lower-case hex digits, or "unknown"

    // Succeeds only on a complete 2xx reply, whose body lands in reply. On another status the
    // error is the body's "error" text or the status message, and reply still holds the body.
    bool post(const std::string& path, const std::string& body, std::string& reply,
              std::string& error);

    bool sendBugReport(const std::string& json, std::string& error);
    bool sendTaskAnswers(const std::string& json, std::string& error);
    bool sendClassStats(const std::string& json, std::string& error);
    bool fetchTasks(std::string& reply, std::string& error);
    bool sendTelemetry(const std::string& json, std::string& error);
    bool checkVersion(std::string& version, std::string& url, std::string& error);
    // The teacher's class settings: an object (see the synchronisation).
    bool fetchClassSettings(std::string& reply, std::string& error);

    // A request in flight ends early once this turns true (quitting the program).
    void setStopFlag(const std::atomic<bool>* flag) { stop = flag; }

private:
    friend struct ServerClientSeam;
    bool sendWithMachine(const std::string& path, const std::string& json, std::string& error);

    std::string apiBase; // empty: no server set up
    HttpLimits limits;
    bool plainLoopback = false;
    std::string caFile; // tests only: the one authority trusted
    const std::atomic<bool>* stop = nullptr;
};

// The error texts of the client.
namespace serverText {
inline constexpr const char* badAddress = "Ugyldig serveradresse.";
inline constexpr const char* noNetwork = "Kunne ikke starte netværk.";
inline constexpr const char* noConnection = "Ingen forbindelse til serveren.";
inline constexpr const char* noAnswer = "Intet svar fra serveren. Tjek internettet, og prøv igen.";
inline constexpr const char* untrusted = "Serverens certifikat kunne ikke godkendes";
inline constexpr const char* nothingSent = "så der er ikke sendt noget";
inline constexpr const char* noSecureLink =
    "Kunne ikke oprette en sikker forbindelse til serveren, så der er ikke sendt noget.";
inline constexpr const char* tooLarge = "Svaret fra serveren var for stort.";
inline constexpr const char* stopped = "Afbrudt.";
inline constexpr const char* unexpected = "Uventet svar fra serveren.";
inline constexpr const char* badJson = "bad json";
inline constexpr const char* notConfigured = "Der er ikke sat nogen klasseserver op.";
} // namespace serverText

// The error text of a certificate the client refused: that it could not be trusted, why in
// Danish where libcurl's words ("detail") say it, and those words themselves.
std::string certificateError(const std::string& detail);

} // namespace app
