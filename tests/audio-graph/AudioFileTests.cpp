/*
 * Opens prepared media files and checks what the decoder reports and delivers: format, exact
 * length, samples, seeking and behaviour at the end. Most tests decode a whole file through one
 * helper, which reads block by block until the reader returns zero or a negative number. A table
 * of intact files gives the expected figures for the length and seek tests. Further tests cover
 * files that must not open, special files such as a FIFO, unusual sample rates, damaged files and
 * a file deleted while it is open.
 */
#include "platform/audio-graph/AudioFile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace zivo::audio {
namespace {

using zivo::test::mediaPath;

struct Decoded {
    std::vector<float> samples;
    bool failed = false;
};

// Decodes from the file's current position to its end. The block size is in frames, so the buffer
// holds block times channels floats.
Decoded readAll(AudioFile& file, std::int64_t block = 4096)
{
    const int channels = file.processingFormat().channels;
    Decoded out;
    std::vector<float> buffer(static_cast<std::size_t>(block * channels));
    for (;;) {
        const std::int64_t got = file.read(buffer.data(), block);
        // Zero means the end and a negative count means failure. Either one stops the loop, and
        // the samples gathered before it are kept.
        if (got <= 0) {
            out.failed = got < 0;
            return out;
        }
        EXPECT_LE(got, block);
        // The samples are interleaved, so 1000 stereo frames add 2000 floats. A short read leaves
        // old data behind it in the buffer, which is why only this much is copied.
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + got * channels);
    }
}

struct Format {
    const char* name;
    double sampleRate;
    int channels;
    std::int64_t frames;
    float peak;
    float seekTolerance;  // lossy decoders may restart a seek from slightly different internal state
};

// Two seconds of a 440 Hz tone at 1/8 of full scale, spread over two channels; one second at 1 kHz for the
// mono file. Opus always decodes at 48 kHz.
const float stereoPeak = 0.125f / std::numbers::sqrt2_v<float>;
// The frame counts are seconds times rate: 2 x 44100 = 88200, and 2 x 48000 = 96000 for Opus. The
// stereo peak is 0.125 / 1.414, about 0.088.
const Format formats[] = {
    {"tone.wav", 44100, 2, 88200, stereoPeak, 0},
    {"tone.aiff", 44100, 2, 88200, stereoPeak, 0},
    {"tone.caf", 44100, 2, 88200, stereoPeak, 0},
    {"tone.flac", 44100, 2, 88200, stereoPeak, 0},
    {"tone.ogg", 44100, 2, 88200, stereoPeak, 0},
    {"tone.opus", 48000, 2, 96000, stereoPeak, 1e-3f},
    {"tone.mp3", 44100, 2, 88200, stereoPeak, 1e-3f},
    {"tone-1k-mono-48k.wav", 48000, 1, 48000, 0.125f, 0},
    {"tone-1k-mono-48k.mp3", 48000, 1, 48000, 0.125f, 1e-3f},
    {"tone with spaces ñ.wav", 44100, 2, 88200, stereoPeak, 0},
};

float peak(const std::vector<float>& samples)
{
    float p = 0;
    for (float s : samples)
        p = std::max(p, std::abs(s));
    return p;
}

TEST(AudioFile, ReportsFormatAndExactLengthAndDecodesThatManyFrames)
{
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        auto file = AudioFile::open(mediaPath(f.name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->processingFormat(), (AudioFormat{f.sampleRate, f.channels}));
        EXPECT_EQ(file->lengthFrames(), f.frames);
        // Blocks of 1000 do not divide 88200, so those files end with a short read: 88 full blocks
        // and then 200 frames.
        const Decoded all = readAll(*file, 1000);
        EXPECT_FALSE(all.failed);
        EXPECT_EQ(static_cast<std::int64_t>(all.samples.size()), f.frames * f.channels);
        // Unscaled 16-bit samples would peak near 2900 here instead of 0.088.
        EXPECT_NEAR(peak(all.samples), f.peak, 0.01f) << "normalised floats, not integers";
        // The temporary buffer lives until the end of the full expression, which is long enough
        // for the read.
        EXPECT_EQ(file->read(std::vector<float>(16 * f.channels).data(), 16), 0) << "reads 0 at the end";
    }
}

TEST(AudioFile, SeekThenReadEqualsAStraightReadAtThatFrame)
{
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        auto file = AudioFile::open(mediaPath(f.name));
        ASSERT_NE(file, nullptr);
        // One read from start to end is the reference that the reads after each seek are compared
        // with.
        const std::vector<float> straight = readAll(*file).samples;
        ASSERT_EQ(static_cast<std::int64_t>(straight.size()), f.frames * f.channels);
        // The reads fit behind every start in the list. The latest start, f.frames - count, ends
        // exactly on the last frame. For 88200 frames the starts are 44107, 12345, 0, 85200,
        // 66150, 29400 and 1, so the jumps go both ways.
        const std::int64_t count = 3000;
        // Forward and backward, after reads and after other seeks.
        for (std::int64_t frame : {f.frames / 2 + 7, std::int64_t{12345}, std::int64_t{0}, f.frames - count,
                                   f.frames * 3 / 4, f.frames / 3, std::int64_t{1}}) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(file->seek(frame));
            std::vector<float> got(static_cast<std::size_t>(count * f.channels));
            ASSERT_EQ(file->read(got.data(), count), count);
            float worst = 0;
            // The frame number is turned into a sample index: frame 12345 of a stereo file starts
            // at sample 24690. Keeping the largest difference gives one figure to compare, and a
            // tolerance of 0 demands equal samples.
            for (std::size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, std::abs(got[i] - straight[static_cast<std::size_t>(frame * f.channels) + i]));
            EXPECT_LE(worst, f.seekTolerance);
        }
        // In a file of 88200 frames, place 88200 is just past the last one. It is accepted and
        // reads nothing, while 88201 and -1 are refused.
        EXPECT_TRUE(file->seek(f.frames)) << "the end is a valid place";
        EXPECT_EQ(file->read(std::vector<float>(16 * f.channels).data(), 16), 0);
        EXPECT_FALSE(file->seek(f.frames + 1));
        EXPECT_FALSE(file->seek(-1));
    }
}

TEST(AudioFile, FilesNoReaderDecodesAreNotOpened)
{
    for (const char* name : {"empty.wav", "garbage.mp3", "garbage.mkv", "photo.jpg", "does-not-exist.wav", "",
                             "chained-formats.ogg"}) {
        SCOPED_TRACE(name);
        // Failure shows as a null pointer, the same for a missing file as for one whose content
        // cannot be decoded.
        EXPECT_EQ(AudioFile::open(mediaPath(name)), nullptr);
    }
}

TEST(AudioFile, OnlyRegularFilesAreReadSoAFifoOrADeviceNeverBlocks)
{
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("zivo-special-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Opened for reading the usual way, a FIFO without a writer blocks for ever.
    ASSERT_EQ(::mkfifo((folder / "fifo.wav").c_str(), 0600), 0);
    // A FIFO without a writer, a directory, and a device that delivers bytes without end.
    for (const auto& path : {folder / "fifo.wav", folder, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(AudioFile::open(path), nullptr);
    }
    std::filesystem::remove_all(folder);
}

TEST(AudioFile, HiResFilesOpenAtTheirOwnRate)
{
    const struct {
        const char* name;
        double sampleRate;
    } cases[] = {
        {"hires-192001.wav", 192001}, {"hires-352800.wav", 352800}, {"hires-384000.wav", 384000},
        {"hires-384000.flac", 384000}, {"largest-rate.wav", 2147483647},
    };
    // The largest rate, 2147483647, is the top of a signed 32-bit integer. A double holds it
    // exactly, so the comparison can ask for equality.
    for (const auto& [name, sampleRate] : cases) {
        SCOPED_TRACE(name);
        auto file = AudioFile::open(mediaPath(name));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->processingFormat(), (AudioFormat{sampleRate, 2}));
        EXPECT_GT(readAll(*file).samples.size(), 0u);
    }
}

TEST(AudioFile, AFileWithoutFramesOpensEmpty)
{
    auto file = AudioFile::open(mediaPath("no-frames.wav"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->lengthFrames(), 0);
    // With no frames, place 0 is both the start and the end, and seeking there still succeeds.
    EXPECT_TRUE(file->seek(0));
    const Decoded all = readAll(*file);
    EXPECT_TRUE(all.samples.empty());
    EXPECT_FALSE(all.failed);
}

// Damaged files open and then decode no more than they claim, ending with 0 (or -1), or do not open at
// all; none of them may hang, crash or read out of bounds.
TEST(AudioFile, DamagedFilesEndCleanly)
{
    const struct {
        const char* name;
        bool opens;
        std::int64_t minimumFrames;  // what is certainly decodable
    } cases[] = {
        {"truncated-tone.wav", true, 44000},
        // libsndfile gives up a few blocks before the cut.
        {"truncated-tone.flac", true, 20000},
        {"truncated-tone.mp3", true, 40000},
        // The whole pages before the cut.
        {"truncated-tone.ogg", true, 9000},
        {"long-header.wav", true, 88200},
        {"repeated-serial.ogg", true, 88200},
        // Decoding goes on after the damaged stretch in the middle.
        {"corrupt-frame.mp3", true, 70000},
        // Every reader is tried, and none keeps anything of it.
        {"header-cut.ogg", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = AudioFile::open(mediaPath(c.name));
        // Stops the test if opening went otherwise than the table says. A file that was rightly
        // refused has nothing more to check, so the loop moves on.
        ASSERT_EQ(file != nullptr, c.opens);
        if (!file)
            continue;
        const int channels = file->processingFormat().channels;
        const Decoded all = readAll(*file);
        const auto frames = static_cast<std::int64_t>(all.samples.size()) / channels;
        // The decoded count is bounded from both sides: below by what is intact in the file, above
        // by the length that the reader itself reports.
        EXPECT_GE(frames, c.minimumFrames);
        EXPECT_LE(frames, file->lengthFrames());
        std::vector<float> buffer(static_cast<std::size_t>(64 * channels));
        // Zero and a negative count both pass. A positive one would mean that reading had started
        // again after its end.
        EXPECT_LE(file->read(buffer.data(), 64), 0) << "stays at its end";
    }
}

TEST(AudioFile, AHeaderClaimingMoreThanTheFileHoldsReportsWhatIsThere)
{
    auto file = AudioFile::open(mediaPath("long-header.wav"));
    ASSERT_NE(file, nullptr);
    // 88200 frames are the two seconds that are present, so the length cannot be taken from the
    // header's claim.
    EXPECT_EQ(file->lengthFrames(), 88200);
}

TEST(AudioFile, AFileDeletedWhileOpenKeepsReading)
{
    for (const char* name : {"tone.flac", "tone.mp3", "tone.ogg"}) {
        SCOPED_TRACE(name);
        const auto copy = std::filesystem::temp_directory_path() /
                          ("zivo-deleted-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::copy_file(mediaPath(name), copy, std::filesystem::copy_options::overwrite_existing);
        auto file = AudioFile::open(copy);
        ASSERT_NE(file, nullptr);
        // On POSIX systems an open file's data outlives its name. Reading and seeking below
        // therefore work only if the reader keeps the file open and does not go back to the path.
        std::filesystem::remove(copy);
        const Decoded all = readAll(*file);
        EXPECT_FALSE(all.failed);
        EXPECT_EQ(static_cast<std::int64_t>(all.samples.size()), file->lengthFrames() * 2);
        ASSERT_TRUE(file->seek(1000));
        std::vector<float> again(2000);
        ASSERT_EQ(file->read(again.data(), 1000), 1000);
        // Frame 1000 of a stereo file starts at sample 2000, and 1000 frames fill the 2000 floats.
        // The repeated stretch must match the first pass exactly.
        EXPECT_TRUE(std::equal(again.begin(), again.end(), all.samples.begin() + 2000));
    }
}

} // namespace
} // namespace zivo::audio
