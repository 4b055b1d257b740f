/*
 * Gives the shared workers one bounded wait, then either returns the status to the caller or ends
 * the process here.
 */
#include "ZIVOPlayer/App/RunEnd.h"

#include "ZIVOPlayer/App/AppLog.h"
#include "platform/base/SharedWorkers.h"

#include <QLoggingCategory>

#include <cstdio>
#include <unistd.h>

namespace zivo {

int endRun(int status)
{
    if (base::sharedWorkers::waitUntilIdle(base::sharedWorkers::Clock::now() + workerPatience))
        return status;
    qCWarning(appLog) << "A worker was still busy" << workerPatience.count() << "ms after the saves were done; the program ends without it";
    // _exit does not flush the C streams, so output still buffered would be lost without this.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace zivo
