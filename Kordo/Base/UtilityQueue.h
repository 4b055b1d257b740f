// Work that nobody waits for, such as giving engine objects back off the thread that dropped them.
// Jobs run concurrently; the process waits for the running ones before it ends.
#pragma once

#include <chrono>
#include <functional>

namespace kordo::UtilityQueue {

void async(std::function<void()> job);

// Waits until no job runs, at most `timeout`; false when one still ran then. For whoever must see what
// the jobs did, such as a test.
bool waitUntilIdle(std::chrono::milliseconds timeout);

} // namespace kordo::UtilityQueue
