/*
 * Runs the exchange with the server on a thread of its own: class settings, then class statistics,
 * new tasks, the version check and telemetry. What the window should show is gathered in a
 * SyncResult and posted to it at the end. The threads share the key-value store and one stop flag;
 * stopSync sets the flag under the store's lock, and the run's writes and its handover check it,
 * so a stopped run neither stores nor shows anything more. A manual run skips the statistics and
 * the telemetry.
 */
#include "shell/server/sync.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include <QFile>
#include <QMetaObject>
#include <QString>
#include <QThread>

#include "core/clock.h"
#include "core/json.h"
#include "core/safe_html.h"
#include "core/store.h"
#include "server/class_settings.h"
#include "server/random_id.h"
#include "server/server_client.h"
#include "shell/crash/crash_log.h"
#include "shell/main_window.h"
#include "shell/server/program_version.h"
#include "shell/server/sync_result.h"

namespace app {
namespace {

// 72000 seconds are 20 hours, so starts at 8:00 one day and 7:30 the next, 23.5 hours apart, can
// both upload.
constexpr double reportInterval = 72000; // seconds between two uploads of a kind
constexpr qint64 crashReadLimit = 64 * 1024;

double nowSeconds() {
    return std::floor(static_cast<double>(fl::nowMs()) / 1000.0);
}

// Every write of a run goes through these: after the stop flag nothing more lands.
bool guardedUpdate(const std::string& name, const fl::JsonValue& def,
                   const std::function<bool(fl::JsonValue&)>& change) {
    // The flag is read inside the callback, not before the call, since a stop could otherwise slip
    // in between the check and the write. A change that returns false asks for nothing to be
    // stored, as idOf does when it finds an id.
    return fl::KeyValueStore::instance().update(
        name, def, [&](fl::JsonValue& v) { return !syncStopFlag().load() && change(v); });
}

bool guardedSet(const std::vector<std::pair<std::string, fl::JsonValue>>& entries) {
    return fl::KeyValueStore::instance().setTogether(entries,
                                                     [] { return !syncStopFlag().load(); });
}

// The stored id, made and stored first when there is none.
std::string idOf(const std::string& key) {
    // Stays empty when the run has been stopped, because the change below is then never called.
    // Callers take an empty id as a reason not to send.
    std::string id;
    guardedUpdate(key, fl::JsonValue(), [&](fl::JsonValue& v) {
        if (v.kind == fl::JsonValue::String && !v.stringValue.empty()) {
            id = v.stringValue;
            return false;
        }
        id = randomHexId();
        v = fl::JsonValue(id);
        return true;
    });
    return id;
}

// A stamp in the future (a wrong clock, a doctored file) counts as long ago.
double sinceStamp(const std::string& key, double now) {
    // A missing stamp reads as 0, which puts the last upload decades back, so a first upload is
    // due at once.
    const double last = trustedNumber(fl::KeyValueStore::instance().get(key, fl::JsonValue(0)));
    return last > now ? INFINITY : now - last;
}

std::string dataFile(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

// At most the first 64 KiB, made valid UTF-8; false when it cannot be opened.
bool readCrashLog(const std::string& path, std::string& text) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(crashReadLimit);
    // The limit can cut a character of several bytes in half; decoding replaces such a broken end,
    // so the text can go into JSON.
    text = QString::fromUtf8(bytes).toStdString();
    return true;
}

// Sends the page visits and program starts counted so far, then takes the sent amounts off the
// stored counters. After a failed send the counters stay whole and go with a later report.
void sendUsage(ServerClient& client, const std::string& uid) {
    const fl::JsonValue usage =
        fl::KeyValueStore::instance().get("usage", fl::JsonValue::makeObject());
    // Anything but an object in the store counts as no visits, so the loop over pages below has a
    // proper map to walk.
    const fl::JsonValue pages =
        usage.kind == fl::JsonValue::Object ? usage : fl::JsonValue::makeObject();
    const double starts = std::trunc(
        trustedNumber(fl::KeyValueStore::instance().get("usage_starts", fl::JsonValue(0))));
    const double now = nowSeconds();
    if ((pages.objectValue.empty() && starts <= 0) ||
        sinceStamp("telemetry_last", now) <= reportInterval)
        return;
    // Moved before the send: a failing server is asked again only after the interval.
    if (!guardedSet({{"telemetry_last", fl::JsonValue(now)}}))
        return;
    fl::JsonValue report = fl::JsonValue::makeObject();
    report["kind"] = "usage";
    report["uid"] = uid;
    report["version"] = programVersion;
    report["pages"] = pages;
    report["starts"] = starts;
    std::string error;
    if (!client.sendTelemetry(report.dump(0), error))
        return;
    // Visits counted while the report was on its way stay counted.
    guardedUpdate("usage", fl::JsonValue::makeObject(), [&](fl::JsonValue& current) {
        if (current.kind != fl::JsonValue::Object) {
            current = fl::JsonValue::makeObject();
            return true;
        }
        for (const auto& [page, sent] : pages.objectValue) {
            auto it = current.objectValue.find(page);
            if (it == current.objectValue.end())
                continue;
            // With 5 visits sent and 7 stored by now, 2 stay. At 5 stored nothing is left and the
            // page is erased, as it is when the difference is negative or not a finite number.
            const double left = it->second.numberOr(0) - sent.numberOr(0);
            if (left > 0 && std::isfinite(left))
                it->second = fl::JsonValue(left);
            else
                current.objectValue.erase(it);
        }
        return true;
    });
    guardedUpdate("usage_starts", fl::JsonValue(0), [&](fl::JsonValue& current) {
        // Starts counted during the send survive in the same way: 4 stored less 3 sent leaves 1.
        // The floor at 0 covers a counter that was reset meanwhile.
        current = fl::JsonValue(std::max(0.0, trustedNumber(current) - starts));
        return true;
    });
}

bool telemetryAgreed() {
    const fl::JsonValue agreed = fl::KeyValueStore::instance().get("telemetry", fl::JsonValue());
    // Only a stored true is consent; a missing entry, a number or a string is not.
    return agreed.kind == fl::JsonValue::Bool && agreed.boolValue;
}

void handOver(SyncResult result) {
    if (!result.window)
        return;
    // stopSync sets the flag under this same lock, so it cannot fall between the check and the
    // post. Once stopSync has returned, no further result is posted to the window. One already in
    // the queue is dropped by Qt if the window is destroyed first.
    fl::KeyValueStore::instance().runLocked([&] {
        if (syncStopFlag().load())
            return;
        MainWindow* window = result.window;
        QMetaObject::invokeMethod(
            window, [result = std::move(result)]() mutable { showSyncResult(std::move(result)); },
            Qt::QueuedConnection);
    });
}

} // namespace

// The empty "topics" object makes uploadClassStats treat this payload as nothing to send.
std::string emptyClassStats() {
    return R"({"exams":{},"topics":{}})";
}

std::atomic<bool>& syncStopFlag() {
    // A local static is made on first use, and C++ guarantees that this happens once even when
    // several threads arrive together.
    static std::atomic<bool> flag{false};
    return flag;
}

void stopSync() {
    fl::KeyValueStore::instance().runLocked([] { syncStopFlag() = true; });
}

// The returned starter keeps copies of the folder and the payload but only a reference to threads,
// so that vector has to outlive it. The starter neither waits for nor deletes a thread; the
// pointers in the vector are there for the owner to do so. The vector has no lock of its own, so
// calls must not overlap.
SyncStarter makeSyncStarter(const std::string& dataFolder, MainWindow* window,
                            std::vector<QThread*>& threads, ClassStatsPayload payload) {
    return [dataFolder, window, &threads, payload](bool manual) {
        QThread* thread = QThread::create([dataFolder, window, manual, payload] {
            prepareThreadForCrashes();
            runStartupSync(dataFolder, window, manual, payload);
        });
        threads.push_back(thread);
        thread->start();
    };
}

// Returns true only when a report was sent. The wish is stored even when it is false, so that the
// store follows the class settings; after that, nothing is sent.
bool uploadClassStats(ServerClient& client, bool wanted, const ClassStatsPayload& payload) {
    if (!guardedSet({{"class_stats", fl::JsonValue(wanted)}}) || !wanted)
        return false;
    const std::string uid = idOf("class_uid");
    const double now = nowSeconds();
    // Checked before payload() is called, so the statistics are not gathered when no upload is
    // due. An age of exactly 72000 seconds is due.
    if (uid.empty() || sinceStamp("class_stats_last", now) < reportInterval)
        return false;
    fl::JsonValue stats;
    if (!fl::parseJson(payload(), stats) || stats.kind != fl::JsonValue::Object)
        return false;
    const fl::JsonValue& topics = stats.member("topics");
    // A report without topics has nothing to tell. Leaving here does not touch the stamp, so the
    // next run tries again.
    if (topics.kind != fl::JsonValue::Object || topics.objectValue.empty())
        return false;
    stats["uid"] = uid;
    stats["version"] = programVersion;
    std::string error;
    if (!client.sendClassStats(stats.dump(0), error))
        return false;
    // Stamped only after a successful send, so a failed one is repeated at the next run instead of
    // after the interval, unlike the usage report.
    guardedSet({{"class_stats_last", fl::JsonValue(now)}});
    return true;
}

// Stores the server's task list when its stamp differs from the stored one and returns the titles
// of the tasks not yet seen. An empty result stands for no news as well as for a failure.
std::vector<std::string> fetchNewTasks(ServerClient& client, double stamp) {
    // Written as a negation so that NaN is turned away together with 0 and negative stamps.
    if (!(stamp > 0))
        return {};
    const double stored =
        trustedNumber(fl::KeyValueStore::instance().get("tasks_updated", fl::JsonValue(0)));
    // An equal stamp is trusted only while a task document is really there; if that is gone, the
    // tasks are fetched again.
    if (stored == stamp && fl::KeyValueStore::instance().get("class_tasks", fl::JsonValue()).kind ==
                               fl::JsonValue::Object)
        return {};
    std::string reply, error;
    if (!client.fetchTasks(reply, error))
        return {};
    fl::JsonValue doc;
    if (!fl::parseJson(reply, doc) || doc.kind != fl::JsonValue::Object ||
        doc.member("tasks").kind != fl::JsonValue::Array)
        return {};
    const fl::JsonValue seen =
        fl::KeyValueStore::instance().get("tasks_seen", fl::JsonValue::makeObject());
    std::vector<std::string> titles;
    for (const fl::JsonValue& task : doc.member("tasks").arrayValue) {
        const std::string& id = task.member("id").str();
        // A task without an id cannot be looked up among the seen ones, so it is not announced,
        // though it stays in the stored document.
        if (id.empty() || (seen.kind == fl::JsonValue::Object && seen.objectValue.count(id)))
            continue;
        titles.push_back(task.member("title").str());
    }
    // The document and its stamp go in together: a new stamp beside old tasks would keep the next
    // run from fetching them. If they cannot be stored, no titles are announced either.
    if (!guardedSet({{"class_tasks", doc}, {"tasks_updated", fl::JsonValue(stamp)}}))
        return {};
    return titles;
}

void uploadTelemetry(ServerClient& client, const std::string& dataFolder) {
    const std::string crashPath = dataFile(dataFolder, "crash.txt");
    if (!telemetryAgreed()) {
        // Without consent no crash log stays behind.
        std::remove(crashPath.c_str());
        return;
    }
    // Asked for only after consent, so no telemetry id is made for a user who has not agreed.
    const std::string uid = idOf("telemetry_uid");
    if (uid.empty())
        return;
    sendUsage(client, uid);

    std::string text;
    // The usage report may have taken a while, so the stop flag is looked at again before the
    // crash log is read.
    if (syncStopFlag().load() || !readCrashLog(crashPath, text))
        return;
    fl::JsonValue report = fl::JsonValue::makeObject();
    report["kind"] = "crash";
    report["uid"] = uid;
    report["version"] = programVersion;
    report["text"] = text;
    std::string error;
    // The log is removed only once the server has taken it; after a failure it waits for the next
    // run.
    if (client.sendTelemetry(report.dump(0), error))
        std::remove(crashPath.c_str());
}

void runStartupSync(const std::string& dataFolder, MainWindow* window, bool manual,
                    const ClassStatsPayload& payload) {
    SyncResult result;
    result.window = window;
    result.manual = manual;
    try {
        ServerClient client(dataFolder);
        // The client hands the flag to its requests, so a stop can also end one that is waiting
        // for an answer, not just the steps between requests.
        client.setStopFlag(&syncStopFlag());
        if (!client.isConfigured()) {
            // Nothing to ask and nowhere to send; a crash log without consent still goes.
            result.noServer = true;
            result.error = serverText::notConfigured;
            if (!manual && !telemetryAgreed())
                std::remove(dataFile(dataFolder, "crash.txt").c_str());
            handOver(std::move(result));
            return;
        }
        const ClassSettings settings = fetchClassSettings(client);
        result.ok = settings.received;
        result.error = settings.error;
        if (settings.received) {
            // Without received settings this block is skipped and the stored policy stays as it
            // was. The version check and telemetry below still run.
            guardedSet({{policyStoreKey, policyDocument(settings)}});
            if (!manual) {
                // Turned on and sent in one run, before the statistics page could say so.
                const fl::JsonValue wasOn =
                    fl::KeyValueStore::instance().get("class_stats", fl::JsonValue(false));
                result.classStatsStarted = uploadClassStats(client, settings.classStats, payload) &&
                                           !(wasOn.kind == fl::JsonValue::Bool && wasOn.boolValue);
            }
            result.newTasks = fetchNewTasks(client, settings.tasksStamp);
            // Reduced here, off the window's thread: the notice may be megabytes long.
            result.serverNotice = fl::safeHtml(settings.notice);
            result.serverNoticeId = settings.noticeId;
            result.teacherMessage = settings.message;
            result.teacherMessageId = settings.messageId;
        }
        // This error is separate from result.error on purpose: a failed version check is not shown
        // and does not change the outcome of the settings request.
        std::string version, url, error;
        if (client.checkVersion(version, url, error)) {
            result.version = version;
            result.url = url;
            result.newVersion = isNewerVersion(version);
        }
        if (!manual)
            uploadTelemetry(client, dataFolder);
    } catch (const std::exception& e) {
        // An exception that left the thread's function would end the program. What was gathered
        // before it stays in the result, which is still handed over, now marked as failed.
        result.ok = false;
        result.error = e.what();
    } catch (...) {
        result.ok = false;
        result.error = "Ukendt fejl.";
    }
    handOver(std::move(result));
}

} // namespace app
