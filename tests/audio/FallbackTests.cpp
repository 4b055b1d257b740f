// Files no reader of the graph opens play through the engine wrapper's Player, with the player's settings.
#include "tests/audio/AudioPlayerTest.h"

#include "ZIVOPlayer/Core/EngineEqualizerBands.h"

#include "Kordo/Base/Equalizer.h"
#include "Kordo/Player/Player.h"
#include "platform/bookmarks/SecurityScope.h"

#include <QSignalSpy>

#include <cmath>

namespace zivo::test {
namespace {

// Plays tracks through the wrapper's player instead of the audio graph and checks that volume,
// speed and equaliser arrive there. usingVLC() tells which path is in use, and wrapperPlayer() is
// empty while the graph plays. Settings made before a track starts have to be on its new player,
// and settings made during it have to reach that player's equaliser and the graph as well.
class Fallback : public AudioPlayerTest {};

TEST_F(Fallback, AFileOnlyTheWrapperReadsPlaysThroughItWithThePlayersSettings)
{
    engine().setVolume(3);
    engine().setSpeed(0.1);
    engine().setLow(6);
    engine().setMid(-3);
    playAll({item("cover.m4a")});
    EXPECT_TRUE(engine().usingVLC());
    const auto& player = engine().wrapperPlayer();
    ASSERT_TRUE(player);
    // The engine's volume is cubic: its cube root is the graph's linear gain of 3.
    EXPECT_FLOAT_EQ(player->volume(), std::cbrt(3.0f));
    // A speed of 0.1 was asked for; what arrives is raised to 0.25.
    EXPECT_EQ(player->rate(), 0.25f);
    ASSERT_TRUE(player->equalizer());
    EXPECT_EQ(player->equalizer()->preamp(), engineEqualizerPreamp) << "flat bands pass the level unchanged";
    // The three gains spread over ten bands: low covers bands 0 to 2, mid 3 to 5 and high 6 to 9.
    // High was never set, so its four bands stay at 0.
    EXPECT_EQ(player->equalizer()->bands(), (QList<float>{6, 6, 6, -3, -3, -3, 0, 0, 0, 0}));
    // At a rate of 0.25 the one-second track would take about four seconds to reach its end.
    engine().setSpeed(1);
    // The length comes from the wrapper's player, at the latest with the end of the track.
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    EXPECT_NEAR(engine().duration(), 1.0, 0.1);
    EXPECT_TRUE(engine().errorMessage().isNull());
}

TEST_F(Fallback, AGraphThatDoesNotStartPlaysThroughTheWrapper)
{
    // The graph can read tone.wav, so the refusing output is the reason the wrapper takes over
    // here.
    output().refuseToStart(true);
    playAll({item("tone.wav")});
    EXPECT_TRUE(engine().usingVLC());
    EXPECT_TRUE(engine().errorMessage().isNull());
}

TEST_F(Fallback, AfterTheQueueEndsAPlayStartsTheWrappersMediaAgain)
{
    playAll({item("cover.m4a")});
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); }));
    EXPECT_TRUE(engine().usingVLC());
    EXPECT_EQ(engine().position(), 0);
    EXPECT_TRUE(engine().errorMessage().isNull());
    const auto player = engine().wrapperPlayer();
    ASSERT_TRUE(player && player->didReachEnd());
    // The end flag is already true when the spy starts, so a full replay makes two changes: to
    // false at the restart and to true at the second end.
    QSignalSpy ends(player.get(), &kordo::Player::didReachEndChanged);
    engine().play();
    EXPECT_TRUE(engine().isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !engine().isPlaying(); })) << "the media played to its end once more";
    EXPECT_EQ(ends.count(), 2) << "the media started again and ended";
    EXPECT_TRUE(engine().errorMessage().isNull());
}

TEST_F(Fallback, EachWrapperTrackGetsAPlayerAndAnEqualiserOfItsOwnWhichFollowTheSettings)
{
    playAll({item("tone.wav")});
    engine().setHigh(5);
    EXPECT_FALSE(engine().wrapperPlayer()) << "the file path makes no wrapper player or equaliser";

    playAll({item("cover.m4a"), item("cover.m4a")});
    const auto first = engine().wrapperPlayer();
    ASSERT_TRUE(first && first->equalizer());
    const auto firstEqualizer = first->equalizer();
    EXPECT_EQ(firstEqualizer->bands(), (QList<float>{0, 0, 0, 0, 0, 0, 5, 5, 5, 5}));
    engine().setLow(-4);
    EXPECT_EQ(firstEqualizer->bands(), (QList<float>{-4, -4, -4, 0, 0, 0, 5, 5, 5, 5}));
    EXPECT_EQ(engine().graph().eq().band(0).gain, -4.0f) << "a later track on the file path starts with it";

    // The index alone is not enough: the lines below dereference the second track's player, so the
    // wait includes it.
    ASSERT_TRUE(waitUntil([&] { return engine().currentIndex() == 1 && engine().wrapperPlayer(); }));
    EXPECT_NE(engine().wrapperPlayer(), first);
    EXPECT_NE(engine().wrapperPlayer()->equalizer(), firstEqualizer);
    EXPECT_EQ(engine().wrapperPlayer()->equalizer()->bands(), (QList<float>{-4, -4, -4, 0, 0, 0, 5, 5, 5, 5}));
}

} // namespace
} // namespace zivo::test
