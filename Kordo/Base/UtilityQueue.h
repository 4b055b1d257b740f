// Work that nobody waits for, such as giving engine objects back off the thread that dropped them.
// Jobs run concurrently; the process waits for the running ones before it ends.
#pragma once

#include <functional>

namespace kordo::UtilityQueue {

void async(std::function<void()> job);

} // namespace kordo::UtilityQueue
