/*
 * Brings the application from a bare QApplication to the point where the window can be built.
 * runStartup fixes the order: application-wide setup, data folder, lock, copying of earlier data,
 * crash log path, loading, setting aside unreadable parts, then settings and policy. The lock
 * comes before any access to the data file, and a copy that does not get it returns early with
 * nothing loaded. What went wrong while loading is kept in StartupState, from which the notice
 * functions make escaped HTML. At the other end of the program's life, finishThreads collects the
 * worker threads.
 */
#include "shell/startup.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include "core/settings.h"
#include "server/class_settings.h"
#include "shell/crash/crash_log.h"
#include "shell/return_key.h"
#include "theme/list_popup.h"
#include "theme/theme.h"
#include "theme/theme_style.h"
#include "widgets/run_handover.h"

namespace app {

// Qt reads the rounding policy when the application object is made, so a later call has no effect.
// With it a screen scale of 1.5 stays 1.5 and is not rounded to a whole number.
void prepareApplication() {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void configureApplication(QApplication& application) {
    // Qt took the user's locale for everything; numbers written by printf-style calls
    // must keep the point.
    std::setlocale(LC_NUMERIC, "C");
    // The name becomes part of the path that makeDataFolder asks for, so it has to be set before
    // that call.
    QCoreApplication::setApplicationName(QStringLiteral("Ampelora"));
    // The factory answers null for a style it does not have; the application then keeps its
    // current one. The application takes ownership of the style it is given.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        application.setStyle(makeThemedStyle(style));
    QApplication::setFont(uiFont(10.5));
    if (!loadQtTranslations(application))
        qWarning("Qt's Danish translations are missing; its dialogs stay in English");
    letReturnPressButtons(application);
    fitListPopups(application);
}

// The translator is a named child of the application, and that name is how a second call finds it
// and stops. A missing translation is reported by the result alone and leaves nothing behind.
bool loadQtTranslations(QApplication& application) {
    const QString name = QStringLiteral("qtbaseDanish");
    if (application.findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    // Owned by the application, because an installed translator must live as long as its texts are
    // used. The load below starts from "qtbase_da_DK" and falls back to shorter names such as
    // "qtbase_da".
    auto* translator = new QTranslator(&application);
    translator->setObjectName(name);
    // The program speaks Danish whatever the user's locale is.
    if (!translator->load(QLocale(QStringLiteral("da_DK")), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left in place, the failed translator would be found by its name next time and reported
        // as loaded.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// The result of mkpath is not passed on: the path is returned even when the folder could not be
// made, and the lock step then meets the error.
QString makeDataFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return folder;
}

namespace {

// Atomic, so the interval can be changed from one thread while another is waiting in the poll
// loop.
std::atomic<int> lockPollMs{100};

// Zero and negative numbers address process groups in kill, so they are turned away first. Our own
// id counts as not alive, or a start would wait for itself.
bool processAlive(qint64 pid) {
    if (pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    // Signal 0 sends nothing and only checks that the process exists. EPERM means it exists but
    // belongs to another user; errno is looked at only when kill has failed.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

// With 0 as the earlier run there is nobody to wait for, so the lock is tried once.
bool lockDataFolder(const QString& folder) {
    return lockDataFolderAfter(folder, 0);
}

// For earlier run 4321 that still holds the lock, each round fails, sleeps and tries again. Once
// 4321 has gone, waiting is false and one last try decides: success returns true, a lock still
// held by someone else returns false.
bool lockDataFolderAfter(const QString& folder, qint64 earlierRun) {
    // Held until the process ends.
    static std::unique_ptr<QLockFile> held;
    const QString path = folder + QStringLiteral("/ampelora.lock");
    // A second QLockFile on the same path would find the lock taken by this very process, so the
    // one already held is recognised by its file name.
    if (held && held->fileName() == path)
        return true;
    auto lock = std::make_unique<QLockFile>(path);
    // A running copy's lock never grows stale with age; one whose process is gone is
    // recognised by its process id and taken over.
    lock->setStaleLockTime(0);
    for (;;) {
        // Asked before trying: a run that ends between the two still gets one more try.
        const bool waiting = processAlive(earlierRun);
        // A timeout of 0 makes the try return at once; the pause between tries is the sleep at the
        // end of the loop.
        if (lock->tryLock(0))
            break;
        if (lock->error() != QLockFile::LockFailedError) {
            // An unwritable folder: saving fails there anyway and says so; refusing to start
            // would only hide the data.
            qWarning("Could not create the lock file %s", qPrintable(path));
            // Nothing is stored in held here, so a later call for the same folder tries again.
            return true;
        }
        if (!waiting)
            return false;
        QThread::msleep(static_cast<unsigned long>(lockPollMs.load()));
    }
    // Replaces a lock held on another folder, which is let go as its object is destroyed; one
    // folder is held at a time.
    held = std::move(lock);
    return true;
}

// Zero and negative values become 1: a negative number turned into the unsigned sleep time would
// be an enormous wait.
void setLockPollInterval(int ms) {
    lockPollMs = ms > 0 ? ms : 1;
}

// Has to run before loadStore, which reads the target. Existing data is never overwritten, and the
// earlier file stays where it was.
void takeOverEarlierData(const QString& folder) {
    const QString target = folder + QStringLiteral("/data.json");
    const QString earlier =
        QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("../Kvantiro/data.json")));
    if (!QFile::exists(target) && QFile::exists(earlier))
        QFile::copy(earlier, target); // a failed copy just means a fresh start
}

// The path is set first because load reads from it; the report returned is that of this load.
fl::StoreLoadReport loadStore(const QString& folder) {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    store.path = toStd(folder + QStringLiteral("/data.json"));
    store.load();
    return store.lastLoadReport();
}

// The value left in scale counts only when readTextScale says it could read it.
double storedTextScale(const fl::JsonValue& value) {
    double scale = 1.0;
    return fl::readTextScale(value, scale) ? scale : 1.0;
}

// The comparison is case-sensitive, so "Dark" gives 0 like any unknown text.
int storedThemeMode(const fl::JsonValue& value) {
    if (value.kind != fl::JsonValue::String)
        return 0;
    if (value.str() == "light")
        return 1;
    if (value.str() == "dark")
        return 2;
    return 0;
}

void applyStoredSettings() {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    const fl::JsonValue starts = store.get("usage_starts", fl::JsonValue(0));
    // A stored count of 7 becomes 8. Something that is not a number, or an infinity that adding 1
    // could never change, counts as 0 and becomes 1.
    const double count = starts.kind == fl::JsonValue::Number && std::isfinite(starts.numberValue)
                             ? starts.numberValue
                             : 0.0;
    store.set("usage_starts", fl::JsonValue(count + 1));

    fl::Settings& settings = fl::settings();
    settings.decimalComma = store.get("komma", fl::JsonValue(true)).boolOr(true);
    const fl::JsonValue rounding = store.get("rund", fl::JsonValue("p5"));
    // Only the type is checked here; any stored string is taken over as it is.
    settings.rounding = rounding.kind == fl::JsonValue::String ? rounding.str() : "p5";
    settings.stepMode = store.get("trinvis", fl::JsonValue(false)).boolOr(false);
    // The scale is set before the theme mode, because setting the mode applies the theme.
    setTextScale(storedTextScale(store.get("tekst", fl::JsonValue(1))));
    setThemeMode(storedThemeMode(store.get("theme", fl::JsonValue("auto"))));
}

// Each step relies on the ones before it, so they cannot be reordered freely: the folder path
// needs the application name, the lock needs the folder, and the settings need the loaded store.
StartupState runStartup(QApplication& application) {
    configureApplication(application);
    // The teacher-task page stays closed whatever policy arrives.
    fl::settings().lockedFeaturesLocal.insert("opgaver");
    StartupState state;
    state.dataFolder = makeDataFolder();
    // Before anything reads or writes data.json: two copies would save over each other.
    if (!lockDataFolderAfter(state.dataFolder, earlierRunId(application.arguments()))) {
        // loadReport and setAside keep their defaults on this path, so they say nothing about the
        // data.
        state.alreadyRunning = true;
        return state;
    }
    takeOverEarlierData(state.dataFolder);
    // The character pointer comes from a temporary and is valid only until the end of this
    // statement.
    setCrashLogPath(QDir::toNativeSeparators(state.dataFolder + QStringLiteral("/crash.txt"))
                        .toUtf8()
                        .constData());
    state.loadReport = loadStore(state.dataFolder);
    // Before anything reads a part, so nothing saves over one it could not read.
    state.setAside = fl::setAsideUnreadableParts();
    applyStoredSettings();
    // The teacher's last policy holds from the first page on.
    applyStoredPolicy();
    return state;
}

QString alreadyRunningText() {
    return QStringLiteral("Ampelora er allerede åben. Skift til det åbne vindue.");
}

// Has no parent because it runs when no main window has been built.
void showAlreadyRunning() {
    QMessageBox::information(nullptr, QCoreApplication::applicationName(), alreadyRunningText());
}

// There are two damaged cases: an empty movedTo means the file is still in place, otherwise the
// notice gives its new path, escaped because a file name may hold characters that HTML would read
// as markup.
QString damagedStoreNotice(const fl::StoreLoadReport& report) {
    if (!report.damaged)
        return QString();
    if (report.movedTo.empty())
        return QStringLiteral("<b>Dine gemte data kunne ikke læses.</b> Filen kunne ikke flyttes "
                              "til side, så programmet gemmer intet, før den er rettet eller "
                              "fjernet.");
    return QStringLiteral("<b>Dine gemte data kunne ikke læses.</b> Programmet er startet "
                          "forfra, og den gamle fil er gemt som ") +
           toQ(report.movedTo).toHtmlEscaped() + QStringLiteral(".");
}

// Each part becomes an item of the form: what it was, then its new name in quotes. Items are
// separated by "; ", and names and path are escaped one by one.
QString setAsideNotice(const std::vector<fl::SetAsidePart>& parts, const QString& dataFile) {
    if (parts.empty())
        return QString();
    QStringList items;
    for (const fl::SetAsidePart& part : parts)
        items << toQ(part.what).toHtmlEscaped() + QStringLiteral(" under navnet \"") +
                     toQ(part.name).toHtmlEscaped() + QStringLiteral("\"");
    return QStringLiteral("<b>Noget af dine gemte data kunne ikke læses.</b> Det er ikke slettet, "
                          "men lagt til side i ") +
           QDir::toNativeSeparators(dataFile).toHtmlEscaped() +
           QStringLiteral(", og starter i stedet forfra: ") + items.join(QStringLiteral("; ")) +
           QStringLiteral(".");
}

QString startupNotice(const StartupState& state) {
    QStringList notices;
    // The damaged file is told of first, then the parts put aside. Empty notices are skipped, so a
    // single one gets no stray line break.
    for (const QString& notice :
         {damagedStoreNotice(state.loadReport),
          setAsideNotice(state.setAside, state.dataFolder + QStringLiteral("/data.json"))})
        if (!notice.isEmpty())
            notices << notice;
    return notices.join(QStringLiteral("<br>"));
}

// Every thread gets the full wait in turn, so three stuck threads at 5000 ms can hold the caller
// for 15 seconds. The pointers must not be null, and a deleted thread must not be used elsewhere
// afterwards.
void finishThreads(std::vector<QThread*>& threads, int waitMs) {
    std::vector<QThread*> running;
    for (QThread* thread : threads) {
        if (thread->isRunning())
            thread->wait(QDeadlineTimer(waitMs));
        // Asked again, because the wait may have ended by timeout as well as by the thread
        // finishing.
        if (thread->isRunning())
            running.push_back(thread); // ends with the process
        else
            delete thread;
    }
    // Drops the deleted pointers from the caller's list and keeps the rest in their order, so a
    // further call can wait for them again.
    threads = std::move(running);
}

} // namespace app
