#include "UtilityQueue.h"

#include <QThread>
#include <QThreadPool>

#include <utility>

namespace kordo::UtilityQueue {

namespace {

class LowPriorityPool : public QThreadPool {
public:
    LowPriorityPool() { setThreadPriority(QThread::LowPriority); }
};

} // namespace

void async(std::function<void()> job)
{
    // Destroyed at exit after every queued job has run.
    static LowPriorityPool pool;
    pool.start(std::move(job));
}

} // namespace kordo::UtilityQueue
