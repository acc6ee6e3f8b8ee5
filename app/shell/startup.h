#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "core/store.h"
#include "learn/stored_parts.h"

class QApplication;
class QThread;

namespace app {

// Before the application object exists: fractional screen scales are passed through.
void prepareApplication();

// Name, style, font, number locale, Qt's Danish texts, the Return key and the drop-down lists of
// the application; call right after it is made.
void configureApplication(QApplication& application);

// Puts Qt's own Danish texts (dialogs, standard buttons) in force; false when they are not
// installed. Loading them again changes nothing.
bool loadQtTranslations(QApplication& application);

// The data folder, created when missing.
QString makeDataFolder();

// Takes the folder's lock for the rest of the process; false while another running copy holds
// it. The lock of a copy that has ended without letting go is taken over. Asking again for the
// folder already held answers true.
bool lockDataFolder(const QString& folder);

// As lockDataFolder, but while the earlier run (a process id; 0 for none) lives, its hold on
// the lock is waited out however long it lasts: false only when the lock is still held once
// that run has gone, that is by another copy.
bool lockDataFolderAfter(const QString& folder, qint64 earlierRun);

// How often a start that waits for an earlier run looks at the lock again (100 ms); tests
// shorten it.
void setLockPollInterval(int ms);

// On a first start, when the folder holds no data.json, the earlier program's data.json from
// the sibling folder "Kvantiro" is copied in.
void takeOverEarlierData(const QString& folder);

// Points the store at folder + "/data.json" and loads it. A damaged file has been moved aside
// by then; the report says where.
fl::StoreLoadReport loadStore(const QString& folder);

// Counts this start in "usage_starts" and puts the stored display settings into force:
// "komma", "rund", "trinvis", then "tekst" and "theme" (which applies the theme).
void applyStoredSettings();

// The stored text scale when fl::readTextScale reads it, else 1.
double storedTextScale(const fl::JsonValue& value);
// 1 for exactly "light", 2 for exactly "dark", else 0 (follow the system).
int storedThemeMode(const fl::JsonValue& value);

// What the application shell knows after start-up, before the window is built.
struct StartupState {
    QString dataFolder;
    fl::StoreLoadReport loadReport;
    // Parts of the data that could not be read and were put aside, for the student to be told.
    std::vector<fl::SetAsidePart> setAside;
    // Another copy runs on the same data folder: nothing was read or written, and this copy
    // should say so and end.
    bool alreadyRunning = false;
};

// Everything between making the application object and building the window, in order. A run
// started after an import ("--after-run") first waits for the run it replaces to let go.
StartupState runStartup(QApplication& application);

// What a second copy says before it ends.
QString alreadyRunningText();
// Shows alreadyRunningText in a message box and waits for it to be closed.
void showAlreadyRunning();

// The notice for a damaged data file; empty when the file was fine.
QString damagedStoreNotice(const fl::StoreLoadReport& report);
// The notice for parts of the data put aside, naming each and where it lies; empty for none.
QString setAsideNotice(const std::vector<fl::SetAsidePart>& parts, const QString& dataFile);
// Everything the student is told about the data at start, once; empty when all was read.
QString startupNotice(const StartupState& state);

// Waits for each thread, in order, at most waitMs, then deletes it; a thread still running
// after its wait is left alone (deleting it would abort), and stays in the list.
void finishThreads(std::vector<QThread*>& threads, int waitMs = 5000);

} // namespace app
