#include "Kordo/Base/UtilityQueue.h"

#include "platform/base/SharedWorkers.h"
#include "platform/base/WorkQueue.h"

#include <algorithm>

#include <utility>

namespace kordo::UtilityQueue {

namespace {

// An engine stop can take seconds, and an A-B loop's poller holds a worker for as long as the loop runs:
// several workers, so that such a job holds up no other. Jobs are rare (engine objects are given back a
// few at a time), so the bound is seldom reached.
constexpr std::size_t workers = 8;

// Never destroyed, so that nothing joins a worker after `main`: the program's end waits for the jobs instead, by a
// deadline, as one may be stuck inside the engine.
zivo::base::WorkQueue& queue()
{
    static zivo::base::WorkQueue* const shared = [] {
        auto* made = new zivo::base::WorkQueue("kordo.utility", workers);
        zivo::base::sharedWorkers::add([made](zivo::base::sharedWorkers::Clock::time_point deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - zivo::base::sharedWorkers::Clock::now());
            return made->waitUntilIdle(std::max(left, std::chrono::milliseconds(0)));
        });
        return made;
    }();
    return *shared;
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
