#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaList.h"
#include "Kordo/Player/MediaListPlayer.h"
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "tests/kordo/PlayerObservation.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::timeBound;
using zivo::test::waitUntil;

namespace {

using Result = std::expected<void, VLCError>;

// Holds engine list players until they are stopped. A dropped list player's engine list player
// stops on the utility queue; one whose input still reads a file when the process ends would do
// so through libraries whose statics are already gone.
class StoppedEngineListPlayers {
public:
    ~StoppedEngineListPlayers() { EXPECT_TRUE(awaitStops()); }

    void hold(const MediaListPlayer& listPlayer)
    {
        libvlc_media_list_player_retain(listPlayer.pointer());
        m_held.push_back(listPlayer.pointer());
    }

    bool awaitStops()
    {
        const bool stopped = waitUntil([&] {
            return std::ranges::all_of(m_held, [](libvlc_media_list_player_t* engine) {
                const libvlc_state_t state = libvlc_media_list_player_get_state(engine);
                return state == libvlc_NothingSpecial || state == libvlc_Stopped || state == libvlc_Ended || state == libvlc_Error;
            });
        });
        for (libvlc_media_list_player_t* engine : std::exchange(m_held, {}))
            libvlc_media_list_player_release(engine);
        return stopped;
    }

private:
    std::vector<libvlc_media_list_player_t*> m_held;
};

TEST(PlaybackModeTests, EngineValuesAndDescriptions)
{
    EXPECT_EQ(libVLCValue(PlaybackMode::defaultMode), 0);
    EXPECT_EQ(libVLCValue(PlaybackMode::loop), 1);
    EXPECT_EQ(libVLCValue(PlaybackMode::repeat), 2);
    EXPECT_EQ(description(PlaybackMode::defaultMode), "default");
    EXPECT_EQ(description(PlaybackMode::loop), "loop");
    EXPECT_EQ(description(PlaybackMode::repeat), "repeat");
}

// The three items last 1.1, 1.2 and 1.3 s: the lengths the Player hears tell which item plays.
class ListPlayback : public PlayerTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"item1.mkv", "item2.mkv", "item3.mkv"}) {
            items.push_back(fixtureMedia(name));
            ASSERT_EQ(list->append(items.back()), Result());
        }
        listPlayer->setMediaList(list);
        events = player->events(EventBufferingPolicy::unbounded());
    }

    void TearDown() override
    {
        if (listPlayer)
            engines.hold(*listPlayer);
        listPlayer.reset();
    }

    void drive() { listPlayer->setMediaPlayer(player); }

    // The items played so far, by number, each once per time it began.
    std::vector<int> itemsPlayed()
    {
        while (const auto event = events->nextBefore(std::chrono::steady_clock::now())) {
            if (const auto length = event->length(); length && *length > Duration()) {
                const double milliseconds = 1000.0 * double(length->seconds()) + double(length->attoseconds()) / 1e15;
                lengths.push_back(int(std::lround(milliseconds / 100)) - 10);
            }
            ended = ended || event->is(PlayerEvent::Kind::endReached);
        }
        return lengths;
    }

    bool playedAtLeast(std::size_t count, std::chrono::milliseconds timeout = 20s)
    {
        return waitUntil([&] { return itemsPlayed().size() >= count; }, timeout);
    }

    std::shared_ptr<MediaList> list = MediaList::create();
    std::vector<std::shared_ptr<Media>> items;
    std::shared_ptr<MediaListPlayer> listPlayer = MediaListPlayer::create(test::headlessInstance());
    std::optional<EventStream<PlayerEvent>> events;
    std::vector<int> lengths;
    bool ended = false;
    StoppedEngineListPlayers engines;
};

TEST(MediaListPlayerTests, ANewListPlayerHasNothingAndRefusesToPlayByIndexOrItem)
{
    const auto listPlayer = MediaListPlayer::create(test::headlessInstance());
    EXPECT_EQ(listPlayer->mediaPlayer(), nullptr);
    EXPECT_EQ(listPlayer->mediaList(), nullptr);
    EXPECT_EQ(listPlayer->playbackMode(), PlaybackMode::defaultMode);
    EXPECT_EQ(listPlayer->state(), PlayerState::idle);
    EXPECT_EQ(listPlayer->play(0), std::unexpected(VLCError::invalidState("mediaList must be set before playing by index")));
    EXPECT_EQ(listPlayer->play(-1), std::unexpected(VLCError::invalidInput("index must be non-negative")));
    EXPECT_EQ(listPlayer->play(fixtureMedia("item1.mkv")), std::unexpected(VLCError::invalidState("mediaList must be set before playing an item")));
}

TEST_F(ListPlayback, BadIndexesAndForeignMediaAreRefused)
{
    EXPECT_EQ(listPlayer->play(3), std::unexpected(VLCError::invalidInput("index must be in 0..<3")));
    EXPECT_EQ(listPlayer->play(std::int64_t{1} << 32), std::unexpected(VLCError::invalidInput("index must fit in Int32")));
    EXPECT_EQ(listPlayer->play(fixtureMedia("item1.mkv")), std::unexpected(VLCError::operationFailed("Play media item")));
}

// The Player follows the list, and reports no end of its own while the list goes on by itself.
TEST_F(ListPlayback, TheDefaultModePlaysTheListOnceThroughOnThePlayer)
{
    drive();
    EXPECT_EQ(player->attachedMediaListPlayer(), listPlayer);
    listPlayer->play();
    ASSERT_TRUE(playedAtLeast(3));
    ASSERT_TRUE(waitUntil([&] { return listPlayer->state() != PlayerState::playing && player->state() == PlayerState::stopped; }, timeBound(20s)));
    EXPECT_EQ(itemsPlayed(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(ended);
    EXPECT_FALSE(player->didReachEnd());
}

TEST_F(ListPlayback, TheLoopModeStartsTheListAgain)
{
    listPlayer->setPlaybackMode(PlaybackMode::loop);
    drive();
    listPlayer->play();
    ASSERT_TRUE(playedAtLeast(4));
    EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 4), (std::vector<int>{1, 2, 3, 1}));
}

// The mode survives a rebuild of the engine list player, which a list set to none causes.
TEST_F(ListPlayback, TheRepeatModePlaysTheItemAgainAndSurvivesANewEngineListPlayer)
{
    listPlayer->setPlaybackMode(PlaybackMode::repeat);
    listPlayer->setMediaList(nullptr);
    EXPECT_EQ(listPlayer->playbackMode(), PlaybackMode::repeat);
    listPlayer->setMediaList(list);
    drive();
    ASSERT_EQ(listPlayer->play(1), Result());
    ASSERT_TRUE(playedAtLeast(2));
    EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 2), (std::vector<int>{2, 2}));
}

TEST_F(ListPlayback, NextPreviousAndPlayingAnItemMoveThroughTheList)
{
    drive();
    ASSERT_EQ(listPlayer->play(items[1]), Result());
    ASSERT_TRUE(playedAtLeast(1));
    ASSERT_EQ(listPlayer->next(), Result());
    ASSERT_TRUE(playedAtLeast(2));
    EXPECT_EQ(listPlayer->next(), std::unexpected(VLCError::operationFailed("Advance to next item")));
    ASSERT_EQ(listPlayer->play(0), Result());
    ASSERT_TRUE(playedAtLeast(3));
    EXPECT_EQ(listPlayer->previous(), std::unexpected(VLCError::operationFailed("Go to previous item")));
    EXPECT_EQ(itemsPlayed(), (std::vector<int>{2, 3, 1}));
    EXPECT_FALSE(ended);
}

TEST_F(ListPlayback, TogglingFromStoppedPlaysAndStopStartsTheListAgain)
{
    drive();
    listPlayer->togglePlayPause();
    ASSERT_TRUE(playedAtLeast(1));
    listPlayer->stop();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::stopped; }));
    listPlayer->play();
    ASSERT_TRUE(playedAtLeast(2));
    EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + 2), (std::vector<int>{1, 1}));
    EXPECT_FALSE(ended);
}

// Another list player takes the Player over without stopping it; the first goes on, idle, with
// the same list and mode.
TEST_F(ListPlayback, ASecondListPlayerTakesThePlayerOverWithoutStoppingIt)
{
    // Ten seconds, so that nothing ends meanwhile.
    const auto longList = MediaList::create();
    ASSERT_EQ(longList->append(fixtureMedia("chapters.mkv")), Result());
    listPlayer->setMediaList(longList);
    listPlayer->setPlaybackMode(PlaybackMode::loop);
    drive();
    listPlayer->play();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    auto states = player->stateChanges();

    const auto second = MediaListPlayer::create(test::headlessInstance());
    second->setMediaPlayer(player);
    EXPECT_EQ(listPlayer->mediaPlayer(), nullptr);
    EXPECT_EQ(second->mediaPlayer(), player);
    EXPECT_EQ(player->attachedMediaListPlayer(), second);
    EXPECT_EQ(listPlayer->mediaList(), longList);
    EXPECT_EQ(listPlayer->playbackMode(), PlaybackMode::loop);
    EXPECT_EQ(listPlayer->state(), PlayerState::idle);
    EXPECT_TRUE(player->endCoordinator().endState().suppressSynthesis);
    // The first list player's old engine list player stops on the utility queue: never the Player.
    EXPECT_FALSE(waitUntil([&] { return player->state() != PlayerState::playing; }, 300ms));
    for (const auto state : kordo::test::takeWaiting(states))
        EXPECT_EQ(state, PlayerState::playing) << "the engine may say again that it plays, nothing else";
}

TEST_F(ListPlayback, LettingGoOfAPlayingPlayerStopsItWithoutAnEndAndEndsAreReportedAgain)
{
    drive();
    listPlayer->play();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    listPlayer->setMediaPlayer(nullptr);
    EXPECT_EQ(player->attachedMediaListPlayer(), nullptr);
    EXPECT_FALSE(player->endCoordinator().endState().suppressSynthesis);
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    itemsPlayed();
    EXPECT_FALSE(ended);

    ASSERT_TRUE(player->play(fixtureMedia("item1.mkv")));
    EXPECT_TRUE(waitUntil([&] { return player->didReachEnd(); }));
}

// The engine list player's stop runs later, on the utility queue: the playback that the Player
// starts right after the list player is gone must not be what it stops.
TEST_F(ListPlayback, DestroyingAListPlayerStopsItsPlaybackButNotWhatThePlayerPlaysNext)
{
    drive();
    listPlayer->play();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    listPlayer.reset();
    EXPECT_EQ(player->attachedMediaListPlayer(), nullptr);
    ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->currentTime() > Duration(1500ms); }));
    EXPECT_TRUE(player->isPlaybackRequestedActive());
}

TEST_F(ListPlayback, APlayerThatWasShutDownIsNotTakenUp)
{
    bool shutDown = false;
    player->shutdown([&] { shutDown = true; });
    ASSERT_TRUE(waitUntil([&] { return shutDown; }));
    drive();
    EXPECT_EQ(listPlayer->mediaPlayer(), nullptr);
    EXPECT_EQ(player->attachedMediaListPlayer(), nullptr);
}

TEST_F(ListPlayback, ShuttingDownADrivenPlayerLetsGoOfIt)
{
    drive();
    listPlayer->play();
    ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing; }));
    bool shutDown = false;
    player->shutdown([&] { shutDown = true; });
    EXPECT_EQ(listPlayer->mediaPlayer(), nullptr);
    EXPECT_EQ(player->attachedMediaListPlayer(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return shutDown; }));
    EXPECT_EQ(player->state(), PlayerState::idle);
    listPlayer->play();
    EXPECT_TRUE(waitUntil([&] { return listPlayer->isPlaying(); })) << "on an engine player of its own";
}

// A fresh native player of the Player (after its stop) is the one the list plays on.
TEST_F(ListPlayback, TheListFollowsTheDrivenPlayerToAFreshNativePlayer)
{
    drive();
    listPlayer->play();
    ASSERT_TRUE(playedAtLeast(1));
    const auto first = player->nativeHandleLifetime();
    player->stop();
    ASSERT_EQ(listPlayer->play(2), Result());
    EXPECT_NE(player->nativeHandleLifetime(), first);
    ASSERT_TRUE(playedAtLeast(2));
    EXPECT_EQ(lengths[1], 3);
}

enum class LetGo { destroy, unbind };

// libVLC 3 reads "nothing special" from a play until the input thread reports its opening: a list
// player that lets go of its Player in that gap, right after it plays an item or as it moves on to
// the next by itself, stops the Player all the same.
class LettingGo : public ListPlayback, public ::testing::WithParamInterface<LetGo> {
protected:
    std::shared_ptr<MediaListPlayer> drivingListPlayer()
    {
        auto driving = MediaListPlayer::create(test::headlessInstance());
        engines.hold(*driving);
        driving->setMediaList(list);
        driving->setMediaPlayer(player);
        return driving;
    }

    // What is left of `driving` once it let go: the unbound list player, or nothing.
    std::shared_ptr<MediaListPlayer> letGo(std::shared_ptr<MediaListPlayer> driving)
    {
        if (GetParam() == LetGo::destroy)
            return nullptr;
        driving->setMediaPlayer(nullptr);
        return driving;
    }

    // The engine stopped the Player's native player, which nothing plays on since, and the Player
    // neither plays nor means to.
    void expectStopped(int repetition)
    {
        const bool stopped = waitUntil([&] {
            return libvlc_media_player_get_state(player->pointer()) == libvlc_Stopped && isSettled(player->state())
                && !player->isPlaybackRequestedActive();
        }, timeBound(5s));
        EXPECT_TRUE(stopped) << "repetition " << repetition << ": engine state " << libvlc_media_player_get_state(player->pointer())
                             << ", " << description(player->state()).toStdString() << ", intent " << player->isPlaybackRequestedActive();
        itemsPlayed();
        EXPECT_FALSE(ended) << "repetition " << repetition << ": the stop was taken for the end of the media";
    }
};

void setFlag(const libvlc_event_t*, void* flag)
{
    static_cast<std::atomic<bool>*>(flag)->store(true);
}

TEST_P(LettingGo, RightAfterPlayingAnItemStopsThePlayer)
{
    for (int repetition = 0; repetition < 20; ++repetition) {
        auto driving = drivingListPlayer();
        ASSERT_EQ(driving->play(repetition % 3), Result());
        const auto left = letGo(std::move(driving));
        expectStopped(repetition);
        ASSERT_FALSE(HasFailure());
    }
}

TEST_P(LettingGo, AtTheMoveToTheNextItemStopsThePlayer)
{
    for (int repetition = 0; repetition < 6; ++repetition) {
        auto driving = drivingListPlayer();
        ASSERT_EQ(driving->play(0), Result());
        // The engine list player sets the next item on the native player just before it plays it.
        std::atomic<bool> moving = false;
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(player->pointer());
        ASSERT_EQ(libvlc_event_attach(events, libvlc_MediaPlayerMediaChanged, &setFlag, &moving), 0);
        const QDeadlineTimer deadline(timeBound(10s));
        while (!moving.load() && !deadline.hasExpired()) {
        }
        const auto left = letGo(std::move(driving));
        libvlc_event_detach(events, libvlc_MediaPlayerMediaChanged, &setFlag, &moving);
        ASSERT_TRUE(moving.load()) << "repetition " << repetition << ": the list never moved on";
        expectStopped(repetition);
        ASSERT_FALSE(HasFailure());
    }
}

INSTANTIATE_TEST_SUITE_P(ListPlayback, LettingGo, ::testing::Values(LetGo::destroy, LetGo::unbind),
                         [](const ::testing::TestParamInfo<LetGo>& info) { return info.param == LetGo::destroy ? "Destroyed" : "Unbound"; });

// Made, played and dropped over and over, with and without a Player, under the sanitizers.
TEST_F(ListPlayback, ListPlayersComeAndGoWhilePlaying)
{
    for (int cycle = 0; cycle < 200; ++cycle) {
        auto transient = MediaListPlayer::create(test::headlessInstance());
        engines.hold(*transient);
        transient->setMediaList(list);
        if (cycle % 2 == 0)
            transient->setMediaPlayer(player);
        transient->play();
        if (cycle % 10 == 0) {
            ASSERT_TRUE(waitUntil([&] { return transient->isPlaying() || transient->state() == PlayerState::playing; }));
        }
    }
    EXPECT_EQ(player->attachedMediaListPlayer(), nullptr);
    EXPECT_TRUE(kordo::test::dropPlayer(player));
}

} // namespace
