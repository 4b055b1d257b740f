/*
 * Checks which audio settings the Player accepts, remembers and announces, and what a replaced
 * native player receives. Results are compared between the Player's own getters, its change
 * signals and the values read straight from the engine through pointer(). The difference matters
 * because the Player may remember or announce a setting that the engine does not hold.
 */
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/NativePlayerVariables.h"
#include "tests/kordo/PlayerTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vlc/vlc.h>


using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::nativePlayerText;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

// Plays one media and then another while the first plays, so the second gets a fresh native player.
void replaceNativePlayer(Player& player)
{
    // Waiting for playing makes sure the second play meets a running input. A failed ASSERT leaves
    // only this helper, so the calling test goes on after it.
    ASSERT_TRUE(player.play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player.state() == PlayerState::playing; }));
    const auto before = player.nativeHandleLifetime();
    ASSERT_TRUE(player.play(fixtureMedia("tone.wav")));
    ASSERT_NE(player.nativeHandleLifetime(), before);
}

TEST_F(PlayerTest, AnOutputModuleTheEngineRefusesIsNotRemembered)
{
    ASSERT_TRUE(player->setAudioOutput("adummy"));
    // Made after the accepted module is set, so a count above zero could only come from the
    // refused one.
    QSignalSpy remembered(player.get(), &Player::audioOutputModuleChanged);
    const auto refused = player->setAudioOutput("zivo-no-such-output");
    ASSERT_EQ(refused, std::unexpected(VLCError::operationFailed("Set audio output 'zivo-no-such-output'")));
    EXPECT_EQ(refused.error().description(), "Set audio output 'zivo-no-such-output' failed");
    EXPECT_EQ(player->audioOutputModule(), "adummy");
    EXPECT_EQ(remembered.count(), 0);
}

// The engine starts every output, of a new module or for a new input, in the input's own
// arrangement; the mode set before stays all the same.
TEST_F(PlayerTest, TheOutputModuleAndStereoModeGoToAFreshNativePlayer)
{
    player->setStereoMode(StereoMode::left);
    ASSERT_TRUE(player->setAudioOutput("adummy"));
    EXPECT_EQ(player->stereoMode(), StereoMode::left);
    replaceNativePlayer(*player);
    // The final "none" tells VLC's module loader not to fall back to other modules when the named
    // one fails.
    EXPECT_EQ(nativePlayerText(player->pointer(), "aout"), "adummy,none");
    // A time above zero shows that the new input is running, so the mode is checked after the
    // output's start and not just before it.
    EXPECT_TRUE(waitUntil([&] { return player->currentTime() > Duration() && player->stereoMode() == StereoMode::left; }));
}

// The engine would take any device; the test output offers none.
TEST_F(PlayerTest, ADeviceTheOutputDoesNotOfferIsRefused)
{
    EXPECT_TRUE(player->audioDevices().empty());
    EXPECT_EQ(player->currentAudioDevice(), std::nullopt);
    EXPECT_EQ(player->setAudioDevice("zivo-no-such-device"),
              std::unexpected(VLCError::operationFailed("Set audio device 'zivo-no-such-device'")));
    EXPECT_EQ(player->audioOutputDevice(), std::nullopt);
}

TEST_F(PlayerTest, StereoModesAreTheEnginesChannelSettingAndUnknownNumbersReadAsUnset)
{
    QSignalSpy announced(player.get(), &Player::stereoModeChanged);
    player->setStereoMode(StereoMode::mono);
    EXPECT_EQ(libvlc_audio_get_channel(player->pointer()), 7);
    EXPECT_EQ(player->stereoMode(), StereoMode::mono);
    player->setStereoMode(StereoMode::unset);
    EXPECT_EQ(libvlc_audio_get_channel(player->pointer()), 7) << "unset is no mode to send";
    // Both calls are announced, also the one for unset, which leaves the engine at 7.
    EXPECT_EQ(announced.count(), 2);
    // Set directly on the engine, past the Player. The Player knows no mode for 6, so its getter
    // must ask the engine and report unset instead of the last mode given.
    ASSERT_EQ(libvlc_audio_set_channel(player->pointer(), 6), 0);
    EXPECT_EQ(player->stereoMode(), StereoMode::unset);
}

TEST_F(PlayerTest, MixModesStayUnsetOnThisEngine)
{
    QSignalSpy announced(player.get(), &Player::mixModeChanged);
    player->setMixMode(MixMode::binaural);
    EXPECT_EQ(announced.count(), 1);
    // The change was announced once, yet the getter still reads unset.
    EXPECT_EQ(player->mixMode(), MixMode::unset);
}

} // namespace
