// What the event bridge makes of sequences of the engine's player events, and when it reports the
// end of playback.
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Player/PlayerEvent.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace kordo;

namespace {

// The event starts out cleared, and two cases below lean on that: an audio device event with no
// device set reads as "nil", and a snapshot event with no file name makes no event at all.
libvlc_event_t engineEvent(int type)
{
    libvlc_event_t event{};
    event.type = type;
    return event;
}

// Feeds one engine event to the bridge's translation and collects what comes out as text. One
// event can give none, one or several: a media change during playback gives the three reports of a
// stop and then mediaChanged. The coordinator is changed on the way, so the result depends on the
// events and marks it has seen before.
std::vector<std::string> translated(const libvlc_event_t& event, PlaybackEndCoordinator& coordinator)
{
    std::vector<std::string> texts;
    // The sink writes to a local, which works because translate calls it before returning and does
    // not keep it.
    EventBridge::translate(event, coordinator, [&](const PlayerEvent& decoded) { texts.push_back(description(decoded).toStdString()); });
    return texts;
}

// The wrapper's own moves between engine events.
// `play` and `stopAsStopped` are the Player's play and stop, the latter while the engine still reads
// stopped.
enum class Mark { libraryStop, suppress, unsuppress, newNativePlayer, play, stopAsStopped };

using Step = std::variant<int, Mark>;

// Turns a mark into the matching call on the coordinator. There is no default branch, so a
// compiler that checks enum switches points here when a mark is added.
void apply(Mark mark, PlaybackEndCoordinator& coordinator)
{
    switch (mark) {
    // Announces that the next stop is the wrapper's own and therefore no end. If that stop meets
    // no running input, the mark must not linger: with libraryStop, stopped, opening, playing,
    // endReached, stopped the end is still reported.
    case Mark::libraryStop:
        coordinator.setLibraryStopPending();
        return;
    // Suppression stands until it is lifted, while the other marks are used up by a stop even
    // under it. A libraryStop made while suppressed is gone after its stop, so the first natural
    // end after unsuppress is reported.
    case Mark::suppress:
        coordinator.setSuppressSynthesis(true);
        return;
    case Mark::unsuppress:
        coordinator.setSuppressSynthesis(false);
        return;
    // Forgets what the old native player left open. After opening, error, libraryStop and this
    // mark, a stopped event adds nothing, as no input counts as running, and the next natural end
    // is reported.
    case Mark::newNativePlayer:
        coordinator.resetStopCycle();
        return;
    case Mark::play:
        coordinator.beginPlay();
        return;
    case Mark::stopAsStopped:
        // False says the engine does not read as running, so only a play already begun can make
        // this stop count. Play, stop, opening, stopped gives the three stop reports and no end.
        // After a natural end no play is under way and the stop marks nothing; otherwise the next
        // end would be lost.
        coordinator.markStopOfRunningInput(false);
        return;
    }
}

// Plays a whole sequence through one coordinator, so marks and the running state carry over from
// step to step. The texts are joined into one list: it fixes their order, but not which engine
// event brought each.
std::vector<std::string> run(const std::vector<Step>& steps)
{
    PlaybackEndCoordinator coordinator;
    std::vector<std::string> texts;
    for (const auto& step : steps) {
        if (const auto* mark = std::get_if<Mark>(&step)) {
            // A mark gives no text of its own; it shows only in what later engine events turn
            // into.
            apply(*mark, coordinator);
            continue;
        }
        for (auto& text : translated(engineEvent(std::get<int>(step)), coordinator))
            texts.push_back(std::move(text));
    }
    return texts;
}

// Plain ints, because that is the type of an event's type field and the first alternative of Step;
// the tables can then mix them freely with marks.
constexpr int opening = libvlc_MediaPlayerOpening;
constexpr int playing = libvlc_MediaPlayerPlaying;
constexpr int paused = libvlc_MediaPlayerPaused;
constexpr int stopped = libvlc_MediaPlayerStopped;
constexpr int endReached = libvlc_MediaPlayerEndReached;
constexpr int error = libvlc_MediaPlayerEncounteredError;
constexpr int mediaChanged = libvlc_MediaPlayerMediaChanged;

// The expected wording is spelled out here, not built with description, so a change to those texts
// fails the tests.
const std::string sOpening = "stateChanged(opening)";
const std::string sPlaying = "stateChanged(playing)";
const std::string sPaused = "stateChanged(paused)";
const std::string sStopping = "stateChanged(stopping)";
const std::string sStopped = "stateChanged(stopped)";
const std::string sMediaStopping = "mediaStopping";
const std::string sEnd = "endReached";
const std::string sError = "encounteredError";
const std::string sMediaChanged = "mediaChanged";

} // namespace

// Checks when a stop is reported and when it counts as the end of playback. The stop of a running
// input gives stopping, mediaStopping and stopped, once, however many stopped events follow. The
// end comes last, and only if neither the wrapper's stop, an error nor suppression stands against
// it.
TEST(EventTranslationTests, StopCyclesOfTheEngine)
{
    struct Case {
        const char* label;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // Many rows append a full natural playback to the situation they are about. Its trailing
    // endReached shows that no mark was left over, which the first part alone would not reveal.
    // For a race, take opening, playing, libraryStop, endReached, stopped, stopped: the mark is
    // set before the engine's end, so the three stop reports appear without an end, and the second
    // stopped finds nothing running and adds nothing.
    const std::vector<Case> cases{
        {"the media runs out: the engine's end and its stop make one end",
         {opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"a stop after the end stops nothing",
         {opening, playing, endReached, stopped, Mark::libraryStop, stopped, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"a stop of a player that never played is no end",
         {stopped, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"the wrapper's stop is no end, and the next natural end is one",
         {opening, playing, Mark::libraryStop, stopped, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sOpening, sPlaying, sStopping, sMediaStopping,
          sStopped, sEnd}},
        {"the wrapper's stop while paused",
         {opening, playing, paused, Mark::libraryStop, stopped},
         {sOpening, sPlaying, sPaused, sStopping, sMediaStopping, sStopped}},
        {"an error's stop is no end",
         {opening, error, stopped, opening, playing, endReached, stopped},
         {sOpening, sError, sStopping, sMediaStopping, sStopped, sOpening, sPlaying, sStopping, sMediaStopping,
          sStopped, sEnd}},
        {"a wrapper's stop that met no running input does not swallow the next end",
         {Mark::libraryStop, stopped, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"the wrapper stopping as the media runs out: the stop wins",
         {opening, playing, Mark::libraryStop, endReached, stopped, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped}},
        {"under a media list player no stop is an end, yet each consumes the marks",
         {Mark::suppress, opening, playing, endReached, stopped, opening, Mark::libraryStop, stopped,
          Mark::unsuppress, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sOpening, sStopping, sMediaStopping, sStopped,
          sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"a new media stops the running input without a stop of the engine's own",
         {opening, playing, mediaChanged, stopped, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sMediaChanged, sOpening, sPlaying, sStopping,
          sMediaStopping, sStopped, sEnd}},
        {"a new media after the end stops nothing more",
         {mediaChanged, opening, playing, endReached, stopped, mediaChanged},
         {sMediaChanged, sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd, sMediaChanged}},
        {"a stop right after a play, before the engine reports the opening, is no end",
         {Mark::play, Mark::stopAsStopped, opening, stopped, Mark::play, Mark::stopAsStopped, stopped},
         {sOpening, sStopping, sMediaStopping, sStopped}},
        {"a stop that beat the opening, and so brought no event, does not swallow the next end",
         {Mark::play, Mark::stopAsStopped, Mark::play, opening, playing, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
        {"a stop after the end marks nothing",
         {Mark::play, opening, playing, endReached, stopped, Mark::stopAsStopped, Mark::play, opening, endReached, stopped},
         {sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd, sOpening, sStopping, sMediaStopping, sStopped,
          sEnd}},
        {"a fresh native player owes nothing to the marks of the old one",
         {opening, error, Mark::libraryStop, Mark::newNativePlayer, stopped, opening, playing, endReached, stopped},
         {sOpening, sError, sOpening, sPlaying, sStopping, sMediaStopping, sStopped, sEnd}},
    };
    // Each run makes its own coordinator, so rows do not affect each other and can be reordered or
    // removed.
    for (const auto& [label, steps, expected] : cases)
        EXPECT_EQ(run(steps), expected) << label;
}

// Covers the events that need no history: each gives one event of the wrapper or none, whatever
// came before.
TEST(EventTranslationTests, EventsThatMapOneToOne)
{
    // Arrays and not literals, since the engine's struct takes the file name as a writable char
    // pointer. The events store only the pointers, so both arrays must outlive the table.
    char device[] = "pulse";
    char snapshot[] = "/tmp/shot 1.png";
    struct Case {
        libvlc_event_t event;
        // Empty means that the engine event is passed over, which is not the same as an event with
        // an empty text.
        std::optional<std::string> expected;
    };
    // The payload is a union read according to the type, so the member that fill writes has to be
    // the one belonging to that type.
    const auto with = [](int type, const std::function<void(libvlc_event_t&)>& fill) {
        auto event = engineEvent(type);
        fill(event);
        return event;
    };
    // The values are picked to show the conversions. Buffering turns from percent into a fraction,
    // 45.5 into 0.455. Times are in milliseconds: 83500 is 83.5 seconds and prints as 1:23, the
    // half second cut and not rounded up, and 3725000 is 3600 + 120 + 5 seconds, so 1:02:05. A
    // seekable value of 2 is true, as anything but zero is, while a chapter of -1 passes through
    // unchanged. Adding, deleting and selecting a track all give the same tracksChanged.
    const std::vector<Case> cases{
        {with(libvlc_MediaPlayerBuffering, [](auto& e) { e.u.media_player_buffering.new_cache = 45.5F; }),
         "bufferingProgress(0.455)"},
        {with(libvlc_MediaPlayerBuffering, [](auto& e) { e.u.media_player_buffering.new_cache = 50.0F; }),
         "bufferingProgress(0.5)"},
        {with(libvlc_MediaPlayerTimeChanged, [](auto& e) { e.u.media_player_time_changed.new_time = 83500; }),
         "timeChanged(1:23)"},
        {with(libvlc_MediaPlayerLengthChanged, [](auto& e) { e.u.media_player_length_changed.new_length = 3725000; }),
         "lengthChanged(1:02:05)"},
        {with(libvlc_MediaPlayerPositionChanged, [](auto& e) { e.u.media_player_position_changed.new_position = 0.25F; }),
         "positionChanged(0.25)"},
        {with(libvlc_MediaPlayerSeekableChanged, [](auto& e) { e.u.media_player_seekable_changed.new_seekable = 2; }),
         "seekableChanged(true)"},
        {with(libvlc_MediaPlayerPausableChanged, [](auto& e) { e.u.media_player_pausable_changed.new_pausable = 0; }),
         "pausableChanged(false)"},
        {with(libvlc_MediaPlayerVout, [](auto& e) { e.u.media_player_vout.new_count = 2; }), "voutChanged(2)"},
        {with(libvlc_MediaPlayerChapterChanged, [](auto& e) { e.u.media_player_chapter_changed.new_chapter = -1; }),
         "chapterChanged(-1)"},
        {with(libvlc_MediaPlayerTitleChanged, [](auto& e) { e.u.media_player_title_changed.new_title = 3; }),
         "titleSelectionChanged(3)"},
        {with(libvlc_MediaPlayerAudioVolume, [](auto& e) { e.u.media_player_audio_volume.volume = 0.5F; }),
         "volumeChanged(0.5)"},
        {engineEvent(libvlc_MediaPlayerAudioDevice), "audioDeviceChanged(nil)"},
        {with(libvlc_MediaPlayerAudioDevice, [&](auto& e) { e.u.media_player_audio_device.device = device; }),
         "audioDeviceChanged(pulse)"},
        {with(libvlc_MediaPlayerSnapshotTaken, [&](auto& e) { e.u.media_player_snapshot_taken.psz_filename = snapshot; }),
         "snapshotTaken(/tmp/shot 1.png)"},
        {engineEvent(libvlc_MediaPlayerSnapshotTaken), std::nullopt},
        {engineEvent(libvlc_MediaPlayerESAdded), "tracksChanged"},
        {engineEvent(libvlc_MediaPlayerESDeleted), "tracksChanged"},
        {engineEvent(libvlc_MediaPlayerESSelected), "tracksChanged"},
        {engineEvent(libvlc_MediaPlayerCorked), "corked"},
        {engineEvent(libvlc_MediaPlayerUncorked), "uncorked"},
        {engineEvent(libvlc_MediaPlayerMuted), "muted"},
        {engineEvent(libvlc_MediaPlayerUnmuted), "unmuted"},
        {engineEvent(libvlc_MediaPlayerNothingSpecial), "stateChanged(idle)"},
        {engineEvent(libvlc_MediaPlayerForward), std::nullopt},
        {engineEvent(libvlc_MediaPlayerBackward), std::nullopt},
        {engineEvent(libvlc_MediaPlayerScrambledChanged), std::nullopt},
        {engineEvent(libvlc_MediaListItemAdded), std::nullopt},
    };
    for (const auto& [event, expected] : cases) {
        // A new coordinator for each row, so the state compared below can only come from this one
        // event.
        PlaybackEndCoordinator coordinator;
        const auto texts = translated(event, coordinator);
        EXPECT_EQ(texts, expected ? std::vector<std::string>{*expected} : std::vector<std::string>{}) << "engine event " << event.type;
        // None of these events may leave a mark behind, or a volume or track report could change
        // how the next stop is judged.
        EXPECT_EQ(coordinator.endState(), PlaybackEndCoordinator::EndState{}) << "engine event " << event.type;
    }
}

// Reads the coordinator's marks directly, where the sequences above see them only through the
// reported events.
TEST(EventTranslationTests, TheWrapperReadsTheMarksItSet)
{
    PlaybackEndCoordinator coordinator;
    coordinator.setSuppressSynthesis(true);
    coordinator.setLibraryStopPending();
    // The texts are ignored here; the call is made for the error mark it leaves in the
    // coordinator.
    translated(engineEvent(error), coordinator);
    // All three marks stand side by side: setting one does not clear another.
    EXPECT_EQ(coordinator.endState(), (PlaybackEndCoordinator::EndState{true, true, true}));
    translated(engineEvent(stopped), coordinator);
    // A single stop uses up the pending library stop and the error together, even though no
    // opening came before it. Suppression is a setting and not a one-time mark, so it is still on.
    EXPECT_EQ(coordinator.endState(), (PlaybackEndCoordinator::EndState{false, false, true}));
}
