// What the tests of a Player's views, streams and teardown watch: a view showing real video, and
// where things were destroyed.
#pragma once

#include "Kordo/Base/GuiThread.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Player/Player.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/StreamReading.h"
#include "tests/kordo/TestDrawable.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

namespace kordo::test {

// True once the view has received `more` pictures beyond those it had.
inline bool framesArrive(const TestDrawable::Record& record, int more = 1)
{
    const int before = record.frames;
    return zivo::test::waitUntil([&] { return record.frames >= before + more; });
}

// Makes `player` show the clip in a view of the tests' own until the view has received pictures;
// the view's record, or null when no picture came. Only the Player keeps the view. The clip plays
// on until it is stopped: under load its first picture may come near its end, and a teardown test
// must not take the clip's own end for the stop of the teardown.
inline std::shared_ptr<TestDrawable::Record> showVideo(Player& player)
{
    auto view = std::make_shared<TestDrawable>();
    auto record = view->record();
    player.setDrawable(std::move(view));
    if (!player.play(endlessFixtureMedia("clip.avi")))
        return nullptr;
    return framesArrive(*record) ? record : nullptr;
}

// Drops the Player and waits until the engine has let go of its native player and of the views it
// kept: nothing of the Player is then still on its way to the GUI thread when the test ends, after
// which the application object is gone.
inline bool dropPlayer(std::shared_ptr<Player>& player)
{
    const auto released = std::make_shared<bool>(false);
    player->nativeHandleLifetime()->waitUntilReleased([released] { *released = true; });
    player.reset();
    return zivo::test::waitUntil([&] { return *released; });
}

// Where an object was destroyed, told by its own `destroyed` signal.
struct Destruction {
    std::atomic<bool> happened{false};
    std::atomic<bool> onGuiThread{false};

    void watch(QObject& object)
    {
        QObject::connect(&object, &QObject::destroyed, [this] {
            onGuiThread = kordo::isOnGuiThread();
            happened = true;
        });
    }
};

} // namespace kordo::test
