#include "shell/crash/crash_log.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <boost/stacktrace/safe_dump_to.hpp>

#include "shell/crash/crash_frames.h"
#include "shell/crash/crash_seam.h"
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

// Puts handler in force for signal and lets the signal through to this thread, also inside a
// handler that blocks it.
void handleSignal(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void endAsTheSignalWould(int signal) {
    handleSignal(signal, SIG_DFL, 0);
    // A raised signal ends the process here; a fault would also repeat on return.
    raise(signal);
}

// What the crash handler shares with its guard. Static, so the alternate stack keeps its room
// for the symboliser; only the crashing thread writes it.
struct Logging {
    int signal;
    const void* address;
    void* frames[maxFrames];
    CrashModule modules[maxFrames];
    std::size_t count;
    char tmpPath[sizeof crashLogPath + 8];
    int tmp; // crash.txt.tmp while the symboliser runs
    // lineEnd[0] is the end of the header, lineEnd[i + 1] the end of frame line i.
    off_t lineEnd[maxFrames + 1];
    volatile sig_atomic_t symbolised; // frame lines complete in tmp
    volatile sig_atomic_t symbolising;
};
Logging logging;

// The program's limit; only tests change it (crash_seam.h).
unsigned symbolisingLimitMs = 5000;
CrashFrameWriter frameWriter = &writeSymbolisedFrame;

// Ends what the symboliser left unfinished: its complete lines stay, the frames after them
// follow in the raw form, and the file takes the place of crash.txt. Async-signal-safe.
void keepWhatIsSymbolised() {
    logging.symbolising = 0;
    const std::size_t done = static_cast<std::size_t>(logging.symbolised);
    const off_t end = logging.lineEnd[done];
    // A half-written line goes; without that crash.txt keeps its raw frames.
    if (ftruncate(logging.tmp, end) != 0 || lseek(logging.tmp, end, SEEK_SET) != end) {
        close(logging.tmp);
        unlink(logging.tmpPath);
        return;
    }
    for (std::size_t i = done; i < logging.count; ++i)
        writeRawFrame(logging.tmp, static_cast<int>(i), logging.frames[i], logging.modules[i]);
    close(logging.tmp);
    rename(logging.tmpPath, crashLogPath);
}

// The symboliser has run out of time, perhaps hung on a lock the crash left held.
void symbolisingTimedOut(int) {
    const long crashing = crashingThread.load();
    if (crashing != threadId()) {
        // The timer's signal goes to any thread of the process.
        const int saved = errno;
        syscall(SYS_tgkill, getpid(), crashing, SIGALRM);
        errno = saved;
        return;
    }
    if (!logging.symbolising)
        return;
    keepWhatIsSymbolised();
    endAsTheSignalWould(logging.signal);
    _exit(128 + logging.signal);
}

void setTimer(unsigned ms) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void armGuard() {
    handleSignal(SIGALRM, &symbolisingTimedOut, SA_ONSTACK);
    if (symbolisingLimitMs > 0)
        setTimer(symbolisingLimitMs);
}

void symbolise() {
    const std::size_t n = std::strlen(crashLogPath);
    std::memcpy(logging.tmpPath, crashLogPath, n);
    std::memcpy(logging.tmpPath + n, ".tmp", 5);
    logging.tmp = open(logging.tmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logging.tmp < 0)
        return;
    writeHeader(logging.tmp, logging.signal, logging.address);
    logging.lineEnd[0] = lseek(logging.tmp, 0, SEEK_CUR);
    logging.symbolised = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    logging.symbolising = 1;
    armGuard();
    for (std::size_t i = 0; i < logging.count; ++i) {
        frameWriter(logging.tmp, static_cast<int>(i), logging.frames[i], logging.modules[i]);
        logging.lineEnd[i + 1] = lseek(logging.tmp, 0, SEEK_CUR);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        logging.symbolised = static_cast<sig_atomic_t>(i + 1);
    }
    setTimer(0);
    logging.symbolising = 0;
    close(logging.tmp);
    rename(logging.tmpPath, crashLogPath);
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

void CrashLogSeam::setSymboliser(unsigned limitMs, CrashFrameWriter writer) {
    symbolisingLimitMs = limitMs;
    frameWriter = writer ? writer : &writeSymbolisedFrame;
}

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
            // A fault while logging: the symboliser's finished lines and the raw rest stay.
            if (logging.symbolising) {
                keepWhatIsSymbolised();
                endAsTheSignalWould(logging.signal);
            }
            endAsTheSignalWould(signal);
            return;
        }
        // Another thread is writing the log; it ends the process when done.
        for (;;) {
            const timespec second{1, 0};
            nanosleep(&second, nullptr);
        }
    }
    logging.signal = signal;
    logging.address = faultAddress(context);
    logging.count = faultingFrames(logging.address, logging.frames);

    if (crashLogPath[0] != '\0') {
        findCrashModules(logging.frames, logging.count, logging.modules);
        // First the raw frames, with nothing that can hang: if the process is killed while the
        // symboliser runs, this is the log.
        const int fd = open(crashLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeHeader(fd, signal, logging.address);
            for (std::size_t i = 0; i < logging.count; ++i)
                writeRawFrame(fd, static_cast<int>(i), logging.frames[i], logging.modules[i]);
            close(fd);
        }
        symbolise();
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
    // A fault inside the handler comes back to it, so the lines already symbolised stay.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int s : handledSignals)
        sigaction(s, &action, nullptr);
}

} // namespace app
