/*
 * Checks how a player keeps its teletext page and its viewpoint: what the getters answer after
 * accepted and refused calls, and how often the change signals fire. Most cases need no media,
 * since the player keeps both values without an input. Playback is started only where a fresh
 * native player or a running input matters. Bad page numbers are refused by value, while a refusal
 * by the engine is armed through refuseNextViewpoint() just before the call that is to meet it.
 */
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/RefusingEngine.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vlc/vlc.h>

using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

using Result = std::expected<void, VLCError>;

TEST(TeletextKeyTests, KeysAreTheirLettersShiftedBy16Bits)
{
    // The low 16 bits stay zero: 'r' is 0x72, and 0x72 shifted left by 16 is 0x720000.
    EXPECT_EQ(libVLCValue(TeletextKey::red), 0x720000);
    EXPECT_EQ(libVLCValue(TeletextKey::green), 0x670000);
    EXPECT_EQ(libVLCValue(TeletextKey::yellow), 0x790000);
    EXPECT_EQ(libVLCValue(TeletextKey::blue), 0x620000);
    EXPECT_EQ(libVLCValue(TeletextKey::index), 0x690000);
    // Ties the table to the engine's own constant, so the two cannot drift apart unnoticed.
    EXPECT_EQ(libvlc_teletext_key_yellow, 0x790000);
}

// No stream here carries teletext: the engine keeps the page asked for all the same.
TEST_F(PlayerTest, TeletextPagesOutside0To999AreRefusedAndKeysLeaveThePage)
{
    QSignalSpy pageChanges(player.get(), &Player::teletextPageChanged);
    EXPECT_EQ(player->setTeletextPage(1000), std::unexpected(VLCError::invalidInput("teletext page must be 0 or in 1...999")));
    EXPECT_EQ(player->setTeletextPage(-1), std::unexpected(VLCError::invalidInput("teletext page must be 0 or in 1...999")));
    EXPECT_EQ(pageChanges.count(), 0);
    ASSERT_EQ(player->setTeletextPage(0), Result());
    EXPECT_EQ(player->teletextPage(), 0);
    ASSERT_EQ(player->setTeletextPage(999), Result());
    EXPECT_EQ(player->teletextPage(), 999);
    player->pressTeletextKey(TeletextKey::yellow);
    EXPECT_EQ(player->teletextPage(), 999);
    // The two refusals added nothing. Page 0, page 999 and the key press account for the three
    // signals, although the key left the page number as it was.
    EXPECT_EQ(pageChanges.count(), 3);
}

TEST_F(PlayerTest, TheTeletextPageSetLastGoesToAFreshNativePlayer)
{
    ASSERT_EQ(player->setTeletextPage(7), Result());
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(); }));
    const auto before = player->nativeHandleLifetime();
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // Without a new native player, page 7 could simply still be set on the old one and the next
    // check would prove nothing.
    ASSERT_NE(player->nativeHandleLifetime(), before);
    EXPECT_EQ(player->teletextPage(), 7);
}

TEST_F(PlayerTest, RelativeViewpointsAddUpFromStraightAheadAndARefusalKeepsTheLast)
{
    QSignalSpy viewpointChanges(player.get(), &Player::viewpointChanged);
    ASSERT_EQ(player->updateViewpoint(10, 0, 0, 0, false), Result());
    ASSERT_EQ(player->updateViewpoint(10, 0, 0, 0, false), Result());
    // The first field goes 0 + 10 + 10 = 20. The fourth starts at 80, so two steps of 0 leave it
    // there.
    EXPECT_EQ(player->viewpoint(), (Viewpoint{20, 0, 0, 80}));
    // An absolute update replaces all four fields; added to the last one, it would give 50 in the
    // first.
    ASSERT_EQ(player->updateViewpoint(30, 10, 5, 90, true), Result());
    EXPECT_EQ(player->viewpoint(), (Viewpoint{30, 10, 5, 90}));
    EXPECT_EQ(viewpointChanges.count(), 3);

    // A relative step of 10 from 30 would give 40, so the unchanged 30 and the unchanged signal
    // count show that a refused update is neither stored nor announced.
    test::refuseNextViewpoint();
    EXPECT_EQ(player->updateViewpoint(10, 0, 0, 0, false), std::unexpected(VLCError::operationFailed("Update viewpoint")));
    EXPECT_EQ(player->viewpoint(), (Viewpoint{30, 10, 5, 90}));
    EXPECT_EQ(viewpointChanges.count(), 3);
}

// With an input the engine hands the viewpoint on to it; the answer is the same.
TEST_F(PlayerTest, AViewpointIsTakenDuringPlayback)
{
    ASSERT_TRUE(player->play(fixtureMedia("clip.mp4")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    EXPECT_EQ(player->updateViewpoint(40, -10, 0, 100, true), Result());
}

} // namespace
