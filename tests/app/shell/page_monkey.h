#pragma once

// Every page of a real main window takes hostile typing and clicking without crashing, without
// an exception escaping a slot and without damaging the stored data. Every input a student can
// reach gets texts a program has trouble with and Return, every button a click and every
// sheet link a follow; a dialog that opens is answered "Nej"/Cancel so nothing is replaced or
// deleted. Every drop-down, spin box and slider also gets the mouse wheel, which scrolls the
// page unless the control has the keyboard focus. Seeded, so a run repeats exactly. The pages are
// split over a few test programs by their first letter, to keep each run short under the
// sanitizers.

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include "core/json.h"
#include "shell_fixture.h"

namespace pagemonkey {

// The set-up every monkey test shares: a store of its own, dialogs answered, nothing opened
// outside the test, and the checks after a run.
class Session {
public:
    // From initTestCase; links a button would open in a browser go to sink's slot instead.
    void start(QObject* sink, const char* slot);
    // From cleanupTestCase.
    void finish();
    // From init: the store saves to a file, as in use, in a memory-backed folder where one
    // is at hand, since every change saves and flushes.
    void reset();
    // Works through every page id whose first letter lies in [from, to], but those worked
    // elsewhere. A placeholder page has nothing to work yet, and is worked once it becomes a
    // real page.
    void runPages(char from, char to, const QStringList& elsewhere = {});
    // Works through the one page.
    void runPage(const QString& id);
    // A spread of formula pages: every formula page is the same class.
    void runFormulaPages();

private:
    shelltest::Shell shell;
    QTemporaryDir memoryFolder{QStringLiteral("/dev/shm/ampelora-monkey-XXXXXX")};
    std::unique_ptr<QObject> answerer; // answers each modal dialog as it opens
    std::mt19937 random;

    // A value of the student's own that no page may touch without asking.
    const std::string canaryKey = "monkey_canary";
    const fl::JsonValue canary = fl::JsonValue("æøå <gemt>");

    void run(const std::vector<QString>& ids);
    // The file on disk parses and holds exactly what the program holds, canary included.
    void checkStoredData();
};

// What every monkey test class shares: the session started and finished around the class and
// reset before each function. A class adds only its functions, each working its pages.
class MonkeyTest : public QObject {
    Q_OBJECT

public slots:
    // A link a button would open in the browser ends here.
    void dropUrl(const QUrl&) {}

private slots:
    void initTestCase() { session.start(this, "dropUrl"); }
    void cleanupTestCase() { session.finish(); }
    void init() { session.reset(); }

protected:
    Session session;
};

} // namespace pagemonkey
