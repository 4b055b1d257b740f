// Hands work to the GUI thread. Blocks wait in a queue of our own, behind a lock the thread sanitizer
// can see (Qt's own locking is invisible to it), and Qt's posted events only wake the GUI thread:
// one at a time, posted under that lock, so posters on several threads never meet inside Qt.
#pragma once

#include <functional>
#include <memory>

namespace kordo {

bool isOnGuiThread();

// Runs `block` on the GUI thread after what was dispatched before it; each wake-up of the GUI
// thread runs the blocks that were waiting when it began, so other events get their turn between
// a block and one it dispatches in turn. Once the application is gone there is no GUI thread left
// to wait for, and the block runs here.
void dispatchToGuiThread(std::function<void()> block);

// An owner of `object`, a GUI object, that may be dropped on any thread: the object is destroyed on
// the GUI thread, at once when dropped there.
template <typename T>
std::shared_ptr<T> ownedOnGuiThread(T* object)
{
    return std::shared_ptr<T>(object, [](T* owned) {
        if (isOnGuiThread())
            delete owned;
        else
            dispatchToGuiThread([owned] { delete owned; });
    });
}

} // namespace kordo
