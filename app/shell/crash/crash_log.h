#pragma once

#include <csignal>
#include <cstddef>

namespace app {

// Native path of crash.txt; empty until start-up knows the data folder. A fixed array, so the
// crash handler reads it without touching the heap or a destructor.
extern char crashLogPath[4096];
// Copies path in; a path that does not fit leaves the log off.
void setCrashLogPath(const char* path);

// The handler of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT: writes crash.txt, then lets the
// signal end the process as it would have. The symboliser gets 5 s; a frame it has not
// finished by then, or when it faults, stays in the raw form.
void crashFilter(int signal, siginfo_t* info, void* context);

// Installs crashFilter for the whole process and an alternate signal stack for the calling
// thread, so a stack overflow can still be logged. First thing in main.
void installCrashHandler();
// An alternate signal stack for the calling thread (each synchronisation thread), released
// when the thread ends.
void prepareThreadForCrashes();

} // namespace app
