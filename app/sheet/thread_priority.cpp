#include "sheet/thread_priority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>
#endif

namespace app {

#ifdef Q_OS_LINUX
namespace {

// The nice value the program runs at (its main thread's).
int processNice() {
    // The main thread's id is the process's: its nice value is what the program was started
    // with (a suite run under nice, a desktop that starts programs niced).
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(getpid()));
    return errno == 0 ? nice : 0;
}

} // namespace
#endif

void lowerThisThread() {
#ifdef Q_OS_LINUX
    // Qt's thread priorities do nothing under Linux's normal scheduling; a thread's own nice
    // value does. Raising it needs no rights. Relative to the program's own, so the worker
    // yields to this program's window, not to every other program on the machine.
    thread_local const bool lowered =
        setpriority(PRIO_PROCESS, id_t(gettid()), std::min(19, processNice() + kYieldNice)) == 0;
    (void)lowered;
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

} // namespace app
