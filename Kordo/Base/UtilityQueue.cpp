#include "Kordo/Base/UtilityQueue.h"

#include "platform/base/WorkQueue.h"

#include <utility>

namespace kordo::UtilityQueue {

namespace {

// An engine stop can take seconds, and an A-B loop's poller holds a worker for as long as the loop runs:
// several workers, so that such a job holds up no other. Jobs are rare (engine objects are given back a
// few at a time), so the bound is seldom reached.
constexpr std::size_t workers = 8;

// Ends at exit: engine objects still being given back are gone before the process ends.
zivo::base::WorkQueue& queue()
{
    static zivo::base::WorkQueue queue("kordo.utility", workers);
    return queue;
}

} // namespace

void async(std::function<void()> job)
{
    queue().async(std::move(job));
}

bool waitUntilIdle(std::chrono::milliseconds timeout)
{
    return queue().waitUntilIdle(timeout);
}

} // namespace kordo::UtilityQueue
