#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "learn/progress/stats_page.h"

class QThread;

namespace app {

class MainWindow;
class ServerClient;

// The class-statistics document, normally fl::classStatsPayload; built on the sync thread.
using ClassStatsPayload = std::function<std::string()>;
// A document with empty "topics", which is never sent.
std::string emptyClassStats();

// Starts one synchronisation run on a thread of its own and returns at once.
using SyncStarter = std::function<void(bool manual)>;
SyncStarter makeSyncStarter(const std::string& dataFolder, MainWindow* window,
                            std::vector<QThread*>& threads,
                            ClassStatsPayload payload = fl::classStatsPayload);

// Set when the program quits: requests in flight end, and no run writes the store or hands
// over a result afterwards.
std::atomic<bool>& syncStopFlag();
// Sets the flag under the store's lock, so no run's write lands after it.
void stopSync();

// The body of a run's thread. Never throws.
void runStartupSync(const std::string& dataFolder, MainWindow* window, bool manual,
                    const ClassStatsPayload& payload = fl::classStatsPayload);

// True when the numbers went to the server in this call.
bool uploadClassStats(ServerClient& client, bool wanted, const ClassStatsPayload& payload);
// Titles of the downloaded tasks the user has not seen.
std::vector<std::string> fetchNewTasks(ServerClient& client, double stamp);
void uploadTelemetry(ServerClient& client, const std::string& dataFolder);

} // namespace app
