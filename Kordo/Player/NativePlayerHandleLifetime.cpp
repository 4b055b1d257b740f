/*
 * Counts the owners of a native player handle and runs the queued work when the count reaches
 * zero. The state sits behind one mutex, but actions, waiters and view destruction run outside it,
 * so they may call back into the record. Release has two stages: isReleased is set first and
 * refuses new actions and owners, then releaseActionsPerformed is set once the actions have run
 * and lets waiters go.
 */
#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include "Kordo/Player/Drawable.h"
#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/Precondition.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>
#include <limits>
#include <optional>
#include <utility>

namespace kordo {

namespace {

// Views that must outlive a handle; dropped together on the GUI thread.
class RetainedObjects {
public:
    explicit RetainedObjects(std::vector<std::shared_ptr<Drawable>> objects)
        : m_contents(std::move(objects))
    {
    }

    void drop()
    {
        // Taking the views out under the lock leaves their destruction outside it, and a second
        // drop finds nothing.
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

bool NativePlayerHandleLifetime::isReleased() const
{
    return m_state.withLock([](const State& state) { return state.isReleased; });
}

std::shared_ptr<NativeVideoOutput> NativePlayerHandleLifetime::videoOutput() const
{
    return m_state.withLock([](const State& state) { return state.videoOutput; });
}

void NativePlayerHandleLifetime::setVideoOutput(std::shared_ptr<NativeVideoOutput> output)
{
    m_state.withLock([&](State& state) {
        // Setting the same output again passes; replacing or clearing an existing one fails the
        // precondition.
        precondition(!state.videoOutput || state.videoOutput == output, "a second video output for a native player handle");
        state.videoOutput = std::move(output);
    });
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
    // With the Player and one lease the count is 2: the first to end leaves 1 and gets an empty
    // optional, the second reaches 0 and takes the actions.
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
        // A present but empty vector still marks the last owner, so waiters are resumed even when
        // no action was queued.
        return std::optional(std::exchange(state.releaseActions, {}));
    });
    if (!actions)
        return;
    for (auto& action : *actions)
        action();
    // Until this second lock, waiters arriving while the actions run are still queued, and they
    // are collected here.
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
    // Shared because std::function needs a copyable closure, and so that the box is still at hand
    // if the record refuses it.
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
    // Testing the flag and queuing under one lock means no waiter slips in after the list was
    // collected. The closure is moved only when queued, so it is intact for the direct call below.
    const bool performed = m_state.withLock([&resumeAfterDrops](State& state) {
        if (!state.releaseActionsPerformed)
            state.releaseWaiters.push_back(std::move(resumeAfterDrops));
        return state.releaseActionsPerformed;
    });
    if (performed)
        resumeAfterDrops();
}

} // namespace kordo
