/*
 * Checks how engine track records become Track values and how those are listed, compared and
 * selected. The first tests fill records by hand and point them at the static details below, so
 * they need no engine. The EngineTrackTests fixture opens a real clip instead: parse fills the
 * media's own list, while openPaused starts a player whose list also marks the selected tracks.
 * Track::takeAll turns either list into a vector. Parsing, opening and selecting take effect some
 * time after the call, so the tests poll for the result.
 */
#include "Kordo/Media/MediaSlaveType.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Media/TrackType.h"
#include "Kordo/Base/VLCInstance.h"

#include "tests/kordo/HeadlessEngine.h"
#include "tests/support/TestSupport.h"

#include "engine-shim/shim_media.h"
#include "engine-shim/shim_tracks.h"
#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

using namespace kordo;

namespace kordo {

// Test messages find this by argument-dependent lookup, so it must stand in the namespace of Track
// itself. Without it a failed comparison would print the object's raw bytes.
inline void PrintTo(const Track& track, std::ostream* out)
{
    *out << "Track(" << track.id.toStdString() << ", \"" << track.name.toStdString() << "\")";
}

} // namespace kordo

namespace {

// Records hold plain pointers to these objects, which therefore have static lifetime and outlast
// the records. They are not const, because the engine's structs point to mutable data.
libvlc_audio_track_t stereo48k{2, 48000};
// The engine's struct puts height before width: this is 720 wide and 480 high, with square samples
// and 30000 / 1001, about 29.97, frames a second.
libvlc_video_track_t ntscVideo{480, 720, 1, 1, 30000, 1001, libvlc_video_orient_top_left,
                               libvlc_video_projection_rectangular, {}};
// A rate of 25 / 0 has no value, so the track must report no frame rate instead of dividing by
// zero.
libvlc_video_track_t noFrameRate{240, 320, 1, 1, 25, 0, libvlc_video_orient_top_left,
                                 libvlc_video_projection_rectangular, {}};
char utf8[] = "UTF-8";
libvlc_subtitle_track_t utf8Subtitle{utf8};
char english[] = "eng";
char commentary[] = "Commentary";
char textID[] = "audio/7";
char engineName[] = "Track 1 - [English]";

// The braces set every field to zero or null, so a test fills in just what it is about and the
// rest counts as not given.
shim_media_track_t record(libvlc_track_type_t type, int id)
{
    shim_media_track_t track{};
    track.i_type = type;
    track.i_id = id;
    return track;
}

struct TrackCase {
    const char* label;
    shim_media_track_t record;
    QString id;
    QString name;
    TrackType type;
    std::optional<std::int64_t> channels;
    std::optional<std::int64_t> sampleRate;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<double> frameRate;
    std::optional<QString> encoding;
};

std::vector<TrackCase> trackCases()
{
    auto audio = record(libvlc_track_audio, 3);
    audio.audio = &stereo48k;
    // Carries an id, a name and a description at once to fix their rank: the text id wins over
    // number 3, and the name wins over the description. With neither text, the name is made from
    // the identifier, as in "Track 3".
    auto named = record(libvlc_track_audio, 3);
    named.psz_id = textID;
    named.psz_name = engineName;
    named.psz_description = commentary;
    auto described = record(libvlc_track_audio, 3);
    described.psz_description = commentary;
    auto video = record(libvlc_track_video, 0);
    video.video = &ntscVideo;
    auto stillVideo = record(libvlc_track_video, 0);
    stillVideo.video = &noFrameRate;
    auto subtitle = record(libvlc_track_text, 5);
    subtitle.subtitle = &utf8Subtitle;
    // The kind decides whether details are read, not the pointer: this record has audio details,
    // yet channels and sample rate must stay empty.
    auto unknownWithRecord = record(libvlc_track_unknown, 4);
    unknownWithRecord.audio = &stereo48k;
    return {
        {"numbered audio", audio, "3", "Track 3", TrackType::audio, 2, 48000, {}, {}, {}, {}},
        {"negative stream number", record(libvlc_track_audio, -1), "-1", "Track -1", TrackType::audio, {}, {}, {}, {}, {}, {}},
        {"engine id and name", named, "audio/7", "Track 1 - [English]", TrackType::audio, {}, {}, {}, {}, {}, {}},
        {"description as name", described, "3", "Commentary", TrackType::audio, {}, {}, {}, {}, {}, {}},
        {"video", video, "0", "Track 0", TrackType::video, {}, {}, 720, 480, 30000.0 / 1001.0, {}},
        {"video without frame rate", stillVideo, "0", "Track 0", TrackType::video, {}, {}, 320, 240, {}, {}},
        {"subtitle", subtitle, "5", "Track 5", TrackType::subtitle, {}, {}, {}, {}, {}, "UTF-8"},
        {"subtitle without record", record(libvlc_track_text, 5), "5", "Track 5", TrackType::subtitle, {}, {}, {}, {}, {}, {}},
        {"unknown engine type", record(libvlc_track_unknown, 4), "4", "Track 4", TrackType::unknown, {}, {}, {}, {}, {}, {}},
        {"unknown type with a record", unknownWithRecord, "4", "Track 4", TrackType::unknown, {}, {}, {}, {}, {}, {}},
        {"type beyond text", record(static_cast<libvlc_track_type_t>(3), 4), "4", "Track 4", TrackType::unknown, {}, {}, {}, {}, {}, {}},
    };
}

TEST(TrackTests, RecordsBecomeTracksWithIdentifierNameAndKindDetails)
{
    for (const TrackCase& c : trackCases()) {
        SCOPED_TRACE(c.label);
        const Track track(&c.record);
        EXPECT_EQ(track.id, c.id);
        EXPECT_EQ(track.name, c.name);
        EXPECT_EQ(track.type, c.type);
        EXPECT_EQ(track.channels, c.channels);
        EXPECT_EQ(track.sampleRate, c.sampleRate);
        EXPECT_EQ(track.width, c.width);
        EXPECT_EQ(track.height, c.height);
        EXPECT_EQ(track.frameRate, c.frameRate);
        EXPECT_EQ(track.encoding, c.encoding);
    }
}

TEST(TrackTests, CommonFieldsAreCopiedAndUnsignedValuesWidened)
{
    auto source = record(libvlc_track_audio, 1);
    // The highest unsigned 32-bit value. It must arrive as 4294967295; a step through a signed
    // 32-bit integer would turn it into -1.
    source.i_codec = 0xFFFFFFFFu;
    source.i_bitrate = 0xFFFFFFFFu;
    source.psz_language = english;
    source.psz_description = commentary;
    source.selected = true;
    const Track track(&source);
    EXPECT_EQ(track.codec, 4294967295);
    EXPECT_EQ(track.bitrate, 4294967295);
    EXPECT_EQ(track.language, QString("eng"));
    EXPECT_EQ(track.trackDescription, QString("Commentary"));
    EXPECT_TRUE(track.isSelected);

    // Texts the engine leaves null must become an absent value, which a caller can tell from an
    // empty string.
    auto plain = record(libvlc_track_video, 2);
    const Track unlabelled(&plain);
    EXPECT_EQ(unlabelled.language, std::nullopt);
    EXPECT_EQ(unlabelled.trackDescription, std::nullopt);
    EXPECT_FALSE(unlabelled.isSelected);
}

TEST(TrackTests, InvalidUTF8IsReplacedNotDropped)
{
    // 0xC3 opens a two-byte UTF-8 character whose second byte is missing here. The bytes EF BF BD
    // expected below are U+FFFD, the replacement character. The record has no name, so this
    // description becomes the name.
    char broken[] = "caf\xC3";
    auto source = record(libvlc_track_audio, 1);
    source.psz_description = broken;
    const Track track(&source);
    EXPECT_EQ(track.name, QString::fromUtf8("caf\xEF\xBF\xBD"));
}

TEST(TrackTests, TracksAreEqualAndHashAlikeByIdentifierAlone)
{
    // The first two records share number 3 but differ in kind, language, name and selection; the
    // third differs in number. Later tests lean on this rule: comparing two tracks there compares
    // their identifiers and nothing else.
    auto first = record(libvlc_track_audio, 3);
    first.psz_language = english;
    first.selected = true;
    auto second = record(libvlc_track_video, 3);
    second.psz_name = engineName;
    auto other = record(libvlc_track_audio, 4);

    const Track a(&first), b(&second), c(&other);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Track>{}(a), std::hash<Track>{}(b));
    EXPECT_NE(a, c);
}

TEST(TrackTests, CodecCodesReadAsTextOnlyWhenPrintableAndUnbroken)
{
    // Packs the first character into the lowest byte, so 'h', '2', '6', '4' gives 0x34363268. The
    // casts to unsigned char keep a byte such as 0xC3 from spreading its sign bit over the others,
    // and the top byte is widened to an unsigned type before the shift, so the code never turns
    // negative.
    const auto code = [](char b0, char b1, char b2, char b3) {
        return static_cast<std::int64_t>(static_cast<unsigned char>(b0) | static_cast<unsigned char>(b1) << 8
                                         | static_cast<unsigned char>(b2) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(b3)) << 24);
    };
    // Zero bytes at the end close the text, so "mp4" has three characters, while a trailing space
    // is kept. A zero with a character after it, a control character, 0x7F or a byte outside ASCII
    // makes the whole code unreadable.
    const struct {
        std::int64_t codec;
        std::optional<QString> text;
    } cases[] = {
        {code('h', '2', '6', '4'), "h264"},
        {code('a', '5', '2', ' '), "a52 "},
        {code('a', 0, 0, 0), "a"},
        {code('m', 'p', '4', 0), "mp4"},
        {0, std::nullopt},
        {code('a', 0, 'b', 0), std::nullopt},
        {code('a', '\t', 'b', 'c'), std::nullopt},
        {code('a', 'b', 'c', '\x7F'), std::nullopt},
        {code('a', 'b', 'c', '\xC3'), std::nullopt},
    };
    for (const auto& c : cases) {
        Track track;
        track.codec = c.codec;
        EXPECT_EQ(track.codecFourCC(), c.text) << std::hex << c.codec;
    }
}

TEST(TrackTests, KindsMapToAndFromEngineNumbers)
{
    const struct {
        int engine;
        TrackType type;
        const char* text;
    } tracks[] = {
        {0, TrackType::audio, "audio"},
        {1, TrackType::video, "video"},
        {2, TrackType::subtitle, "subtitle"},
        {-1, TrackType::unknown, "unknown"},
    };
    for (const auto& c : tracks) {
        EXPECT_EQ(trackTypeFromLibVLCValue(c.engine), c.type);
        EXPECT_EQ(libVLCValue(c.type), c.engine);
        EXPECT_EQ(description(c.type), c.text);
    }
    // Kept out of the table because it does not round-trip: 3 reads as unknown, but unknown is
    // written back as -1.
    EXPECT_EQ(trackTypeFromLibVLCValue(3), TrackType::unknown);

    EXPECT_EQ(mediaSlaveTypeFromLibVLCValue(0), MediaSlaveType::subtitle);
    // Only 0 is read as a subtitle; the other numbers tried, even negative ones, fall to audio.
    for (const int engine : {1, 2, -1, 255})
        EXPECT_EQ(mediaSlaveTypeFromLibVLCValue(engine), MediaSlaveType::audio) << engine;
    EXPECT_EQ(libVLCValue(MediaSlaveType::subtitle), 0);
    EXPECT_EQ(libVLCValue(MediaSlaveType::audio), 1);
    EXPECT_EQ(description(MediaSlaveType::subtitle), "subtitle");
    EXPECT_EQ(description(MediaSlaveType::audio), "audio");
}

TEST(TrackTests, NoListGivesNoTracks)
{
    EXPECT_TRUE(Track::takeAll(nullptr).empty());
}

// The MKV fixture: one video stream, English and French audio, an English subtitle.
class EngineTrackTests : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown, which is why
    // that method checks each pointer before it releases anything.
    void SetUp() override
    {
        ASSERT_NE(instance, nullptr);
        media = libvlc_media_new_path(instance->pointer(), zivo::test::mediaPath("two-languages.mkv").c_str());
        ASSERT_NE(media, nullptr);
    }

    void TearDown() override
    {
        if (player) {
            libvlc_media_player_stop(player);
            libvlc_media_player_release(player);
        }
        if (media)
            shim_media_release(media);
    }

    // Each call gives a snapshot. A change of selection shows only in a newly fetched list, so the
    // polls below call this or playerTracks again each time.
    std::vector<Track> mediaTracks(libvlc_track_type_t type) { return Track::takeAll(shim_media_get_tracklist(media, type)); }
    std::vector<Track> playerTracks(libvlc_track_type_t type) { return Track::takeAll(shim_media_player_get_tracklist(player, media, type)); }

    static std::optional<Track> selected(const std::vector<Track>& tracks)
    {
        const auto found = std::ranges::find_if(tracks, &Track::isSelected);
        return found == tracks.end() ? std::nullopt : std::optional(*found);
    }

    // Returns once the engine has finished parsing. The first call only queues the work, with a
    // limit of 5000 ms, and zero means it was accepted; a parse that ends in any other status than
    // done fails the wait.
    void parse()
    {
        ASSERT_EQ(libvlc_media_parse_with_options(media, libvlc_media_parse_local, 5000), 0);
        ASSERT_TRUE(zivo::test::waitUntil([&] { return libvlc_media_get_parsed_status(media) == libvlc_media_parsed_status_done; }));
    }

    // Opens the fixture paused, so its streams exist and stay.
    void openPaused()
    {
        // The option must be on the media before the player opens it. Playing on, the short clip
        // could end and take its streams away in the middle of a test.
        libvlc_media_add_option(media, ":start-paused");
        player = libvlc_media_player_new_from_media(media);
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(libvlc_media_player_play(player), 0);
        // Streams appear one after another, so the wait asks for the full count of each kind and
        // for the default audio and video selection.
        ASSERT_TRUE(zivo::test::waitUntil([&] {
            const auto audio = playerTracks(libvlc_track_audio);
            const auto video = playerTracks(libvlc_track_video);
            return audio.size() == 2 && video.size() == 1 && playerTracks(libvlc_track_text).size() == 1
                && selected(audio) && selected(video);
        }));
    }

    std::shared_ptr<VLCInstance> instance = test::headlessInstance();
    libvlc_media_t* media = nullptr;
    libvlc_media_player_t* player = nullptr;
};

TEST_F(EngineTrackTests, AParsedMediaListsItsStreamsByKindWithDecimalIdentifiers)
{
    parse();
    const auto audio = mediaTracks(libvlc_track_audio);
    const auto video = mediaTracks(libvlc_track_video);
    const auto text = mediaTracks(libvlc_track_text);
    ASSERT_EQ(audio.size(), 2u);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(text.size(), 1u);

    EXPECT_EQ(audio[0].language, QString("eng"));
    EXPECT_EQ(audio[1].language, QString("fra"));
    EXPECT_EQ(text[0].language, QString("eng"));
    for (const auto& track : audio) {
        EXPECT_EQ(track.type, TrackType::audio);
        EXPECT_EQ(track.codecFourCC(), QString("vorb"));
        EXPECT_EQ(track.channels, 1);
        EXPECT_EQ(track.sampleRate, 44100);
    }
    EXPECT_EQ(video[0].type, TrackType::video);
    EXPECT_EQ(video[0].width, 320);
    EXPECT_EQ(video[0].height, 240);
    EXPECT_EQ(video[0].frameRate, 25.0);
    EXPECT_EQ(text[0].type, TrackType::subtitle);

    std::vector<Track> all = audio;
    all.insert(all.end(), video.begin(), video.end());
    all.insert(all.end(), text.begin(), text.end());
    for (const auto& track : all) {
        bool isNumber = false;
        // toInt gives 0 for text that is no number, which would pass this check by itself; the
        // flag tested next tells a real 0 from a failure.
        EXPECT_GE(track.id.toInt(&isNumber), 0);
        EXPECT_TRUE(isNumber) << track.id.toStdString();
        EXPECT_FALSE(track.isSelected);
        EXPECT_EQ(std::ranges::count(all, track), 1) << "identifiers are unique";
    }
}

TEST(EngineTrackListTests, BadInputParsesToNoTracks)
{
    const auto instance = test::headlessInstance();
    ASSERT_NE(instance, nullptr);
    const std::string missing = zivo::test::mediaPath("no-such-file.mkv").string();
    const std::string folder = zivo::test::mediaPath("").string();
    for (const std::string& path : {zivo::test::mediaPath("empty.wav").string(), missing, folder}) {
        SCOPED_TRACE(path);
        libvlc_media_t* media = libvlc_media_new_path(instance->pointer(), path.c_str());
        ASSERT_NE(media, nullptr);
        ASSERT_EQ(libvlc_media_parse_with_options(media, libvlc_media_parse_local, 5000), 0);
        // Any status other than the initial 0 will do, because bad input may end as failed or as
        // done with nothing found; the lists must be empty either way.
        EXPECT_TRUE(zivo::test::waitUntil([&] { return libvlc_media_get_parsed_status(media) != 0; }));
        for (const auto type : {libvlc_track_audio, libvlc_track_video, libvlc_track_text, libvlc_track_unknown})
            EXPECT_TRUE(Track::takeAll(shim_media_get_tracklist(media, type)).empty());
        shim_media_release(media);
    }
}

TEST_F(EngineTrackTests, AnUnparsedMediaAndAnIdlePlayerListNothing)
{
    for (const auto type : {libvlc_track_audio, libvlc_track_video, libvlc_track_text, libvlc_track_unknown})
        EXPECT_TRUE(mediaTracks(type).empty());
    player = libvlc_media_player_new_from_media(media);
    for (const auto type : {libvlc_track_audio, libvlc_track_video, libvlc_track_text, libvlc_track_unknown})
        EXPECT_TRUE(playerTracks(type).empty());
}

TEST_F(EngineTrackTests, APlayerNamesItsTracksAndMarksTheSelectedOnes)
{
    openPaused();
    const auto audio = playerTracks(libvlc_track_audio);
    const auto video = playerTracks(libvlc_track_video);
    EXPECT_EQ(audio[0].language, QString("eng"));
    EXPECT_EQ(audio[1].language, QString("fra"));
    // A track the engine gives no name is called "Track " and its identifier, so any other name
    // proves that the engine supplied one.
    for (const auto& track : audio)
        EXPECT_NE(track.name, "Track " + track.id) << "the player's menu names the track";
    EXPECT_EQ(selected(audio), audio[0]);
    EXPECT_EQ(selected(video), video[0]);
    EXPECT_EQ(video[0].width, 320);

    // The same streams carry the same identifiers in the media's list.
    const auto listed = mediaTracks(libvlc_track_audio);
    // Vectors compare in order and tracks by identifier, so this checks the same streams in the
    // same order, not their names or selection.
    EXPECT_EQ(listed, audio);
}

TEST_F(EngineTrackTests, TracksAreSelectedAndUnselectedByIdentifier)
{
    openPaused();
    const auto audio = playerTracks(libvlc_track_audio);

    // The temporary UTF-8 bytes live to the end of this statement, long enough for the lookup. The
    // record found belongs to the caller, who releases it after the selection call.
    shim_media_track_t* french = shim_media_player_get_track_from_id(player, media, audio[1].id.toUtf8().constData());
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(Track(french).language, QString("fra"));
    shim_media_player_select_track(player, french);
    shim_media_track_release(french);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return selected(playerTracks(libvlc_track_audio)) == audio[1]; }));

    const auto subtitle = playerTracks(libvlc_track_text).front();
    shim_media_track_t* english = shim_media_player_get_track_from_id(player, media, subtitle.id.toUtf8().constData());
    ASSERT_NE(english, nullptr);
    shim_media_player_select_track(player, english);
    shim_media_track_release(english);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return selected(playerTracks(libvlc_track_text)) == subtitle; }));

    shim_media_player_unselect_track_type(player, libvlc_track_text);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !selected(playerTracks(libvlc_track_text)); }));
    shim_media_player_unselect_track_type(player, libvlc_track_audio);
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !selected(playerTracks(libvlc_track_audio)); }));
    EXPECT_EQ(playerTracks(libvlc_track_audio).size(), 2u) << "an unselected track stays listed";
}

TEST_F(EngineTrackTests, IdentifiersThePlayerDoesNotKnowFindNoTrack)
{
    openPaused();
    const QByteArray known = playerTracks(libvlc_track_audio).front().id.toUtf8();
    // The signed, zero-padded and spaced forms are ones a lenient number parser would read as the
    // known identifier, so the lookup has to match the text exactly. The last number does not fit
    // in 32 bits and must not wrap round to a real stream.
    for (const QByteArray& id : {QByteArray("999"), QByteArray("-1"), QByteArray(""), QByteArray("audio"),
                                 "+" + known, "0" + known, " " + known, known + " ", QByteArray("99999999999")}) {
        shim_media_track_t* track = shim_media_player_get_track_from_id(player, media, id.constData());
        EXPECT_EQ(track, nullptr) << id.constData();
        shim_media_track_release(track);
    }
    EXPECT_EQ(shim_media_player_get_track_from_id(player, media, nullptr), nullptr);
}

} // namespace
