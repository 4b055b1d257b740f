// Work that nobody waits for, such as giving engine objects back off the thread that dropped them.
// Jobs run concurrently, up to a bound; the program's end waits for the queued and running ones, by a deadline.
#pragma once

#include <chrono>
#include <functional>

namespace kordo::UtilityQueue {

void async(std::function<void()> job);

// Waits until no job is queued or running, at most `timeout`; false when one still was. For whoever must
// see what the jobs did, such as a test.
bool waitUntilIdle(std::chrono::milliseconds timeout);

} // namespace kordo::UtilityQueue
