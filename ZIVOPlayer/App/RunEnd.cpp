#include "ZIVOPlayer/App/RunEnd.h"

#include "ZIVOPlayer/App/AppLog.h"
#include "platform/base/SharedWorkers.h"

#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace zivo {

int endRun(int status)
{
    using Clock = base::sharedWorkers::Clock;
    const auto deadline = Clock::now() + workerPatience;
    const bool shared = base::sharedWorkers::waitUntilIdle(deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // The application object waits for Qt's own pool without a bound.
    const bool global = QThreadPool::globalInstance()->waitForDone(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (shared && global)
        return status;
    qCWarning(appLog) << "A worker was still busy" << workerPatience.count() << "ms after the saves were done; the program ends without it";
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace zivo
