/*
 * Runs Media::parse against a real headless engine. A call blocks until the engine reports, the
 * time-out passes or the stop token fires, and then returns either the metadata or a VLCError that
 * tells which of these happened. The first tests pin down what readable, tagged and unreadable
 * files answer; the later ones set stops, time-outs and several callers of one media against the
 * engine's own end. A named pipe and a local server that holds back its answer serve as input that
 * is not ready. The tests share no media, because a successful parse changes what the next parse
 * of that media answers.
 */
#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/Metadata.h"
#include "tests/support/HeldServer.h"
#include "tests/support/TestSupport.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Base/VLCInstance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <stop_token>
#include <thread>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::headlessInstance;
using zivo::test::HeldServer;
using zivo::test::mediaPath;

namespace {

// The limit for parses that should end by themselves. A parse that runs into it answers
// parseTimeout, which then fails the test that expected a result.
const Duration generous(zivo::test::timeBound(10s));

QString fixture(const std::string& name)
{
    return QString::fromStdString(mediaPath(name).string());
}

// A failure is recorded but does not end the test, since a helper that returns a value cannot use
// ASSERT. The caller gets null instead and has to check it before use.
std::shared_ptr<Media> mediaAtPath(const QString& path)
{
    Media::Result media = Media::fromPath(path);
    EXPECT_TRUE(media.has_value()) << path.toStdString();
    return media.value_or(nullptr);
}

// A named pipe without a writer: opening it blocks, so its parse only ends when it is stopped.
QString makeFifo(const QTemporaryDir& folder)
{
    // The pipe lives inside the caller's temporary folder, so that folder has to outlive the
    // parses that read from it.
    const QString path = folder.filePath(QStringLiteral("never-ready.wav"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A stopped parse has no error kind of its own: it is a parseFailed with this text, which sets it
// apart from the "status: n" and "parse request rejected" failures.
VLCError cancelledError()
{
    return VLCError::parseFailed("cancelled");
}

} // namespace

TEST(MediaParsingTests, PlayableFilesAnswerTheirTagsAndDuration)
{
    // Where a file has no title of its own, the engine answers the file name, as nearly all rows
    // show; two-languages.mkv brings its own title. The name with a space and ñ also checks that
    // paths and titles survive the conversion to and from UTF-8.
    const struct {
        const char* file;
        const char* title;
        std::int64_t milliseconds;
    } cases[] = {
        {"tone.wav", "tone.wav", 2000},
        {"tone.mp3", "tone.mp3", 2064},
        {"tone.flac", "tone.flac", 2000},
        {"tone.ogg", "tone.ogg", 2000},
        {"tone with spaces ñ.wav", "tone with spaces ñ.wav", 2000},
        {"two-languages.mkv", "Two Languages", 3003},
        {"clip.avi", "clip.avi", 3000},
        {"clip.webm", "clip.webm", 3000},
        {"clip.mp4", "clip.mp4", 3000},
    };
    for (const auto& testCase : cases) {
        const std::shared_ptr<Media> media = mediaAtPath(fixture(testCase.file));
        ASSERT_TRUE(media);
        const auto metadata = media->parse(generous, *headlessInstance());
        // The message is built only when the assertion fails, so error() is not read from a result
        // that holds metadata.
        ASSERT_TRUE(metadata) << testCase.file << ": " << metadata.error().description();
        EXPECT_EQ(metadata->title, QString::fromUtf8(testCase.title));
        // Untagged: nothing but what the engine derives itself.
        EXPECT_EQ(metadata->artist, std::nullopt) << testCase.file;
        EXPECT_EQ(metadata->trackNumber, std::nullopt) << testCase.file;
        ASSERT_TRUE(metadata->duration) << testCase.file;
        // Containers round their lengths differently; the fixtures' lengths are whole seconds.
        const auto milliseconds = metadata->duration->millisecondsReportingOverflow().value;
        // The tolerance is 100 ms either way: tone.mp3, listed with 2064, passes from 1964 to
        // 2164.
        EXPECT_NEAR(milliseconds, testCase.milliseconds, 100) << testCase.file;
        // A successful parse also leaves the duration on the media itself, equal to the one it
        // returned.
        EXPECT_EQ(media->duration(), metadata->duration);
    }
}

TEST(MediaParsingTests, TagsOfATaggedFileFillTheTypedFields)
{
    const std::shared_ptr<Media> media = mediaAtPath(fixture("tagged.mp3"));
    ASSERT_TRUE(media);
    const auto metadata = media->parse(generous, *headlessInstance());
    ASSERT_TRUE(metadata) << metadata.error().description();
    EXPECT_EQ(metadata->title, QStringLiteral("Tagged Tone"));
    EXPECT_EQ(metadata->artist, QStringLiteral("Zivo Test"));
    EXPECT_EQ(metadata->album, QStringLiteral("Fixtures"));
    EXPECT_EQ(metadata->albumArtist, QStringLiteral("Various"));
    EXPECT_EQ(metadata->genre, QStringLiteral("Test"));
    EXPECT_EQ(metadata->date, QStringLiteral("2024"));
    EXPECT_EQ(metadata->trackNumber, 3);
    EXPECT_EQ(metadata->discNumber, 2);
    // The lookup by key and the typed field have to agree, as both describe the same tag.
    EXPECT_EQ(metadata->value(MetadataKey::title), metadata->title);
    EXPECT_EQ(metadata->artworkURL, std::nullopt);
}

TEST(MediaParsingTests, InputTheEngineCannotReadFailsWithItsStatus)
{
    // Declared before the cases so that the folder still exists while they are parsed; it is
    // deleted when the test ends.
    QTemporaryDir folder;
    const QString emptyFolder = folder.filePath(QStringLiteral("empty folder"));
    ASSERT_TRUE(QDir().mkpath(emptyFolder));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {fixture("garbage.mkv"), "status: 3"},
        {fixture("empty.wav"), "status: 3"},
        {folder.filePath(QStringLiteral("missing ñ.mp3")), "status: 3"},
        {emptyFolder, "status: 3"},
        {QString::fromStdString(mediaPath("").string()), "status: 3"},
    };
    for (const auto& testCase : cases) {
        const std::shared_ptr<Media> media = mediaAtPath(testCase.path);
        // Making the media succeeds even for a path where nothing exists. Only the parse finds
        // out, so the failure is expected there and not here.
        ASSERT_TRUE(media);
        const auto metadata = media->parse(generous, *headlessInstance());
        ASSERT_FALSE(metadata) << testCase.path.toStdString();
        EXPECT_EQ(metadata.error(), VLCError::parseFailed(testCase.reason)) << testCase.path.toStdString();
    }
}

TEST(MediaParsingTests, OptionsReachTheEngine)
{
    // Random bytes read as raw audio once the media asks for that demultiplexer.
    const std::shared_ptr<Media> media = mediaAtPath(fixture("garbage.mkv"));
    ASSERT_TRUE(media);
    // The option has to be in place before the parse, as it decides how the input is opened.
    // Without it the same file fails, as InputTheEngineCannotReadFailsWithItsStatus shows.
    media->addOption(QStringLiteral(":demux=rawaud"));
    const auto metadata = media->parse(generous, *headlessInstance());
    ASSERT_TRUE(metadata) << metadata.error().description();
    ASSERT_EQ(media->tracks().size(), 1u);
    EXPECT_EQ(media->tracks().front().type, TrackType::audio);
}

TEST(MediaParsingTests, ASchemeTheEngineLacksIsSkippedEveryTime)
{
    const auto media = Media::fromURL(QUrl(QStringLiteral("nosuchscheme://host/stream")));
    ASSERT_TRUE(media);
    // A skipped media that is asked again must not wait for a report the engine never sends.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A zero time-out means no limit, so a second call that did wait for a report would hang
        // here.
        const auto metadata = (*media)->parse(Duration(0s), *headlessInstance());
        ASSERT_FALSE(metadata);
        EXPECT_EQ(metadata.error(), VLCError::parseFailed("status: 2"));
    }
}

TEST(MediaParsingTests, ATimeOutMustBeWholeNonNegativeThirtyTwoBitMilliseconds)
{
    // Both values lie one step outside the accepted range: -1 ms is just below zero, and
    // 2147483648 ms is one more than the largest signed 32-bit number. The parse at the end of the
    // test uses 2147483647 ms, the largest value that is accepted.
    const struct {
        Duration timeout;
        const char* rule;
    } refused[] = {
        {Duration(-1ms), "timeout must be non-negative"},
        {Duration(2147483648ms), "timeout must fit in 2147483647 milliseconds"},
    };
    const std::shared_ptr<Media> media = mediaAtPath(fixture("tone.wav"));
    ASSERT_TRUE(media);
    for (const auto& testCase : refused) {
        const auto metadata = media->parse(testCase.timeout, *headlessInstance());
        ASSERT_FALSE(metadata);
        // asInvalidInput() gives something to dereference only for that kind of error, so the kind
        // is asserted before the text is read.
        ASSERT_TRUE(metadata.error().asInvalidInput());
        EXPECT_TRUE(metadata.error().asInvalidInput()->starts_with("timeout")) << metadata.error().description();
    }
    // Nothing reached the engine: the media's first parse is still to come.
    const auto metadata = media->parse(Duration(2147483647ms), *headlessInstance());
    EXPECT_TRUE(metadata) << metadata.error().description();
}

TEST(MediaParsingTests, AStreamThatNeverAnswersTimesOut)
{
    // The server accepts the connection but sends nothing until told to, which this test never
    // does. It is declared before the media and so outlives it.
    HeldServer server;
    const auto media = Media::fromURL(QUrl(QStringLiteral("http://127.0.0.1:%1/silent.wav").arg(server.port())));
    ASSERT_TRUE(media);
    const auto metadata = (*media)->parse(Duration(300ms), *headlessInstance());
    ASSERT_FALSE(metadata);
    EXPECT_EQ(metadata.error(), VLCError::parseTimeout());

    // The next parse of the media goes to a fresh engine media and times out the same way.
    const auto again = (*media)->parse(Duration(300ms), *headlessInstance());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), VLCError::parseTimeout());
}

TEST(MediaParsingTests, AParseAfterASuccessIsRejectedByTheEngine)
{
    const std::shared_ptr<Media> media = mediaAtPath(fixture("tone.mp3"));
    ASSERT_TRUE(media);
    ASSERT_TRUE(media->parse(generous, *headlessInstance()));
    // Success is final for a media: the metadata has to be kept from the first call, because a
    // repeated call answers an error and not the same metadata again. Parses that failed, timed
    // out or were stopped can be repeated, as the neighbouring tests show.
    const auto again = media->parse(generous, *headlessInstance());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), VLCError::parseFailed("parse request rejected"));
}

TEST(MediaParsingTests, AFailedParseCanBeRepeatedOnceTheFileIsThere)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("arrives later.wav"));
    const std::shared_ptr<Media> media = mediaAtPath(path);
    ASSERT_TRUE(media);
    ASSERT_FALSE(media->parse(generous, *headlessInstance()));

    ASSERT_TRUE(QFile::copy(fixture("tone.wav"), path));
    const auto metadata = media->parse(generous, *headlessInstance());
    ASSERT_TRUE(metadata) << metadata.error().description();
    EXPECT_EQ(metadata->duration, Duration(2s));
    // The title follows the name in the media's own path, not tone.wav, from which the contents
    // were copied.
    EXPECT_EQ(metadata->title, QStringLiteral("arrives later.wav"));
}

TEST(MediaParsingTests, AStopBeforeTheCallAnswersCancelledAndLeavesTheMediaUntouched)
{
    const std::shared_ptr<Media> media = mediaAtPath(fixture("tone.ogg"));
    ASSERT_TRUE(media);
    std::stop_source stop;
    stop.request_stop();
    const auto cancelled = media->parse(generous, *headlessInstance(), stop.get_token());
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), cancelledError());

    // This also proves that the stopped call never parsed the file: after a success, the engine
    // would reject this one.
    const auto metadata = media->parse(generous, *headlessInstance());
    EXPECT_TRUE(metadata) << metadata.error().description();
}

TEST(MediaParsingTests, AStopEndsAParseThatWouldNeverEndAndTheMediaParsesAgainLater)
{
    QTemporaryDir folder;
    const QString path = makeFifo(folder);
    const std::shared_ptr<Media> media = mediaAtPath(path);
    ASSERT_TRUE(media);
    // The rounds move the stop from about the start of the parse to well inside it: 0, 1000 and
    // 2000 yields. Whichever comes first, the answer has to be the same. The thread is declared
    // after the stop source, so it is joined before the source goes away.
    for (int round = 0; round < 3; ++round) {
        std::stop_source stop;
        std::jthread stopper([&stop, round] {
            for (int spin = 0; spin < round * 1000; ++spin)
                std::this_thread::yield();
            stop.request_stop();
        });
        // With no time limit and a pipe that nobody writes to, the stop is the only thing that can
        // end this call.
        const auto metadata = media->parse(Duration(0s), *headlessInstance(), stop.get_token());
        ASSERT_FALSE(metadata);
        EXPECT_EQ(metadata.error(), cancelledError());
    }

    // The pipe has to go first, because QFile::copy does not overwrite an existing file.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(fixture("tone.wav"), path));
    const auto metadata = media->parse(generous, *headlessInstance());
    EXPECT_TRUE(metadata) << metadata.error().description();
}

TEST(MediaParsingTests, AStopNeverEndsAnotherCallersParseOfTheSameMedia)
{
    // A local server holds the first parse in flight until it answers.
    HeldServer server;
    const auto media = Media::fromURL(QUrl(QStringLiteral("http://127.0.0.1:%1/tone.wav").arg(server.port())));
    ASSERT_TRUE(media);

    // A way out for the test itself: the first parse has no time limit, so without this stop a
    // failure would leave the join below waiting forever.
    std::stop_source giveUp;
    std::optional<std::expected<Metadata, VLCError>> firstResult;
    std::atomic<bool> firstReturned = false;
    std::jthread firstCaller([&] {
        firstResult = (*media)->parse(Duration(0s), *headlessInstance(), giveUp.get_token());
        firstReturned = true;
    });
    // Only once the client has connected is the first parse known to be in flight; a second call
    // made earlier would not overlap it.
    ASSERT_TRUE(server.waitForClient(zivo::test::timeBound(10s)));

    std::stop_source stopped;
    stopped.request_stop();
    // The token is already stopped, so this call returns at once, although the first parse of the
    // same media is still waiting for the server.
    const auto secondResult = (*media)->parse(Duration(0s), *headlessInstance(), stopped.get_token());
    ASSERT_FALSE(secondResult);
    EXPECT_EQ(secondResult.error(), cancelledError());

    QFile wave(fixture("tone.wav"));
    ASSERT_TRUE(wave.open(QIODevice::ReadOnly));
    server.answer(wave.readAll());

    // Were the first parse ended by the second caller's stop, it would never report.
    if (!zivo::test::waitUntil([&] { return firstReturned.load(); }, zivo::test::timeBound(5s)))
        giveUp.request_stop();
    // The join comes before firstResult is read, since the other thread writes it and it has no
    // lock of its own.
    firstCaller.join();
    ASSERT_TRUE(firstResult);
    EXPECT_TRUE(*firstResult) << firstResult->error().description();
}

TEST(MediaParsingTests, EveryCallAnswersOnceWhateverTheOrderOfEndStopAndTimeOut)
{
    constexpr int iterations = 80;
    const char* files[] = {"tone.wav", "tone.mp3", "two-languages.mkv", "garbage.mkv"};
    // The iteration number picks the file, the moment of the stop and the time-out with different
    // divisors, so the combinations vary. Iteration 9, for example, parses tone.mp3 (9 % 4 = 1)
    // with a stop after 400 yields (9 % 8 = 1) and a time-out of 1 ms (9 % 3 = 0).
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const std::shared_ptr<Media> media = mediaAtPath(fixture(files[iteration % 4]));
        ASSERT_TRUE(media);
        std::stop_source stop;
        // The spin that sets when the stop comes ends once the call has returned, as the thread is
        // joined: on a busy machine every yield may cost a whole time slice.
        std::jthread stopper([&stop, iteration](std::stop_token joined) {
            // Two stops are at work here: `joined` belongs to the thread and cuts the spin short,
            // while `stop` is the one that the parse listens to.
            for (int spin = 0; spin < (iteration % 8) * 400 && !joined.stop_requested(); ++spin)
                std::this_thread::yield();
            stop.request_stop();
        });
        // Time-outs of 1 ms race the engine's own end as well.
        const Duration timeout = iteration % 3 == 0 ? Duration(1ms) : generous;
        const auto metadata = media->parse(timeout, *headlessInstance(), stop.get_token());
        if (metadata)
            continue;
        const VLCError& error = metadata.error();
        // Which of the outcomes wins is left open, and success counts as well; "status: 3" is the
        // engine's own answer for garbage.mkv. The test rules out any other error and a call that
        // never returns.
        const bool expected = error == cancelledError() || error == VLCError::parseTimeout()
            || error == VLCError::parseFailed("status: 3");
        EXPECT_TRUE(expected) << error.description();
    }
}

TEST(MediaParsingTests, CallersOnManyThreadsEachGetOneAnswer)
{
    const std::shared_ptr<Media> media = mediaAtPath(fixture("two-languages.mkv"));
    ASSERT_TRUE(media);
    constexpr int callers = 6;
    // Sized before the threads start, so the vector never reallocates, and each caller writes only
    // its own element. That makes a lock unnecessary.
    std::vector<std::optional<std::expected<Metadata, VLCError>>> results(callers);
    {
        // The inner scope joins all the callers as this vector is destroyed, so every result is
        // written before the loop below reads it.
        std::vector<std::jthread> threads;
        for (int index = 0; index < callers; ++index)
            threads.emplace_back([&, index] { results[index] = media->parse(generous, *headlessInstance()); });
    }
    int successes = 0;
    for (const auto& result : results) {
        ASSERT_TRUE(result);
        if (*result) {
            ++successes;
            EXPECT_EQ((*result)->title, QStringLiteral("Two Languages"));
        } else {
            EXPECT_EQ(result->error(), VLCError::parseFailed("parse request rejected"));
        }
    }
    // How many succeed depends on timing, because a call that arrives after a success is rejected.
    // Only the lower bound is certain: there has to be a success before anything can be rejected
    // for it.
    EXPECT_GE(successes, 1);
}
