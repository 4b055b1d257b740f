#include "NativePlayerHandleLifetime.h"

#include "Drawable.h"
#include "Precondition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <deque>
#include <limits>
#include <optional>
#include <utility>

namespace kordo {

namespace {

bool isOnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Runs blocks on the GUI thread in the order they were dispatched. The blocks wait in a queue of
// our own, behind a lock the thread sanitizer can see (Qt's own locking is invisible to it); Qt's
// posted event only wakes the GUI thread.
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
        // Made before the lock is taken: the GUI thread takes the lock before Qt frees the event, which
        // lets the sanitizer see that the event was handed over.
        auto* wakeUp = new QEvent(QEvent::User);
        m_blocks.withLock([&block](std::deque<std::function<void()>>& blocks) { blocks.push_back(std::move(block)); });
        QCoreApplication::postEvent(this, wakeUp);
    }

protected:
    // Every event of ours is a wake-up; Qt routes only events of user types here, and the event
    // itself is not looked at, since the sanitizer cannot see Qt hand it over.
    void customEvent(QEvent*) override
    {
        // Reached through the static's guard rather than `this`: the guard shows the sanitizer that
        // the object was fully made on whichever thread first used it.
        GuiThreadBlocks& self = shared(*QCoreApplication::instance());
        while (auto block = self.next())
            block();
    }

private:
    std::function<void()> next()
    {
        return m_blocks.withLock([](std::deque<std::function<void()>>& blocks) {
            std::function<void()> first;
            if (!blocks.empty()) {
                first = std::move(blocks.front());
                blocks.pop_front();
            }
            return first;
        });
    }

    Mutex<std::deque<std::function<void()>>> m_blocks;
};

// Runs `block` on the GUI thread after what its event loop already holds. Once the application is
// gone there is no GUI thread left to wait for, and the block runs here.
void dispatchToGuiThread(std::function<void()> block)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        block();
        return;
    }
    GuiThreadBlocks::shared(*application).dispatch(std::move(block));
}

// Views that must outlive a handle; dropped together on the GUI thread.
class RetainedObjects {
public:
    explicit RetainedObjects(std::vector<std::shared_ptr<Drawable>> objects)
        : m_contents(std::move(objects))
    {
    }

    void drop()
    {
        auto objects = m_contents.withLock([](std::vector<std::shared_ptr<Drawable>>& contents) { return std::exchange(contents, {}); });
        if (objects.empty())
            return;
        if (isOnGuiThread()) {
            objects.clear();
            return;
        }
        dispatchToGuiThread([objects = std::move(objects)]() mutable {
            Q_ASSERT(!QCoreApplication::instance() || isOnGuiThread());
            objects.clear();
        });
    }

private:
    Mutex<std::vector<std::shared_ptr<Drawable>>> m_contents;
};

} // namespace

NativePlayerHandleLifetime::NativePlayerHandleLifetime(libvlc_media_player_t* pointer)
    : m_pointer(pointer)
{
}

void NativePlayerHandleLifetime::endInitialOwner()
{
    endOwnership(true);
}

void NativePlayerHandleLifetime::endOwner()
{
    endOwnership(false);
}

void NativePlayerHandleLifetime::addOwner()
{
    m_state.withLock([](State& state) {
        precondition(!state.isReleased, "a lease on a released native player handle");
        precondition(state.nativeOwnerCount < std::numeric_limits<std::int64_t>::max(), "too many owners of a native player handle");
        ++state.nativeOwnerCount;
    });
}

void NativePlayerHandleLifetime::endOwnership(bool isInitialOwner)
{
    auto actions = m_state.withLock([isInitialOwner](State& state) {
        if (isInitialOwner) {
            precondition(!state.initialOwnerEnded, "the Player's ownership of a native player handle ended twice");
            state.initialOwnerEnded = true;
        }
        precondition(state.nativeOwnerCount > 0, "an ownership of a native player handle ended that was not held");
        if (--state.nativeOwnerCount > 0)
            return std::optional<std::vector<std::function<void()>>>();
        precondition(!state.isReleased, "a native player handle released twice");
        state.isReleased = true;
        return std::optional(std::exchange(state.releaseActions, {}));
    });
    if (!actions)
        return;
    for (auto& action : *actions)
        action();
    auto waiters = m_state.withLock([](State& state) {
        precondition(state.isReleased && !state.releaseActionsPerformed, "release actions of a native player handle performed twice");
        state.releaseActionsPerformed = true;
        return std::exchange(state.releaseWaiters, {});
    });
    for (auto& waiter : waiters)
        waiter();
}

bool NativePlayerHandleLifetime::addReleaseAction(std::function<void()> action)
{
    return m_state.withLock([&action](State& state) {
        if (state.isReleased)
            return false;
        state.releaseActions.push_back(std::move(action));
        return true;
    });
}

void NativePlayerHandleLifetime::retainUntilRelease(std::vector<std::shared_ptr<Drawable>> objects)
{
    if (objects.empty())
        return;
    auto box = std::make_shared<RetainedObjects>(std::move(objects));
    const bool kept = m_state.withLock([&box](State& state) {
        if (state.isReleased)
            return false;
        state.releaseActions.push_back([box] { box->drop(); });
        return true;
    });
    if (!kept)
        box->drop();
}

void NativePlayerHandleLifetime::waitUntilReleased(std::function<void()> resume)
{
    // The views the release drops go through the GUI thread's event loop first, so a resumption
    // queued behind them finds them gone.
    auto resumeAfterDrops = [resume = std::move(resume)]() mutable { dispatchToGuiThread(std::move(resume)); };
    const bool performed = m_state.withLock([&resumeAfterDrops](State& state) {
        if (!state.releaseActionsPerformed)
            state.releaseWaiters.push_back(std::move(resumeAfterDrops));
        return state.releaseActionsPerformed;
    });
    if (performed)
        resumeAfterDrops();
}

} // namespace kordo
