// Workers that serve the whole process (shared queues, never destroyed) and those of queues whose owners went without
// waiting for them (WorkQueue::Ending::leaveRunning) are not joined after `main`:
// each owner says here how to wait for its jobs, and the program's end waits for all of them by a deadline. Past
// it a job may still be inside a library call that never returns (a read of a device); the program then ends
// without the exit handlers, which would destroy what such a job uses.
#pragma once

#include <chrono>
#include <functional>

namespace zivo::base::sharedWorkers {

using Clock = std::chrono::steady_clock;
// Waits until the owner's jobs are done, at most until the deadline; false when one still runs.
using WaitUntilIdle = std::function<bool(Clock::time_point deadline)>;

// Once per owner, when it is made. Safe from any thread.
void add(WaitUntilIdle wait);
// Whether every owner's jobs were done by `deadline`.
bool waitUntilIdle(Clock::time_point deadline);

} // namespace zivo::base::sharedWorkers
