#define BOOST_STACKTRACE_USE_BACKTRACE
#include "shell/crash/crash_frames.h"

#include <backtrace.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include <boost/stacktrace/frame.hpp>

namespace app {
namespace {

void noError(void*, const char*, int) {}

struct SymbolStart {
    std::uintptr_t value = 0;
};

void takeSymbol(void* data, std::uintptr_t, const char*, std::uintptr_t value, std::uintptr_t) {
    static_cast<SymbolStart*>(data)->value = value;
}

const char* baseName(const char* path) {
    if (!path)
        return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

void writeText(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

void writeDecimal(int fd, unsigned long long value) {
    char buf[24];
    int i = sizeof buf - 1;
    buf[i] = '\0';
    do {
        buf[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    writeText(fd, buf + i);
}

void writeHex(int fd, unsigned long long value, int minDigits) {
    char buf[24];
    int i = sizeof buf - 1;
    buf[i] = '\0';
    int digits = 0;
    do {
        buf[--i] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
        ++digits;
    } while (value > 0 || digits < minDigits);
    writeText(fd, buf + i);
}

void writeRawFrame(int fd, int index, const void* address) {
    // dladdr is left to the symbolising pass: it may take a loader lock.
    writeText(fd, "  #");
    writeDecimal(fd, static_cast<unsigned long long>(index));
    writeText(fd, " +0x");
    writeHex(fd, reinterpret_cast<std::uintptr_t>(address), 1);
    writeText(fd, "\n");
}

void writeSymbolisedFrames(int fd, void* const* frames, std::size_t count) {
    backtrace_state* state = backtrace_create_state(nullptr, 0, &noError, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const auto pc = reinterpret_cast<std::uintptr_t>(frames[i]);
        // A return address belongs to the call before it.
        const std::uintptr_t lookup = i == 0 || pc == 0 ? pc : pc - 1;
        Dl_info info{};
        const bool inModule = dladdr(reinterpret_cast<void*>(lookup), &info) != 0;
        const char* module = inModule ? baseName(info.dli_fname) : "";
        const std::uintptr_t base = inModule ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;

        const boost::stacktrace::frame frame(reinterpret_cast<const void*>(lookup));
        const std::string name = frame.name();
        SymbolStart start;
        if (state)
            backtrace_syminfo(state, lookup, &takeSymbol, &noError, &start);
        if (!start.value && inModule && info.dli_saddr)
            start.value = reinterpret_cast<std::uintptr_t>(info.dli_saddr);

        writeText(fd, "  #");
        writeDecimal(fd, i);
        writeText(fd, " ");
        writeText(fd, module);
        if (name.empty() || !start.value || start.value > pc) {
            writeText(fd, "+0x");
            writeHex(fd, pc - base, 1);
            writeText(fd, "\n");
            continue;
        }
        writeText(fd, "!");
        writeText(fd, name.c_str());
        writeText(fd, "+0x");
        writeHex(fd, pc - start.value, 1);
        const std::string file = frame.source_file();
        const std::size_t line = frame.source_line();
        if (!file.empty() && line > 0) {
            writeText(fd, "  (");
            writeText(fd, file.c_str());
            writeText(fd, ":");
            writeDecimal(fd, line);
            writeText(fd, ")");
        }
        writeText(fd, "\n");
    }
}

} // namespace app
