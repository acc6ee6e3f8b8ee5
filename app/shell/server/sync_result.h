#pragma once

#include <string>
#include <vector>

namespace app {

class MainWindow;

// What one synchronisation run hands to the GUI thread.
struct SyncResult {
    MainWindow* window = nullptr;
    bool ok = false;       // the class settings were received
    bool noServer = false; // no class server is set up, so nothing was asked
    std::string error;
    std::string serverNotice; // HTML, cut down to fl::safeHtml
    std::string serverNoticeId;
    bool newVersion = false;
    std::string version;
    std::string url;
    std::string teacherMessage;
    std::string teacherMessageId;
    std::vector<std::string> newTasks; // titles not seen yet, in the server's order
    bool manual = false;
    // The teacher turned class statistics on, and this run sent the numbers.
    bool classStatsStarted = false;
};

// On the GUI thread: puts the received policy in force, then shows the notices of an automatic
// run or the one status text of a manual run. Taken by value: its texts are handed on.
void showSyncResult(SyncResult result);

// The texts of the notices, for the notice bar.
std::string teacherMessageNotice(const std::string& message);
std::string newTasksNotice(const std::vector<std::string>& titles);
std::string newVersionNotice(const std::string& version, const std::string& url);
std::string classStatsStartedNotice();

} // namespace app
