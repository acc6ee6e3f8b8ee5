#include "shell/crash/crash_log.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <boost/stacktrace/safe_dump_to.hpp>

#include "shell/crash/crash_frames.h"
#include "shell/server/program_version.h"

namespace app {

char crashLogPath[4096] = {};

namespace {

constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t maxFrames = 40;
constexpr std::size_t altStackSize = 256 * 1024; // room for the unwinder and the symboliser

std::atomic<long> crashingThread{0};

long threadId() {
    return syscall(SYS_gettid);
}

const void* faultAddress(void* context) {
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
    (void)context;
    return nullptr;
#endif
}

void writePointer(int fd, const void* p) {
    // As printf's %p does.
    if (!p) {
        writeText(fd, "(nil)");
        return;
    }
    writeText(fd, "0x");
    writeHex(fd, reinterpret_cast<std::uintptr_t>(p), 1);
}

void writeHeader(int fd, int signal, const void* address) {
    writeText(fd, "Ampelora ");
    writeText(fd, programVersion);
    writeText(fd, " crash: exception 0x");
    writeHex(fd, static_cast<unsigned>(signal), 8);
    writeText(fd, " at ");
    writePointer(fd, address);
    writeText(fd, "\n");
}

// The frames from the faulting function outwards: the handler's own frames and the signal
// trampoline are dropped by finding the faulting instruction among the unwound addresses.
std::size_t faultingFrames(const void* address, void** out) {
    void* all[maxFrames + 24]; // the handler's own frames come first
    std::size_t n = boost::stacktrace::safe_dump_to(0, all, sizeof all);
    while (n > 0 && all[n - 1] == nullptr)
        --n;
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i)
        if (all[i] == address) {
            first = i;
            break;
        }
    if (first == n) {
        // The faulting address unwinds to nothing (a jump to null): keep what lies above.
        out[0] = const_cast<void*>(address);
        std::size_t count = 1;
        for (std::size_t i = 2; i < n && count < maxFrames; ++i)
            out[count++] = all[i];
        return count;
    }
    std::size_t count = 0;
    for (std::size_t i = first; i < n && count < maxFrames; ++i)
        out[count++] = all[i];
    return count;
}

void endAsTheSignalWould(int signal) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    // A fault repeats on return; a raised signal is raised again.
    raise(signal);
}

struct AltStack {
    void* memory = nullptr;
    ~AltStack() {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        std::free(memory);
    }
};

} // namespace

void setCrashLogPath(const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= sizeof crashLogPath) {
        crashLogPath[0] = '\0';
        return;
    }
    std::memcpy(crashLogPath, path, n + 1);
}

void crashFilter(int signal, siginfo_t*, void* context) {
    const long self = threadId();
    long expected = 0;
    if (!crashingThread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // A fault while logging: what is on disk stays.
            endAsTheSignalWould(signal);
            return;
        }
        // Another thread is writing the log; it ends the process when done.
        for (;;) {
            const timespec second{1, 0};
            nanosleep(&second, nullptr);
        }
    }
    const void* address = faultAddress(context);
    void* frames[maxFrames];
    const std::size_t count = faultingFrames(address, frames);

    if (crashLogPath[0] != '\0') {
        // First the raw frames, with nothing but write: a hang in the symboliser loses
        // nothing of this.
        const int fd = open(crashLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeHeader(fd, signal, address);
            for (std::size_t i = 0; i < count; ++i)
                writeRawFrame(fd, static_cast<int>(i), frames[i]);
            close(fd);
        }
        char tmpPath[sizeof crashLogPath + 8];
        std::memcpy(tmpPath, crashLogPath, std::strlen(crashLogPath));
        std::memcpy(tmpPath + std::strlen(crashLogPath), ".tmp", 5);
        const int tmp = open(tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (tmp >= 0) {
            alarm(5);
            writeHeader(tmp, signal, address);
            writeSymbolisedFrames(tmp, frames, count);
            close(tmp);
            rename(tmpPath, crashLogPath);
            alarm(0);
        }
    }
    endAsTheSignalWould(signal);
}

void prepareThreadForCrashes() {
    thread_local AltStack stack;
    if (stack.memory)
        return;
    stack.memory = std::malloc(altStackSize);
    if (!stack.memory)
        return;
    stack_t ss{};
    ss.ss_sp = stack.memory;
    ss.ss_size = altStackSize;
    if (sigaltstack(&ss, nullptr) != 0) {
        std::free(stack.memory);
        stack.memory = nullptr;
    }
}

void installCrashHandler() {
    prepareThreadForCrashes();
    struct sigaction action {};
    action.sa_sigaction = &crashFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int s : handledSignals)
        sigaction(s, &action, nullptr);
}

} // namespace app
