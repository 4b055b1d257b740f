#include "Kordo/Base/GuiThread.h"

#include "Kordo/Base/Mutex.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <deque>
#include <utility>

namespace kordo {

namespace {

class GuiThreadBlocks final : public QObject {
public:
    // Made once, on first use from any thread, and kept for the whole run.
    static GuiThreadBlocks& shared(QCoreApplication& application)
    {
        static GuiThreadBlocks* const blocks = [&application] {
            auto* made = new GuiThreadBlocks;
            made->moveToThread(application.thread());
            return made;
        }();
        return *blocks;
    }

    void dispatch(std::function<void()> block)
    {
        const bool wake = m_queue.withLock([&](Queue& queue) {
            queue.blocks.push_back(std::move(block));
            return claimWakeUp(queue);
        });
        if (wake)
            postWakeUp();
    }

protected:
    // Every event of ours is a wake-up; Qt routes only events of user types here, and the event
    // itself is not looked at, since the sanitizer cannot see Qt hand it over.
    void customEvent(QEvent*) override
    {
        // Reached through the static's guard rather than `this`: the guard shows the sanitizer that
        // the object was fully made on whichever thread first used it.
        GuiThreadBlocks& self = shared(*QCoreApplication::instance());
        auto waiting = self.m_queue.withLock([](Queue& queue) {
            queue.wakeUpPending = false;
            return queue.blocks.size();
        });
        for (; waiting > 0; --waiting)
            self.next()();
        // Blocks dispatched while these ran wait for the next wake-up.
        const bool wake = self.m_queue.withLock([](Queue& queue) { return !queue.blocks.empty() && claimWakeUp(queue); });
        if (wake)
            self.postWakeUp();
    }

private:
    struct Queue {
        std::deque<std::function<void()>> blocks;
        bool wakeUpPending = false;
    };

    // One wake-up is in flight at a time. It is posted after the lock is let go, so the GUI thread
    // never waits on Qt's event queue to take the next block; a wake-up claimed but not yet posted
    // is still covered, since its dispatcher posts it.
    static bool claimWakeUp(Queue& queue)
    {
        if (queue.wakeUpPending)
            return false;
        queue.wakeUpPending = true;
        return true;
    }

    void postWakeUp() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    std::function<void()> next()
    {
        return m_queue.withLock([](Queue& queue) {
            std::function<void()> first = std::move(queue.blocks.front());
            queue.blocks.pop_front();
            return first;
        });
    }

    Mutex<Queue> m_queue;
};

} // namespace

bool isOnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void dispatchToGuiThread(std::function<void()> block)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        block();
        return;
    }
    GuiThreadBlocks::shared(*application).dispatch(std::move(block));
}

} // namespace kordo
