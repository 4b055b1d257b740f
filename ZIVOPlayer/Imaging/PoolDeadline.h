// A Qt thread pool's wait, by a deadline of the shared workers' clock.
#pragma once

#include "platform/base/SharedWorkers.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>

namespace zivo {

inline bool waitForDone(QThreadPool& pool, base::sharedWorkers::Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - base::sharedWorkers::Clock::now());
    return pool.waitForDone(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
}

} // namespace zivo
