#pragma once

// Shared set-up of the widget tests that need the shell: a store of their own in a temporary
// folder, the application named as the program names itself and the global display state
// back at its defaults. A test class holds one Shell:
//
//     shelltest::Shell shell;
//     void initTestCase() { shell.start(); }
//     void init() { shell.reset(); }

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include "core/settings.h"
#include "core/store.h"
#include "theme/theme.h"

namespace shelltest {

inline void clearStore() {
    fl::KeyValueStore& store = fl::KeyValueStore::instance();
    for (const std::string& key : store.keys())
        store.remove(key);
}

// Points the one store at folder/data.json and empties it.
inline void useStoreIn(const QTemporaryDir& folder) {
    fl::KeyValueStore::instance().path =
        (folder.path() + QStringLiteral("/data.json")).toStdString();
    clearStore();
}

inline void resetDisplayState() {
    fl::settings() = fl::Settings();
    app::setTextScale(1.0);
    app::setThemeMode(0);
}

inline fl::JsonValue stored(const std::string& key) {
    return fl::KeyValueStore::instance().get(key, fl::JsonValue());
}

// Shows the window at a small laptop's size as the active window, so keyboard focus moves as
// it does for a student.
inline bool showActive(QWidget& window, QSize size = QSize(1024, 700)) {
    window.resize(size);
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Data rows "size" and "textSize": the smallest and a common laptop window at every text size.
inline void addWindowAndTextSizeRows() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("textSize");
    for (const QSize size : {QSize(1024, 700), QSize(1280, 860)})
        for (int textSize : {0, 1, 2})
            QTest::addRow("%dx%d, text size %d", size.width(), size.height(), textSize)
                << size << textSize;
}

// Presses the button with Space, as a student at the keyboard does: in the active window,
// which menus and dialogs of earlier steps may have left inactive.
inline void pressSpace(QAbstractButton* button) {
    QApplication::setActiveWindow(button->window());
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
}

// Whether w lies whole inside what the scroll area shows.
inline bool wholeInView(QScrollArea* area, QWidget* w) {
    if (!w || !w->isVisible())
        return false;
    const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
    return area->viewport()->rect().contains(r);
}

// The window's settings button, where a lost focus used to land.
inline QWidget* gearButton(QWidget& window) {
    return window.findChild<QWidget*>(QStringLiteral("gear"));
}

class Shell {
public:
    // From initTestCase. The window title follows the application's name.
    void start() {
        QCoreApplication::setApplicationName(QStringLiteral("Ampelora"));
        QVERIFY(folder.isValid());
    }

    // From initTestCase of the start-up's own tests, which name the application and find the
    // data folder themselves: HOME and XDG_DATA_HOME lie inside the temporary folder, so the
    // user's own data is never read or written.
    void startInOwnHome() {
        QVERIFY(folder.isValid());
        ownHome = true;
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }

    // From initTestCase of tests that open many pages: the store is kept in memory, as a save
    // on every change would only slow them down.
    void startInMemory() {
        start();
        inMemory = true;
    }

    // From initTestCase of tests that count on no class server being set up: neither the
    // variable nor a server.conf in the user's own data folder is read.
    void withoutServer() {
        qunsetenv("AMPELORA_SERVER");
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }

    QString dataHome() const { return folder.path() + QStringLiteral("/share"); }

    // The temporary folder that holds the store's file, for tests that put files of their
    // own beside it.
    QString path() const { return folder.path(); }

    // From init: an empty store and the display defaults. With an own home the data home is
    // emptied too and the store has no file until the start-up picks one; in memory it never
    // has one.
    void reset() {
        if (ownHome)
            QDir(dataHome()).removeRecursively();
        if (ownHome || inMemory) {
            fl::KeyValueStore::instance().path.clear();
            clearStore();
        } else {
            useStoreIn(folder);
        }
        resetDisplayState();
    }

private:
    QTemporaryDir folder;
    bool ownHome = false;
    bool inMemory = false;
};

} // namespace shelltest
