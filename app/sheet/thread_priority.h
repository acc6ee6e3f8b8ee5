#pragma once

// Work the student does not see yet (the rest of a long sheet, read on a worker) yields the core
// to the window and to what is shown first, on a machine with fewer cores than busy threads.

namespace app {

// How much nicer than the program's own threads a worker runs.
inline constexpr int kYieldNice = 10;

// Lowers the calling thread's priority for good, below the program's own; once per thread is
// enough.
void lowerThisThread();

} // namespace app
