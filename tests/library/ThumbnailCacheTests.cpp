#include "ZIVOPlayer/Imaging/ThumbnailCache.h"

#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFutureSynchronizer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <sys/stat.h>



using namespace Qt::StringLiterals;

namespace {

using zivo::MediaItem;
using zivo::MediaKind;
using zivo::ThumbnailCache;

// Decodes from the files, but holds the decode of each item it is told to hold until the test lets it go, as a slow
// file would. A decode keeps the gate: the cache does not wait for its decodes as it goes.
class DecodeGate : public std::enable_shared_from_this<DecodeGate> {
public:
    void hold(const MediaItem& item)
    {
        const std::lock_guard lock(m_mutex);
        m_held.insert(item.id);
    }

    void release(const MediaItem& item)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held.erase(item.id);
        }
        m_released.notify_all();
    }

    // Whether a decode of the item has begun.
    bool hasBegun(const MediaItem& item)
    {
        const std::lock_guard lock(m_mutex);
        return m_begun.contains(item.id);
    }

    // No decode is left waiting when a case ends early.
    void releaseAll()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held.clear();
        }
        m_released.notify_all();
    }

    ThumbnailCache::Decode decode()
    {
        return [gate = shared_from_this()](const MediaItem& item) {
            std::unique_lock lock(gate->m_mutex);
            gate->m_begun.insert(item.id);
            gate->m_released.wait(lock, [&] { return !gate->m_held.contains(item.id); });
            lock.unlock();
            return ThumbnailCache::decodeFile(item);
        };
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::set<QUuid> m_held;
    std::set<QUuid> m_begun;
};

class Thumbnails : public zivo::test::LibraryTest {
protected:
    ~Thumbnails() override { gate->releaseAll(); }

    static std::optional<QImage> wait(QFuture<std::optional<QImage>> future)
    {
        EXPECT_TRUE(zivo::test::waitUntil([&] { return future.isFinished(); }, std::chrono::seconds(30)));
        return future.isFinished() ? future.result() : std::nullopt;
    }

    std::optional<QImage> thumbnail(const MediaItem& item) { return wait(cache.thumbnail(item)); }

    MediaItem photo(const QString& name, QSize size) const
    {
        EXPECT_TRUE(zivo::test::writeFile(documentsPath(name),
                                          zivo::test::encoded(zivo::test::bands(size, {Qt::red}), "JPEG")));
        return localItem(name, MediaKind::image);
    }

    MediaItem copyOf(const char* mediaName, MediaKind kind) const
    {
        const QString name = QString::fromLatin1(mediaName);
        EXPECT_TRUE(QFile::copy(QString::fromStdString(zivo::test::mediaPath(mediaName).string()), documentsPath(name)));
        return localItem(name, kind);
    }

    qsizetype decodes() const { return cache.statistics().decodes; }

    const std::shared_ptr<DecodeGate> gate = std::make_shared<DecodeGate>();
    ThumbnailCache cache{ThumbnailCache::Limits{}, gate->decode()};
};

TEST_F(Thumbnails, PhotosAndVideoFramesAtThumbnailSize)
{
    const struct {
        MediaItem item;
        QSize expected;
    } cases[] = {
        {photo(u"landscape.jpg"_s, {640, 480}), {200, 150}},
        {photo(u"portrait.jpg"_s, {480, 640}), {150, 200}},
        {copyOf("clip.mp4", MediaKind::video), {240, 180}},
        {copyOf("clip-rotated.mp4", MediaKind::video), {180, 240}},
        {copyOf("clip.webm", MediaKind::video), {240, 180}},
    };
    for (const auto& [item, expected] : cases) {
        const auto image = thumbnail(item);
        ASSERT_TRUE(image.has_value()) << item.displayName.toStdString();
        EXPECT_EQ(image->size(), expected) << item.displayName.toStdString();
    }
}

TEST_F(Thumbnails, AMadeThumbnailIsServedWithoutReadingTheFileAgain)
{
    const MediaItem item = photo(u"photo.jpg"_s, {640, 480});
    const auto first = thumbnail(item);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(QFile::remove(documentsPath(u"photo.jpg"_s)));

    const auto again = cache.thumbnail(item);
    EXPECT_TRUE(again.isFinished()) << "ready at once";
    ASSERT_TRUE(again.result().has_value());
    EXPECT_EQ(*again.result(), *first);
    EXPECT_EQ(decodes(), 1);
}

TEST_F(Thumbnails, AudioFilesShowTheirCover)
{
    // A red 32 x 24 front cover in each format's own way of embedding it.
    for (const char* name : {"cover.mp3", "cover.flac", "cover.m4a", "cover.ogg", "cover.opus"}) {
        const auto image = thumbnail(copyOf(name, MediaKind::audio));
        ASSERT_TRUE(image.has_value()) << name;
        EXPECT_EQ(image->size(), QSize(32, 24)) << name;
        EXPECT_GT(image->pixelColor(16, 12).red(), 200) << name;
    }
}

TEST_F(Thumbnails, OnlyAnAudioItemWithoutCoverIsRemembered)
{
    // No cover, a cover that is no picture, a file that is gone: each is read once.
    QList<MediaItem> songs{copyOf("tone.mp3", MediaKind::audio), copyOf("bad-cover.ogg", MediaKind::audio),
                           localItem(u"gone.mp3"_s, MediaKind::audio)};
    for (const MediaItem& song : songs) {
        EXPECT_FALSE(thumbnail(song).has_value()) << song.displayName.toStdString();
        const auto again = cache.thumbnail(song);
        EXPECT_TRUE(again.isFinished());
        EXPECT_FALSE(again.result().has_value());
    }
    EXPECT_EQ(decodes(), 3);

    // A photo or video that fails is tried again at the next request, as a file may come back.
    for (const MediaItem& item : {localItem(u"later.jpg"_s, MediaKind::image), copyOf("garbage.mkv", MediaKind::video)}) {
        const qsizetype before = decodes();
        EXPECT_FALSE(thumbnail(item).has_value());
        EXPECT_FALSE(thumbnail(item).has_value());
        EXPECT_EQ(decodes(), before + 2) << item.displayName.toStdString();
    }
    const MediaItem later = localItem(u"later.jpg"_s, MediaKind::image);
    photo(u"later.jpg"_s, {64, 48});
    EXPECT_TRUE(thumbnail(later).has_value());
}

TEST_F(Thumbnails, BadInputGivesThePlaceholder)
{
    const QByteArray jpeg = zivo::test::encoded(zivo::test::bands({640, 480}, {Qt::green}), "JPEG");
    QByteArray scrambled = jpeg;
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size() - 2; i += 7)
        scrambled[i] = char(i * 31);
    const auto file = [&](const QString& name, const QByteArray& bytes, MediaKind kind) {
        EXPECT_TRUE(zivo::test::writeFile(documentsPath(name), bytes));
        return localItem(name, kind);
    };
    // Read as a file, a pipe nobody writes to would hold its decode for good.
    const auto pipe = [&](const QString& name, MediaKind kind) {
        EXPECT_EQ(::mkfifo(QFile::encodeName(documentsPath(name)).constData(), 0600), 0);
        return localItem(name, kind);
    };
    const struct {
        MediaItem item;
        bool mayHavePicture;
        const char* what;
    } cases[] = {
        // A damaged JPEG may still decode in part, as a photo viewer shows it; it must not crash.
        {file(u"corrupt.jpg"_s, scrambled, MediaKind::image), true, "a corrupt JPEG"},
        {file(u"huge.png"_s, zivo::test::pngClaiming(60000, 60000), MediaKind::image), false, "a PNG claiming 60000 x 60000"},
        {file(u"empty.jpg"_s, {}, MediaKind::image), false, "a zero-byte image"},
        {copyOf("garbage.mkv", MediaKind::video), false, "a video file of random bytes"},
        {pipe(u"fifo.jpg"_s, MediaKind::image), false, "a pipe under a photo's name"},
        {pipe(u"fifo.mp4"_s, MediaKind::video), false, "a pipe under a video's name"},
        {localItem(u"deleted.mp4"_s, MediaKind::video), false, "a video deleted after it was listed"},
        {bookmarkedItem(makeUserFile(u"deleted.jpg"_s, jpeg), MediaKind::image), false, "a photo deleted after it was listed"},
    };
    ASSERT_TRUE(QFile::remove(userPath(u"deleted.jpg"_s)));
    for (const auto& [item, mayHavePicture, what] : cases) {
        const auto image = thumbnail(item);
        if (!mayHavePicture) {
            EXPECT_FALSE(image.has_value()) << what;
        }
    }
}

TEST_F(Thumbnails, RequestsForAnItemBeingDecodedShareTheDecode)
{
    const MediaItem slow = photo(u"slow.jpg"_s, {640, 480});
    gate->hold(slow);
    QList<QFuture<std::optional<QImage>>> requests;
    for (int i = 0; i < 8; ++i)
        requests.append(cache.thumbnail(slow));
    // Each request returned while the decode waits: no caller waits on it.
    for (const auto& request : requests)
        EXPECT_FALSE(request.isFinished());
    EXPECT_EQ(decodes(), 1);

    gate->release(slow);
    for (const auto& request : requests) {
        const auto image = wait(request);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(200, 150));
    }
    EXPECT_EQ(decodes(), 1);
}

TEST_F(Thumbnails, TheNewestRequestIsDecodedFirst)
{
    ThumbnailCache single({.entries = 100, .bytes = qsizetype(64) << 20, .threads = 1}, gate->decode());
    const MediaItem busy = photo(u"busy.jpg"_s, {640, 480});
    const MediaItem passed = photo(u"passed.jpg"_s, {640, 480});
    gate->hold(busy);
    gate->hold(passed);
    const auto first = single.thumbnail(busy);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return gate->hasBegun(busy); })) << "the one worker is busy";
    const auto scrolledPast = single.thumbnail(passed);
    const auto onScreen = single.thumbnail(photo(u"on-screen.jpg"_s, {640, 480}));

    // With the one worker free again, the row on screen comes before the row scrolled past, whose
    // decode still waits for its picture.
    gate->release(busy);
    EXPECT_TRUE(wait(onScreen).has_value());
    EXPECT_FALSE(scrolledPast.isFinished());
    gate->release(passed);
    EXPECT_TRUE(wait(scrolledPast).has_value());
    EXPECT_TRUE(wait(first).has_value());
}

// The application's cache goes as the program ends: a decode stuck on its file must not hold it up, and what was
// only queued never runs.
TEST_F(Thumbnails, ACacheThatGoesWaitsForNoDecodeAndDropsThoseNotStarted)
{
    auto single = std::make_unique<ThumbnailCache>(ThumbnailCache::Limits{.entries = 100, .bytes = qsizetype(64) << 20, .threads = 1},
                                                   gate->decode());
    const MediaItem stuck = photo(u"stuck.jpg"_s, {640, 480});
    const MediaItem waiting = photo(u"waiting.jpg"_s, {640, 480});
    gate->hold(stuck);
    const auto running = single->thumbnail(stuck);
    ASSERT_TRUE(zivo::test::waitUntil([&] { return gate->hasBegun(stuck); }));
    const auto queued = single->thumbnail(waiting);

    // Lets the stuck decode go if the cache waits for it, so that the case ends either way.
    std::atomic<bool> unstuck{false};
    std::jthread watchdog([&](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, stop, zivo::test::timeBound(std::chrono::seconds(5)), [&stop] { return stop.stop_requested(); })) {
            unstuck = true;
            gate->release(stuck);
        }
    });
    single.reset();
    watchdog.request_stop();
    watchdog.join();
    EXPECT_FALSE(unstuck) << "the cache waited for a decode stuck on its file";
    EXPECT_TRUE(zivo::test::waitUntil([&] { return queued.isFinished(); }));
    EXPECT_TRUE(queued.isCanceled());
    EXPECT_FALSE(gate->hasBegun(waiting));

    // The stuck decode ends on its own once its file answers.
    gate->release(stuck);
    EXPECT_TRUE(wait(running).has_value());
}

TEST_F(Thumbnails, TheCacheStaysWithinItsBounds)
{
    const qsizetype oneThumbnail = 200 * 150 * 4;
    const struct {
        ThumbnailCache::Limits limits;
        qsizetype entries;
    } cases[] = {
        {{.entries = 3, .bytes = 100 * oneThumbnail, .threads = 2}, 3},
        {{.entries = 100, .bytes = 2 * oneThumbnail + 1, .threads = 2}, 2},
    };
    for (const auto& [limits, entries] : cases) {
        ThumbnailCache bounded(limits);
        QList<MediaItem> items;
        for (int i = 0; i < 6; ++i)
            items.append(photo(u"photo-%1.jpg"_s.arg(i), {640, 480}));
        for (const MediaItem& item : items)
            EXPECT_TRUE(wait(bounded.thumbnail(item)).has_value());
        EXPECT_EQ(bounded.statistics().entries, entries);
        EXPECT_LE(bounded.statistics().bytes, limits.bytes);
        // The most recent stay; an evicted one is made again on request.
        const qsizetype before = bounded.statistics().decodes;
        EXPECT_TRUE(bounded.thumbnail(items.last()).isFinished());
        EXPECT_FALSE(bounded.thumbnail(items.first()).isFinished());
        EXPECT_EQ(bounded.statistics().decodes, before + 1);
    }
}

TEST_F(Thumbnails, BookmarkedFilesAreReadInsideTheirScope)
{
    // The fixture checks at its end that every scope opened was closed.
    const QByteArray jpeg = zivo::test::encoded(zivo::test::bands({640, 480}, {Qt::green}), "JPEG");
    EXPECT_TRUE(thumbnail(bookmarkedItem(makeUserFile(u"a.jpg"_s, jpeg), MediaKind::image)).has_value());
    const QString video = userPath(u"clip.mp4"_s);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(zivo::test::mediaPath("clip.mp4").string()), video));
    EXPECT_TRUE(thumbnail(bookmarkedItem(QUrl::fromLocalFile(video), MediaKind::video)).has_value());
    EXPECT_FALSE(thumbnail(bookmarkedItem(makeUserFile(u"b.mp3"_s, "no tags"), MediaKind::audio)).has_value());
}

} // namespace
