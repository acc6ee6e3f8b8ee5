#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// The file a frame's code comes from: its name after the last "/" and the address it is loaded
// at; an empty name and base 0 for an address in no file.
struct CrashModule {
    char name[256];
    std::uintptr_t base;
};

// The module of each frame, read from /proc/self/maps. Async-signal-safe. Frame 0 is the
// faulting instruction; the others are return addresses.
void findCrashModules(void* const* frames, std::size_t count, CrashModule* out);

// The shortest form: module and the offset from its base. Async-signal-safe.
void writeRawFrame(int fd, int index, const void* pc, const CrashModule& module);

// One frame line with demangled symbol, offset, file and line where known, else the shortest
// form. Not async-signal-safe: the crash handler calls it under a time limit, after the raw
// frames are safely on disk.
void writeSymbolisedFrame(int fd, int index, const void* pc, const CrashModule& module);

// Text helpers that allocate nothing.
void writeText(int fd, const char* text);
void writeDecimal(int fd, unsigned long long value);
void writeHex(int fd, unsigned long long value, int minDigits);

} // namespace app
