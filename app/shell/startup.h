#pragma once

#include <vector>

#include <QString>

#include "core/store.h"

class QApplication;
class QThread;

namespace app {

// Before the application object exists: fractional screen scales are passed through.
void prepareApplication();

// Name, style, font and number locale of the application; call right after it is made.
void configureApplication(QApplication& application);

// The data folder (created when missing). On a first start, when it holds no data.json, the
// earlier program's data.json from the sibling folder "Kvantiro" is copied in.
QString prepareDataFolder();

// Points the store at folder + "/data.json" and loads it. A damaged file has been moved aside
// by then; the report says where.
fl::StoreLoadReport loadStore(const QString& folder);

// Counts this start in "usage_starts" and puts the stored display settings into force:
// "komma", "rund", "trinvis", then "tekst" and "theme" (which applies the theme).
void applyStoredSettings();

// The stored text scale when it is a finite number from 0.5 to 3, else 1.
double storedTextScale(const fl::JsonValue& value);
// 1 for exactly "light", 2 for exactly "dark", else 0 (follow the system).
int storedThemeMode(const fl::JsonValue& value);

// What the application shell knows after start-up, before the window is built.
struct StartupState {
    QString dataFolder;
    fl::StoreLoadReport loadReport;
};

// Everything between making the application object and building the window, in order.
StartupState runStartup(QApplication& application);

// The notice for a damaged data file; empty when the file was fine.
QString damagedStoreNotice(const fl::StoreLoadReport& report);

// Waits for each thread, in order, at most waitMs, then deletes it; a thread still running
// after its wait is left alone (deleting it would abort), and stays in the list.
void finishThreads(std::vector<QThread*>& threads, int waitMs = 5000);

} // namespace app
