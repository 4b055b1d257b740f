/*
 * Compares what the Player says of its tracks with what libvlc reports for the same native player.
 * The selection tests start from a paused input whose tracks are already listed, and go through a
 * table of member pointers so that audio and subtitles meet the same checks. A command shows in
 * the engine at once but comes back to the Player later as an event, so the tests read the engine
 * directly and wait for the Player. External tracks are added to a running input, to a media not
 * yet played and to no media, and also with addresses that must be refused.
 */
#include "tests/kordo/PausedInputTest.h"

#include <vlc/vlc.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

using namespace kordo;
using kordo::test::fixtureMedia;
using kordo::test::PausedInputTest;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

// The address carries the file scheme; a bare name such as subtitle.srt is refused by
// addExternalTrack, as a test below shows.
QUrl fixtureUrl(const std::string& name)
{
    return QUrl::fromLocalFile(QString::fromStdString(zivo::test::mediaPath(name).string()));
}

// The one audio and one subtitle selection, each with what the Player and the engine say of it.
struct Selection {
    const char* name;
    const std::vector<Track>& (Player::*tracks)() const;
    std::optional<Track> (Player::*selected)() const;
    // An empty optional takes the selection away.
    void (Player::*select)(const std::optional<Track>&);
    // The signal the tests count, both for the command and for the engine's later answer.
    void (Player::*changed)();
    // Asks the engine itself, past the Player; -1 means that no stream of this kind is selected.
    int (*engineStream)(libvlc_media_player_t*);
};

// The order matters: one test takes the subtitle row by its index, 1.
const Selection selections[] = {
    {"audio", &Player::audioTracks, &Player::selectedAudioTrack, &Player::setSelectedAudioTrack, &Player::selectedAudioTrackChanged,
     &libvlc_audio_get_track},
    {"subtitle", &Player::subtitleTracks, &Player::selectedSubtitleTrack, &Player::setSelectedSubtitleTrack,
     &Player::selectedSubtitleTrackChanged, &libvlc_video_get_spu},
};

// The paused input once the engine has listed its tracks.
class TwoLanguagesTest : public PausedInputTest {
protected:
    void SetUp() override
    {
        PausedInputTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for
        // here before waiting on an input that may not be there.
        if (HasFatalFailure())
            return;
        // The tests index these lists and dereference the selected audio track without checking,
        // so each count and the selection must be there first.
        ASSERT_TRUE(waitUntil([&] {
            return player->audioTracks().size() == 2 && player->videoTracks().size() == 1 && player->subtitleTracks().size() == 1
                && player->selectedAudioTrack();
        }));
    }

    // Returns a copy, which stays as it is when a later event replaces the Player's list. The
    // shared pointer has no ->* operator, hence the (*player).* form here and below.
    std::vector<Track> tracks(const Selection& selection) const { return ((*player).*selection.tracks)(); }
    std::optional<Track> selected(const Selection& selection) const { return ((*player).*selection.selected)(); }
    void select(const Selection& selection, const std::optional<Track>& track) { ((*player).*selection.select)(track); }
    int engineStream(const Selection& selection) const { return selection.engineStream(player->pointer()); }
};

} // namespace

TEST_F(TwoLanguagesTest, ListsEveryTrackWithTheEnginesSelection)
{
    const auto audio = player->audioTracks();
    EXPECT_EQ(audio[0].language, QStringLiteral("eng"));
    EXPECT_EQ(audio[1].language, QStringLiteral("fra"));
    EXPECT_EQ(player->selectedAudioTrack(), audio[0]);
    EXPECT_TRUE(player->selectedAudioTrack()->isSelected);
    // The Player keeps the id as text and the engine as a number; both must name the same stream.
    EXPECT_EQ(player->selectedAudioTrack()->id.toInt(), libvlc_audio_get_track(player->pointer()));
    EXPECT_TRUE(player->videoTracks()[0].isSelected);
    EXPECT_EQ(player->videoTracks()[0].width, 320);
    EXPECT_EQ(player->subtitleTracks()[0].language, QStringLiteral("eng"));
    // The engine starts with no subtitle selected, which the later tests rely on.
    EXPECT_FALSE(player->selectedSubtitleTrack());
}

TEST_F(TwoLanguagesTest, ASelectionReachesTheEngineAndComesBackWithoutChangingTheLists)
{
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.name);
        // The last entry is the second audio track in the first round and the only subtitle in the
        // second; neither is selected at the start.
        const Track wanted = tracks(selection).back();
        // Were the track already selected, the wait below would pass without any selection being
        // made.
        ASSERT_NE(selected(selection), wanted);
        // Both lists are watched in both rounds, since selecting one kind must not disturb the
        // list of the other either.
        QSignalSpy listChanges(player.get(), &Player::audioTracksChanged);
        QSignalSpy subtitleListChanges(player.get(), &Player::subtitleTracksChanged);
        QSignalSpy selectionChanges(player.get(), selection.changed);

        select(selection, wanted);

        // The first signal comes from within the setter, before the event loop has run.
        EXPECT_EQ(selectionChanges.count(), 1);
        EXPECT_EQ(engineStream(selection), wanted.id.toInt());
        // The copy was taken while the track was unselected, so this equality cannot depend on
        // isSelected, which the next line finds true.
        ASSERT_TRUE(waitUntil([&] { return selected(selection) == wanted; }));
        EXPECT_TRUE(selected(selection)->isSelected);
        // One signal from the setter and at least one more from the engine's answer.
        EXPECT_GE(selectionChanges.count(), 2);
        EXPECT_EQ(listChanges.count(), 0);
        EXPECT_EQ(subtitleListChanges.count(), 0);
    }
}

TEST_F(TwoLanguagesTest, NothingSelectedLeavesNoTrackOfThatKindSelected)
{
    // Audio is selected from the start but the subtitle is not; without this step clearing it
    // would prove nothing.
    select(selections[1], player->subtitleTracks()[0]);
    ASSERT_TRUE(waitUntil([&] { return player->selectedSubtitleTrack().has_value(); }));
    for (const Selection& selection : selections) {
        SCOPED_TRACE(selection.name);
        select(selection, std::nullopt);
        EXPECT_EQ(engineStream(selection), -1);
        ASSERT_TRUE(waitUntil([&] { return !selected(selection); }));
        // The flags inside the list must be cleared too, not just the selected track.
        EXPECT_TRUE(std::ranges::none_of(tracks(selection), &Track::isSelected));
    }
}

TEST_F(TwoLanguagesTest, ATrackTheEngineDoesNotKnowChangesNothing)
{
    const Track english = *player->selectedAudioTrack();
    // "99" names no track and "-1" is the engine's number for none, which would switch the audio
    // off if passed on. "01", "+2" and "2 " would pass a lenient number conversion, so the id has
    // to match as text.
    for (const char* id : {"99", "-1", "", "01", "+2", "audio/2", "2 "}) {
        SCOPED_TRACE(id);
        // A listed track that is not selected, so the id is the one thing wrong with it.
        Track stranger = player->audioTracks()[1];
        stranger.id = QString::fromLatin1(id);
        player->setSelectedAudioTrack(stranger);
        // No wait is needed: an accepted selection shows in the engine as soon as the setter
        // returns.
        EXPECT_EQ(libvlc_audio_get_track(player->pointer()), english.id.toInt());
        EXPECT_EQ(libvlc_video_get_spu(player->pointer()), -1);
        EXPECT_EQ(player->selectedAudioTrack(), english);
    }
}

TEST_F(PlayerTest, AnAudioOnlyMediaHasNoVideo)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    ASSERT_TRUE(waitForState(PlayerState::playing));
    // Before the engine has listed anything the video list is empty anyway, so the checks below
    // count only after this wait.
    ASSERT_TRUE(waitUntil([&] { return player->audioTracks().size() == 1; }));
    EXPECT_TRUE(player->videoTracks().empty());
    EXPECT_FALSE(player->videoSize());
    EXPECT_FALSE(player->hasVideo());
}

TEST_F(PlayerTest, AVideoHasItsSizeWhilePlaying)
{
    // Both spies are in place before play, so no early signal is missed.
    QSignalSpy sizeChanges(player.get(), &Player::videoSizeChanged);
    QSignalSpy presenceChanges(player.get(), &Player::hasVideoChanged);
    ASSERT_TRUE(player->play(fixtureMedia("clip.avi")));
    ASSERT_TRUE(waitUntil([&] { return player->hasVideo(); }));
    // Read without another wait: the size must be known by the time hasVideo is true.
    EXPECT_EQ(player->videoSize(), QSize(320, 240));
    EXPECT_GT(sizeChanges.count(), 0);
    EXPECT_GT(presenceChanges.count(), 0);
}

TEST_F(TwoLanguagesTest, AnExternalSubtitleIsListedOnceTheEngineReportsIt)
{
    for (const bool select : {true, false}) {
        SCOPED_TRACE(select);
        // Read anew in each round, because the first round's subtitle stays listed: 1 at first,
        // then 2.
        const std::size_t before = player->subtitleTracks().size();
        ASSERT_TRUE(player->addExternalTrack(fixtureUrl("subtitle.srt"), MediaSlaveType::subtitle, select));
        // The engine lists the track first and reports its selection after.
        ASSERT_TRUE(waitUntil([&] { return player->subtitleTracks().size() == before + 1 && player->subtitleTracks().back().isSelected == select; }));
        const Track added = player->subtitleTracks().back();
        // Works both ways: the engine must show the added track when it was asked to select it,
        // and must not when it was not.
        EXPECT_EQ(libvlc_video_get_spu(player->pointer()) == added.id.toInt(), select);
        EXPECT_EQ(player->selectedSubtitleTrack() == added, select);
    }
}

TEST_F(PlayerTest, AnExternalTrackAddedBeforePlaybackIsListedOncePlaying)
{
    player->load(fixtureMedia("tone.wav"));
    // The media is loaded but not started, so the track can be listed only after play.
    ASSERT_TRUE(player->addExternalTrack(fixtureUrl("subtitle.srt"), MediaSlaveType::subtitle, true));
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(waitUntil([&] { return player->subtitleTracks().size() == 1; }));
}

TEST_F(PlayerTest, AnExternalTrackWithoutAMediaIsRefused)
{
    struct Case {
        MediaSlaveType type;
        const char* operation;
    };
    // The error names the operation, and that name depends on the type. With no media loaded the
    // kind of file plays no part, so the subtitle serves for both.
    for (const auto& [type, operation] : {Case{MediaSlaveType::subtitle, "Add external subtitle track"}, Case{MediaSlaveType::audio, "Add external audio track"}}) {
        SCOPED_TRACE(operation);
        const auto refused = player->addExternalTrack(fixtureUrl("subtitle.srt"), type, true);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), VLCError::operationFailed(operation));
        EXPECT_EQ(refused.error().description(), std::string(operation) + " failed");
    }
}

TEST_F(TwoLanguagesTest, AnExternalTrackWithoutAnAbsoluteAddressIsRefusedBeforeTheEngine)
{
    // An empty address, a bare file name, and one with a host but no scheme, which Qt still counts
    // as relative.
    for (const QUrl& url : {QUrl(), QUrl(QStringLiteral("subtitle.srt")), QUrl(QStringLiteral("//host/subtitle.srt"))}) {
        SCOPED_TRACE(url.toString().toStdString());
        const auto refused = player->addExternalTrack(url, MediaSlaveType::subtitle, true);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), VLCError::operationFailed("Add external subtitle track"));
    }
    EXPECT_EQ(libvlc_video_get_spu(player->pointer()), -1);
    // The input ends without the engine falling over an address it was given.
    player->stop();
    EXPECT_TRUE(waitForState(PlayerState::stopped));
}

TEST_F(TwoLanguagesTest, ANewMediasTracksReplaceTheListsOnceTheEngineReportsThem)
{
    ASSERT_TRUE(player->play(fixtureMedia("tone.wav")));
    // play returns before the engine has reported on the new media, so the two audio tracks and
    // the subtitle of the old one still stand.
    EXPECT_EQ(player->audioTracks().size(), 2u);
    EXPECT_EQ(player->subtitleTracks().size(), 1u);
    EXPECT_TRUE(waitUntil([&] { return player->audioTracks().size() == 1 && player->videoTracks().empty() && player->subtitleTracks().empty(); }));
}
