#pragma once

#include <cstddef>

namespace app {

// The frame lines of crash.txt with module, demangled symbol, offset, file and line where
// known. Not async-signal-safe: the crash handler calls it under a time limit, after the raw
// frames are safely on disk. Frame 0 is the faulting instruction; the others are return
// addresses.
void writeSymbolisedFrames(int fd, void* const* frames, std::size_t count);

// The shortest form: module after the last "/" and the offset from its base. Async-signal-safe.
void writeRawFrame(int fd, int index, const void* address);

// Text helpers that allocate nothing.
void writeText(int fd, const char* text);
void writeDecimal(int fd, unsigned long long value);
void writeHex(int fd, unsigned long long value, int minDigits);

} // namespace app
