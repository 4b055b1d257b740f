// A Player on the tests' headless engine, and what its tests wait for.
#pragma once

#include "tests/kordo/HeadlessEngine.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/Player.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kordo::test {

inline std::shared_ptr<Media> fixtureMedia(const std::string& name)
{
    auto media = Media::fromPath(QString::fromStdString(zivo::test::mediaPath(name).string()));
    return media ? *media : nullptr;
}

// The fixture starting again at its end, so that it plays until it is stopped, however late a busy
// machine gets to what the test does next.
inline std::shared_ptr<Media> endlessFixtureMedia(const std::string& name)
{
    auto media = fixtureMedia(name);
    if (media)
        media->addOption(QStringLiteral(":input-repeat=65535"));
    return media;
}

class PlayerTest : public ::testing::Test {
protected:
    bool waitForState(PlayerState state) { return zivo::test::waitUntil([&] { return player->state() == state; }); }

    std::shared_ptr<Player> player = Player::create(headlessInstance());
};

} // namespace kordo::test
