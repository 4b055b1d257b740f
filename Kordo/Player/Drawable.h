// What a view gives a Player to show its video: the part of the view that a native player's video
// output feeds. It is an object apart from the view, so the view itself may go at any time (its
// frames are then dropped) while native players still hold this.
#pragma once

#include <memory>

namespace kordo {

class NativePlayerHandleLifetime;
class NativeVideoOutput;

class Drawable {
public:
    Drawable() = default;
    virtual ~Drawable() = default;

    Drawable(const Drawable&) = delete;
    Drawable& operator=(const Drawable&) = delete;

    // The video output for drawables of this kind, for a native player that has none yet: it
    // installs the native player's one set of video callbacks.
    virtual std::shared_ptr<NativeVideoOutput> makeVideoOutput(NativePlayerHandleLifetime& handle) = 0;
};

// A native player's one set of video callbacks and where their pictures go. The handle's lifetime
// keeps it. Giving it another drawable moves the pictures there at once, also those of an output
// that is already open: the callbacks are never set again.
class NativeVideoOutput {
public:
    virtual ~NativeVideoOutput() = default;

    // None drops the pictures. Any thread.
    virtual void setDrawable(std::shared_ptr<Drawable> drawable) = 0;
};

// Makes the native player of `handle` draw into `drawable`, or into no view at all when it is null.
// A native player that never had a drawable then opens its next video output without a picture,
// rather than in a window of the engine's own.
void setNativeDrawable(NativePlayerHandleLifetime& handle, std::shared_ptr<Drawable> drawable);

} // namespace kordo
