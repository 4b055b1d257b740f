// The ownership record of one native media player handle: the Player that made the handle is its
// first owner, a lease adds another. When the last owner ends, the release actions run once, in
// the order they were added, on that owner's thread; views kept for the handle are then dropped
// on the GUI thread, and waiters are resumed. Safe to share between threads; destroying the
// record runs nothing.
#pragma once

#include "Kordo/Base/Mutex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct libvlc_media_player_t;

namespace kordo {

class Drawable;
class NativeVideoOutput;

class NativePlayerHandleLifetime {
public:
    explicit NativePlayerHandleLifetime(libvlc_media_player_t* pointer);

    NativePlayerHandleLifetime(const NativePlayerHandleLifetime&) = delete;
    NativePlayerHandleLifetime& operator=(const NativePlayerHandleLifetime&) = delete;

    libvlc_media_player_t* pointer() const { return m_pointer; }

    // The Player gives up its ownership; once only.
    void endInitialOwner();
    // Another owner gives up its ownership.
    void endOwner();
    // False, without keeping the action, when the handle is already released.
    bool addReleaseAction(std::function<void()> action);
    // Keeps the views alive until the release, then drops them on the GUI thread; after the release
    // they are dropped at once (on the GUI thread, through its event loop when called elsewhere).
    void retainUntilRelease(std::vector<std::shared_ptr<Drawable>> objects);
    // Whether the last owner has ended.
    bool isReleased() const;
    // The handle's video output, once a drawable has made one; it never changes after.
    std::shared_ptr<NativeVideoOutput> videoOutput() const;
    void setVideoOutput(std::shared_ptr<NativeVideoOutput> output);
    // Calls `resume` on the GUI thread once the release actions have run, and only after the views
    // dropped by the release are gone; never from within this call.
    void waitUntilReleased(std::function<void()> resume);

private:
    friend class NativePlayerHandleLease;

    struct State {
        std::int64_t nativeOwnerCount = 1;
        bool initialOwnerEnded = false;
        bool isReleased = false;
        bool releaseActionsPerformed = false;
        std::vector<std::function<void()>> releaseActions;
        std::vector<std::function<void()>> releaseWaiters;
        std::shared_ptr<NativeVideoOutput> videoOutput;
    };

    // One more owner: the lease's share.
    void addOwner();
    void endOwnership(bool isInitialOwner);

    libvlc_media_player_t* const m_pointer;
    Mutex<State> m_state;
};

} // namespace kordo
