/*
 * Turns the outcome of a finished synchronisation run into what the user sees. showSyncResult
 * first puts a received policy in force and has the window follow it, then takes one of two paths:
 * a manual run ends in a single status text, an automatic run in separate notices, each with a
 * key. The notice functions build HTML, so text from outside goes through escaping or the web-link
 * check before it is joined in. The result is owned here, and its long strings are moved on, so
 * the order of the steps matters.
 */
#include "shell/server/sync_result.h"

#include <set>

#include "catalogue/feature_areas.h"
#include "core/settings.h"
#include "core/store.h"
#include "core/text_util.h"
#include "server/class_settings.h"
#include "shell/main_window.h"
#include "shell/notice_bar.h"
#include "shell/server/program_version.h"
#include "shell/web_link.h"
#include "theme/theme.h"

namespace app {
namespace {

// The key follows the stored stamp, so a later task list gets a key of its own. The cast drops the
// fraction: a stamp of 12.9 gives "tasks:12".
std::string tasksDismissKey() {
    const double stamp =
        trustedNumber(fl::KeyValueStore::instance().get("tasks_updated", fl::JsonValue(0)));
    return "tasks:" + std::to_string(static_cast<long long>(stamp));
}

} // namespace

// The message is plain text, so a "<" in it must show as a character and not open a tag. It is
// escaped straight onto the end of the notice, without a separate escaped string.
std::string teacherMessageNotice(const std::string& message) {
    std::string notice = "<b>Besked fra din lærer:</b> ";
    fl::appendHtmlEscaped(notice, message);
    return notice;
}

// One title gives the singular heading, any other number the plural, so callers check for an empty
// list first. The titles are joined before escaping, which is harmless because the separator holds
// no HTML characters.
std::string newTasksNotice(const std::vector<std::string>& titles) {
    return std::string(titles.size() == 1 ? "<b>Ny opgave fra din lærer:</b> "
                                          : "<b>Nye opgaver fra din lærer:</b> ") +
           fl::htmlEscape(fl::join(titles, " · ")) +
           " – <a href=\"go:opgaver\">Åbn Opgaver fra læreren</a>";
}

std::string newVersionNotice(const std::string& version, const std::string& url) {
    std::string text = "<b>Ny version " + fl::htmlEscape(version) +
                       " af Ampelora findes.</b> Du har " + programVersion + ".";
    // Only an http or https address with a host comes back non-empty and already escaped; for
    // anything else, such as a file: address, the text points to the seller instead of carrying a
    // dead link.
    const QString href = webLinkAttribute(url);
    if (!href.isEmpty())
        text += " <a href=\"" + toStd(href) + "\">Hent den her</a>.";
    else
        text += " Kontakt sælgeren for at få den.";
    return text;
}

std::string classStatsStartedNotice() {
    return "<b>Din lærer har slået klassestatistik til.</b> Dine tal pr. emne (antal rigtige og "
           "antal opgaver) og dit eksamensgennemsnit er sendt til lærersiden under et "
           "tilfældigt id – uden navn.";
}

void showSyncResult(SyncResult r) {
    MainWindow* window = r.window;
    if (!window)
        return;
    // A copy taken before the new policy is applied: policyNotice needs the old locks to compare
    // with, and a reference would already show the new ones.
    const std::set<std::string> before = fl::settings().lockedFeatures;
    if (r.ok)
        applyStoredPolicy();
    // Runs after a failed synchronisation too, when the settings are simply those already in
    // force.
    window->applyPolicy();

    // Asked after the policy is applied, so a page the new policy locks is not advertised with a
    // link.
    const bool tasksShown = !r.newTasks.empty() && fl::pageUnlocked("opgaver");
    // A manual run is answered with exactly one refreshDone call and returns here, so the version,
    // server and statistics notices below belong to automatic runs.
    if (r.manual) {
        std::string text;
        if (r.ok) {
            // The parts are appended in turn and each may be absent, so a successful run can
            // combine a policy text, new tasks and the teacher's message.
            text = toStd(window->policyNotice(before));
            if (tasksShown)
                text += std::string(r.newTasks.size() == 1 ? "Ny opgave: " : "Nye opgaver: ") +
                        fl::htmlEscape(fl::join(r.newTasks, " · ")) +
                        " – <a href=\"go:opgaver\">Åbn</a>. ";
            if (!blankNotice(fl::htmlEscape(r.teacherMessage)))
                text += teacherMessageNotice(r.teacherMessage);
        } else if (r.noServer) {
            text = "Der er ikke sat nogen klasseserver op, så der er ingen lærerindstillinger at "
                   "hente.";
        } else {
            // The error says what to do where there is something to do, so it is not said twice.
            text = "<b>Kunne ikke hente lærerens indstillinger.</b> " +
                   (r.error.empty() ? std::string("Tjek internettet, og prøv igen.")
                                    : fl::htmlEscape(r.error));
        }
        window->refreshDone(toQ(text));
        return;
    }
    // About the student's own numbers: stays until read, the notices below wait behind it.
    if (r.classStatsStarted)
        window->showDataNotice(toQ(classStatsStartedNotice()));
    // Each waits its turn in the strip: the new version and the server's notice first, then
    // the new tasks and the teacher's message. A message or notice may be megabytes: handed on
    // in UTF-8 without a copy, the key too.
    if (r.newVersion)
        window->showNotice(newVersionNotice(r.version, r.url), "ver:" + r.version);
    if (!r.serverNotice.empty()) {
        // Without an id the text is its own key and has to be copied, since it is needed twice.
        // The key must be made before the next statement moves the text away.
        std::string key = r.serverNoticeId.empty() ? r.serverNotice : std::move(r.serverNoticeId);
        window->showNotice(std::move(r.serverNotice), std::move(key));
    }
    if (tasksShown)
        window->showNotice(newTasksNotice(r.newTasks), tasksDismissKey());
    if (!r.teacherMessage.empty() && !blankNotice(fl::htmlEscape(r.teacherMessage))) {
        // Built before the message is changed below; otherwise the "class:" prefix would show up
        // in the notice.
        std::string notice = teacherMessageNotice(r.teacherMessage);
        if (r.teacherMessageId.empty()) {
            // The message itself becomes the key, prefixed in place and then moved, which saves a
            // second copy of a long text: "Hej" gives "class:Hej". With an id of "7" the key is
            // "class:7" instead.
            r.teacherMessage.insert(0, "class:");
            window->showNotice(std::move(notice), std::move(r.teacherMessage));
        } else {
            window->showNotice(std::move(notice), "class:" + r.teacherMessageId);
        }
    }
}

} // namespace app
