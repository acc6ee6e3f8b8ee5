/*
 * Writes the frames of a stack trace to a file descriptor, one line per frame. findCrashModules
 * comes first: it reads /proc/self/maps and notes the module name and load address for each frame,
 * which both frame writers then take. writeRawFrame needs only these and fixed buffers;
 * writeSymbolisedFrame also asks libbacktrace, Boost and dladdr for names, which can allocate, and
 * falls back to the raw line. The define has to stand before Boost's header, which chooses its
 * backend by it.
 */
#define BOOST_STACKTRACE_USE_BACKTRACE
#include "shell/crash/crash_frames.h"

#include <backtrace.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <boost/stacktrace/frame.hpp>

namespace app {
namespace {

// Libbacktrace reports failures through this callback; ignoring them leaves the result at its
// initial value, which the caller tests.
void noError(void*, const char*, int) {}

// A value of 0 means that no symbol was found.
struct SymbolStart {
    std::uintptr_t value = 0;
};

void takeSymbol(void* data, std::uintptr_t, const char*, std::uintptr_t value, std::uintptr_t) {
    static_cast<SymbolStart*>(data)->value = value;
}

// A return address belongs to the call before it.
std::uintptr_t lookupAddress(std::size_t index, const void* pc) {
    const auto at = reinterpret_cast<std::uintptr_t>(pc);
    // When a call is a function's last instruction, its return address 0x1000 may already belong
    // to the next function; 0xfff is still inside the caller. Frame 0 is looked up as it stands,
    // and a null address must not wrap round to the highest one.
    return index == 0 || at == 0 ? at : at - 1;
}

// Hands each line of the file to take, cut at capacity - 1 bytes. Allocates nothing.
template <class Take> void forEachLine(int fd, char* line, std::size_t capacity, Take take) {
    char chunk[1024];
    // Kept across reads, so a line split between two chunks is joined again.
    std::size_t used = 0;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                line[used] = '\0';
                take(static_cast<const char*>(line));
                used = 0;
            } else if (used + 1 < capacity) {
                // Once the buffer is full, further bytes are dropped up to the newline; the last
                // byte stays free for the terminator.
                line[used++] = chunk[i];
            }
        }
    }
    // A last line without a newline still counts.
    if (used > 0) {
        line[used] = '\0';
        take(static_cast<const char*>(line));
    }
}

// Returns the first character that is no lowercase hex digit: "7f10-" gives 0x7f10 and stops at
// the "-". Without digits the value is 0.
const char* readHex(const char* s, std::uintptr_t& value) {
    value = 0;
    for (;; ++s) {
        const char c = *s;
        if (c >= '0' && c <= '9')
            value = value * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else
            return s;
    }
}

const char* skipField(const char* s) {
    while (*s != '\0' && *s != ' ')
        ++s;
    while (*s == ' ')
        ++s;
    return s;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    unsigned long long inode = 0;
    const char* path = nullptr; // null when the line does not read
};

// "1000-3000 r-xp 00002000 08:01 42   /lib/a.so" gives start 0x1000, end 0x3000, offset 0x2000,
// inode 42 and the path from its "/".
Mapping parseMapping(const char* s) {
    Mapping m;
    s = readHex(s, m.start);
    if (*s != '-')
        return m;
    s = readHex(s + 1, m.end);
    s = skipField(skipField(s)); // the permissions
    s = skipField(readHex(s, m.offset));
    s = skipField(s); // the device
    for (; *s >= '0' && *s <= '9'; ++s)
        m.inode = m.inode * 10 + static_cast<unsigned long long>(*s - '0');
    while (*s == ' ')
        ++s;
    // Points into the caller's line, so it holds only until the next line is read; empty, not
    // null, for a mapping without a name.
    m.path = s;
    return m;
}

// The part after the last "/", without the mark the kernel adds for a replaced file.
void copyModuleName(char* out, std::size_t capacity, const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    std::size_t n = std::strlen(name);
    constexpr char deleted[] = " (deleted)";
    constexpr std::size_t deletedLength = sizeof deleted - 1;
    if (n > deletedLength && std::strcmp(name + n - deletedLength, deleted) == 0)
        n -= deletedLength;
    if (n >= capacity)
        n = capacity - 1;
    std::memcpy(out, name, n);
    out[n] = '\0';
}

} // namespace

// Goes on after a partial write; an error or a write of nothing ends it, so a dead descriptor
// cannot loop forever.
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
    // Digits are filled in from the end backwards; the do loop makes 0 come out as "0".
    int i = sizeof buf - 1;
    buf[i] = '\0';
    do {
        buf[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    writeText(fd, buf + i);
}

// Pads with zeros on the left: 0x1f with minDigits 4 gives "001f". minDigits must stay below the
// buffer's 24 bytes.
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

namespace {

// "  #7 ampelora", the start every frame line shares.
void writeFrameStart(int fd, int index, const CrashModule& module) {
    writeText(fd, "  #");
    writeDecimal(fd, static_cast<unsigned long long>(index));
    writeText(fd, " ");
    writeText(fd, module.name);
}

} // namespace

// out must have room for count entries. A frame found in no file mapping keeps an empty name and
// base 0, so its raw offset is the whole address.
void findCrashModules(void* const* frames, std::size_t count, CrashModule* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i].name[0] = '\0';
        out[i].base = 0;
    }
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A file's first mapping (offset 0) is its load address; later ones reach back to it.
    unsigned long long fileInode = 0;
    std::uintptr_t fileBase = 0;
    char line[4352]; // a path of PATH_MAX and the fields before it
    forEachLine(fd, line, sizeof line, [&](const char* text) {
        const Mapping m = parseMapping(text);
        if (!m.path || m.path[0] != '/')
            return; // anonymous memory, the stack, the vdso
        if (m.offset == 0) {
            fileInode = m.inode;
            fileBase = m.start;
        }
        // Where the file's offset 0 mapping was not the last one seen, the base is worked out:
        // start 0x9000 at offset 0x2000 gives 0x7000.
        const std::uintptr_t base = m.inode == fileInode ? fileBase : m.start - m.offset;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uintptr_t at = lookupAddress(i, frames[i]);
            // The search goes on after a match, since several frames may lie in one mapping.
            if (at >= m.start && at < m.end) {
                copyModuleName(out[i].name, sizeof out[i].name, m.path);
                out[i].base = base;
            }
        }
    });
    close(fd);
}

void writeRawFrame(int fd, int index, const void* pc, const CrashModule& module) {
    writeFrameStart(fd, index, module);
    writeText(fd, "+0x");
    writeHex(fd, reinterpret_cast<std::uintptr_t>(pc) - module.base, 1);
    writeText(fd, "\n");
}

void writeSymbolisedFrame(int fd, int index, const void* pc, const CrashModule& module) {
    // Created on the first call and kept, as libbacktrace has no way to free a state. The 0 says
    // that it is not used by several threads at once.
    static backtrace_state* const state = backtrace_create_state(nullptr, 0, &noError, nullptr);
    const std::uintptr_t lookup = lookupAddress(static_cast<std::size_t>(index), pc);
    const boost::stacktrace::frame frame(reinterpret_cast<const void*>(lookup));
    const std::string name = frame.name();
    SymbolStart start;
    if (state)
        backtrace_syminfo(state, lookup, &takeSymbol, &noError, &start);
    Dl_info info{};
    // Asked only when libbacktrace knows no symbol here.
    if (!start.value && dladdr(reinterpret_cast<void*>(lookup), &info) && info.dli_saddr)
        start.value = reinterpret_cast<std::uintptr_t>(info.dli_saddr);

    // The printed offset counts from the address itself, not from the one moved back for the
    // lookup.
    const auto at = reinterpret_cast<std::uintptr_t>(pc);
    // A start beyond the address would make the unsigned offset below wrap.
    if (name.empty() || !start.value || start.value > at) {
        writeRawFrame(fd, index, pc, module);
        return;
    }
    writeFrameStart(fd, index, module);
    writeText(fd, "!");
    writeText(fd, name.c_str());
    writeText(fd, "+0x");
    writeHex(fd, at - start.value, 1);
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

} // namespace app
