#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#define BOOST_STACKTRACE_USE_BACKTRACE
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include <boost/stacktrace/frame.hpp>

#include "shell/crash/crash_log.h"
#include "shell/crash/crash_seam.h"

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

// Stand-ins for the symboliser: the real one for the first frames, with all the time it needs,
// then half a line and
// "hang": a hang that the guard's timer (0.1 s) ends;
// "timeout": a hang, the time running out right there (the timer's signal, sent by hand);
// "fault": a fault of its own.
std::string standInKind;
int realFrames = 0;

__attribute__((no_sanitize("undefined"))) void standInWriter(int fd, int index, const void* pc,
                                                             const app::CrashModule& module) {
    if (index < realFrames) {
        app::writeSymbolisedFrame(fd, index, pc, module);
        return;
    }
    app::writeText(fd, "  #half a li");
    if (standInKind == "fault")
        *target = 1;
    if (standInKind == "timeout")
        kill(getpid(), SIGALRM);
    for (;;)
        pause();
}

// standIn: empty for the real symboliser with all the time it needs, else "kind:N".
void chooseSymboliser(const char* standIn) {
    const std::string s = standIn ? standIn : "";
    if (s.empty()) {
        app::CrashLogSeam::setSymboliser(0, nullptr);
        return;
    }
    const std::size_t colon = s.find(':');
    standInKind = s.substr(0, colon);
    realFrames = std::atoi(s.c_str() + colon + 1);
    app::CrashLogSeam::setSymboliser(standInKind == "hang" ? 100 : 0, &standInWriter);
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

Outcome crash(const QString& mode, const QString& folder, bool withPath = true,
              const QString& standIn = {}) {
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
    if (!standIn.isEmpty())
        args << standIn;
    process.start(QCoreApplication::applicationFilePath(), args);
    Outcome out;
    // Only a hang lasts this long; a busy machine may take a while to symbolise.
    if (!process.waitForFinished(300000)) {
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

// The function in this very program at offset from its load address, found as the crash log
// would find it: a return address is looked up one byte back.
QString functionAtProgramOffset(unsigned long long offset, bool returnAddress) {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&child::recurse), &info))
        return {};
    const auto at =
        reinterpret_cast<std::uintptr_t>(info.dli_fbase) + offset - (returnAddress ? 1 : 0);
    return QString::fromStdString(boost::stacktrace::frame(reinterpret_cast<void*>(at)).name());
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

    // A symboliser that hangs or faults: its finished lines stay, the frames after them follow
    // in the raw form (module and offset from its base), and the process still ends with the
    // crash's own signal.
    void symboliserThatHangsOrFaultsKeepsTheFrames() {
        struct Case {
            const char* mode;
            const char* standIn;
            int symbolised; // frame lines the stand-in leaves to the real symboliser
            int frames;     // 0: as deep as the stack is
            const char* firstRaw;
        };
        static const Case cases[] = {
            {"null", "hang:0", 0, 0, "child::nullWrite()"},
            {"deep", "timeout:3", 3, 40, "child::recurse(int)"},
            {"deep", "fault:3", 3, 40, "child::recurse(int)"},
            // A crash on a second thread: the timer's signal may land on another one.
            {"thread", "hang:0", 0, 40, "child::overflow(int)"},
            {"thread", "timeout:2", 2, 40, "child::overflow(int)"},
        };
        static const QRegularExpression rawForm(
            QStringLiteral("^  #\\d+ ([^ !]*)\\+0x([0-9a-f]+)$"));
        const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        for (const Case& c : cases) {
            const QByteArray what = QByteArray(c.mode) + " " + c.standIn;
            const Outcome o = crash(QString::fromLatin1(c.mode), folder.path(), true,
                                    QString::fromLatin1(c.standIn));
            QVERIFY2(o.crashed, what.constData());
            QCOMPARE(o.signal, int(SIGSEGV));
            QVERIFY2(o.log.startsWith(
                         QStringLiteral("Ampelora 1.0.30 crash: exception 0x0000000b at 0x")),
                     qPrintable(o.log));
            QVERIFY2(!o.tmpLeft, what.constData());
            const QStringList frames = frameLines(o.log);
            QVERIFY2(wellFormed(frames), qPrintable(o.log));
            if (c.frames > 0)
                QCOMPARE(frames.size(), c.frames);
            QVERIFY2(frames.size() > c.symbolised + 1, qPrintable(o.log));
            for (int i = 0; i < frames.size(); ++i)
                QVERIFY2(frames[i].contains(QLatin1Char('!')) == (i < c.symbolised),
                         (what + ": " + frames[i].toUtf8()).constData());
            const QRegularExpressionMatch raw = rawForm.match(frames[c.symbolised]);
            QCOMPARE(raw.captured(1), programName);
            // Found again in this program from the module offset alone.
            const QString function =
                functionAtProgramOffset(raw.captured(2).toULongLong(nullptr, 16), c.symbolised > 0);
            QVERIFY2(function.startsWith(QLatin1String(c.firstRaw)), qPrintable(function));
            if (c.frames == 0) // the stack reaches into the C library
                QVERIFY2(o.log.contains(QStringLiteral(" libc.so.6+0x")), qPrintable(o.log));
        }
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
        if (argc < 3)
            return 2;
        child::chooseSymboliser(argc > 4 ? argv[4] : nullptr);
        return child::run(argv[2], argc > 3 ? argv[3] : nullptr);
    });

QTEST_GUILESS_MAIN(TestCrashLog)
#include "tst_crash_log.moc"
