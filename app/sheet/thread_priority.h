#pragma once

// Work the student does not see yet (the rest of a long sheet, read on a worker) yields the core
// to the window and to what is shown first, on a machine with fewer cores than busy threads.

namespace app {

// Lowers the calling thread's priority for good; once per thread is enough.
void lowerThisThread();

} // namespace app
