// The last step of a run, once the windows are gone and the saves written: the process's shared workers get a
// moment to finish what they run, and are never joined past it. One stuck inside a library call (a decoder on a
// huge picture, an engine that does not stop) would otherwise hold the process for seconds or for good after its
// windows closed and its lock was released; and no job of ours may run while the exit handlers destroy what it uses.
#pragma once

#include <chrono>

namespace zivo {

constexpr std::chrono::milliseconds workerPatience{750};

// Returns `status` when every shared worker is idle within workerPatience; otherwise ends the process with it at
// once, without the exit handlers.
int endRun(int status);

} // namespace zivo
