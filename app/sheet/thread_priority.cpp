#include "sheet/thread_priority.h"

#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace app {

void lowerThisThread() {
#ifdef Q_OS_LINUX
    // Qt's thread priorities do nothing under Linux's normal scheduling; a thread's own nice
    // value does. Raising it needs no rights.
    thread_local const bool lowered = setpriority(PRIO_PROCESS, id_t(gettid()), 10) == 0;
    (void)lowered;
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

} // namespace app
