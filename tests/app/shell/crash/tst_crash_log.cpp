#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "shell/crash/crash_log.h"

// The crashes themselves run in a child: this program started again with "--crash-child".
namespace child {

int* volatile target = nullptr; // the compiler cannot see that it is null
volatile int sink = 0;

// The sanitizer's null check would end the child before the signal does.
constexpr int nullWriteLine = __LINE__ + 2;
__attribute__((noinline, no_sanitize("undefined"))) void nullWrite() {
    *target = 1;
}

__attribute__((noinline)) int recurse(int depth) {
    if (depth == 0)
        nullWrite();
    else
        sink = sink + recurse(depth - 1);
    return sink;
}

__attribute__((noinline)) int overflow(int depth) {
    volatile char block[2048];
    block[0] = static_cast<char>(depth);
    if (depth < 0) // never: only the stack's end stops it
        return 0;
    const int more = overflow(depth + 1);
    return block[0] + more;
}

__attribute__((noinline)) void throwUncaught() {
    throw std::runtime_error("ingen fanger mig");
}

int run(const char* mode, const char* path) {
    app::installCrashHandler();
    if (path)
        app::setCrashLogPath(path);
    const std::string m = mode;
    if (m == "null" || m == "early")
        nullWrite();
    else if (m == "deep")
        recurse(60);
    else if (m == "overflow")
        overflow(0);
    else if (m == "throw")
        throwUncaught();
    else if (m == "thread") {
        std::thread t([] {
            app::prepareThreadForCrashes();
            overflow(0);
        });
        t.join();
    }
    return 0;
}

} // namespace child

namespace {

struct Outcome {
    bool crashed = false;
    int signal = 0;
    QString log;
    bool logExists = false;
    bool tmpLeft = false;
};

Outcome crash(const QString& mode, const QString& folder, bool withPath = true) {
    const QString path = folder + QStringLiteral("/crash.txt");
    QFile::remove(path);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under AddressSanitizer its own handlers would answer first.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               QStringLiteral("handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:"
                              "handle_abort=0:allow_user_segv_handler=1:detect_leaks=0"));
    process.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--crash-child"), mode};
    if (withPath)
        args << path;
    process.start(QCoreApplication::applicationFilePath(), args);
    Outcome out;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return out;
    }
    out.crashed = process.exitStatus() == QProcess::CrashExit;
    out.signal = process.exitCode();
    QFile file(path);
    out.logExists = file.exists();
    if (file.open(QIODevice::ReadOnly))
        out.log = QString::fromUtf8(file.readAll());
    out.tmpLeft = QFile::exists(path + QStringLiteral(".tmp"));
    return out;
}

QStringList frameLines(const QString& log) {
    QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// Frames numbered from 0 in order, each in one of the three forms.
bool wellFormed(const QStringList& frames) {
    static const QRegularExpression form(
        QStringLiteral("^  #(\\d+) ([^ !]*)(?:!(.+)\\+0x[0-9a-f]+(?:  \\((.+):(\\d+)\\))?|\\+0x"
                       "[0-9a-f]+)$"));
    for (int i = 0; i < frames.size(); ++i) {
        const QRegularExpressionMatch m = form.match(frames[i]);
        if (!m.hasMatch() || m.captured(1).toInt() != i) {
            qWarning("bad frame line: %s", qPrintable(frames[i]));
            return false;
        }
    }
    return true;
}

} // namespace

class TestCrashLog : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }

    void nullWriteNamesTheFunctionAndLine() {
        const Outcome o = crash(QStringLiteral("null"), folder.path());
        QVERIFY(o.crashed);
        QCOMPARE(o.signal, int(SIGSEGV));
        QVERIFY2(QRegularExpression(QStringLiteral("^Ampelora 1\\.0\\.30 crash: exception "
                                                   "0x0000000b at 0x[0-9a-f]+\\n"))
                     .match(o.log)
                     .hasMatch(),
                 qPrintable(o.log));
        const QStringList frames = frameLines(o.log);
        QVERIFY(wellFormed(frames));
        QVERIFY(!frames.isEmpty());
        const QString want = QStringLiteral("!child::nullWrite()+0x");
        // The module is this test program's file name.
        const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY2(frames[0].startsWith(QStringLiteral("  #0 ") + programName + want) &&
                     frames[0].endsWith(
                         QStringLiteral("tst_crash_log.cpp:%1)").arg(child::nullWriteLine)),
                 qPrintable(o.log));
        QVERIFY(o.log.contains(QStringLiteral("!child::run(char const*, char const*)+0x")));
        QVERIFY(!o.tmpLeft);
    }

    void deepStackGivesFortyFrames() {
        const Outcome o = crash(QStringLiteral("deep"), folder.path());
        QVERIFY(o.crashed);
        const QStringList frames = frameLines(o.log);
        QCOMPARE(frames.size(), 40);
        QVERIFY(wellFormed(frames));
        QVERIFY(frames[0].contains(QStringLiteral("!child::nullWrite()")));
        QVERIFY(frames[39].contains(QStringLiteral("!child::recurse(int)")));
    }

    void stackOverflowIsLogged() {
        for (const char* mode : {"overflow", "thread"}) {
            const Outcome o = crash(QString::fromLatin1(mode), folder.path());
            QVERIFY2(o.crashed, mode);
            QCOMPARE(o.signal, int(SIGSEGV));
            const QStringList frames = frameLines(o.log);
            QCOMPARE(frames.size(), 40);
            QVERIFY(wellFormed(frames));
            QVERIFY2(frames[0].contains(QStringLiteral("!child::overflow(int)")),
                     qPrintable(o.log));
        }
    }

    void uncaughtExceptionAborts() {
        const Outcome o = crash(QStringLiteral("throw"), folder.path());
        QVERIFY(o.crashed);
        QCOMPARE(o.signal, int(SIGABRT));
        QVERIFY(
            o.log.startsWith(QStringLiteral("Ampelora 1.0.30 crash: exception 0x00000006 at ")));
        QVERIFY(wellFormed(frameLines(o.log)));
        QVERIFY2(o.log.contains(QStringLiteral("!child::throwUncaught()")), qPrintable(o.log));
    }

    void crashBeforeThePathLeavesNoFile() {
        const Outcome o = crash(QStringLiteral("early"), folder.path(), false);
        QVERIFY(o.crashed);
        QCOMPARE(o.signal, int(SIGSEGV));
        QVERIFY(!o.logExists);
    }

    void pathThatDoesNotFitLeavesTheLogOff() {
        app::setCrashLogPath("/tmp/x/crash.txt");
        QCOMPARE(QByteArray(app::crashLogPath), QByteArray("/tmp/x/crash.txt"));
        const std::string tooLong(5000, 'a');
        app::setCrashLogPath(tooLong.c_str());
        QCOMPARE(QByteArray(app::crashLogPath), QByteArray());
    }
};

[[maybe_unused]] static const bool crashChild =
    apptest::registerChild("--crash-child", [](int argc, char** argv) -> int {
        return argc >= 3 ? child::run(argv[2], argc > 3 ? argv[3] : nullptr) : 2;
    });

QTEST_GUILESS_MAIN(TestCrashLog)
#include "tst_crash_log.moc"
