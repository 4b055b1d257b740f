/*
 * Keeps one process-wide list of wait functions and runs them in turn against a common deadline.
 */
#include "platform/base/SharedWorkers.h"

#include <mutex>
#include <utility>
#include <vector>

namespace zivo::base::sharedWorkers {

namespace {

struct Owners {
    std::mutex mutex;
    std::vector<WaitUntilIdle> waits;
};

// Never destroyed, like the owners it lists.
Owners& owners()
{
    static Owners* const shared = new Owners;
    return *shared;
}

} // namespace

void add(WaitUntilIdle wait)
{
    const std::lock_guard lock(owners().mutex);
    owners().waits.push_back(std::move(wait));
}

bool waitUntilIdle(Clock::time_point deadline)
{
    // Waiting on a copy leaves the mutex free, so add() is not held up meanwhile.
    std::vector<WaitUntilIdle> waits;
    {
        const std::lock_guard lock(owners().mutex);
        waits = owners().waits;
    }
    bool idle = true;
    // Each wait is called before `&&` looks at idle, so one late owner does not cut out the rest.
    for (const WaitUntilIdle& wait : waits)
        idle = wait(deadline) && idle;
    return idle;
}

} // namespace zivo::base::sharedWorkers
