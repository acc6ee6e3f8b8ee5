#pragma once

// Tests only: how long the crash handler gives its symboliser, and what symbolises a frame
// line. The program itself never includes this, so it keeps 5 s and the real symboliser.

#include "shell/crash/crash_frames.h"

namespace app {

// Writes frame line `index` of crash.txt to fd.
using CrashFrameWriter = void (*)(int fd, int index, const void* pc, const CrashModule& module);

struct CrashLogSeam {
    // limitMs 0: as long as it needs; writer null: the real symboliser.
    static void setSymboliser(unsigned limitMs, CrashFrameWriter writer);
};

} // namespace app
