// An audio player on the test output, items of the generated media, and waits on its state.
#pragma once

#include "tests/support/FixtureItem.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "platform/audio-graph/AudioEngine.h"
#include "platform/bookmarks/Bookmark.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <ostream>

#include <sys/stat.h>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zivo::test {

class AudioPlayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        qputenv("ZIVO_CACHE_DIR", m_folder.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("ZIVO_DOCUMENTS_DIR", m_folder.filePath(QStringLiteral("documents")).toUtf8());
        // Tests that want a session bus start one of their own.
        if (!wantsSessionBus())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        makeEngine();
    }

    virtual bool wantsSessionBus() const { return false; }

    void makeEngine(double outputSpeed = 20)
    {
        m_engine.reset();
        auto output = std::make_unique<TestOutput>(outputSpeed);
        m_output = output.get();
        m_engine = std::make_unique<AudioPlayerEngine>(std::move(output));
    }

    AudioPlayerEngine& engine() { return *m_engine; }
    TestOutput& output() { return *m_output; }

    static MediaItem item(const std::string& fixture, MediaKind kind = MediaKind::audio)
    {
        return fixtureItem(fixture, kind);
    }

    // An item of a copy of a generated file in the test's own folder, which the test may change.
    MediaItem copiedItem(const std::string& fixture, const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QFile::copy(QString::fromStdString(mediaPath(fixture).string()), path);
        return {.id = QUuid::createUuid(), .displayName = name, .kind = MediaKind::audio,
                .bookmark = bookmarks::createBookmark(path), .localName = std::nullopt, .dateAdded = 0};
    }

    QString folderPath(const QString& name) const { return m_folder.filePath(name); }

    // An item of a FIFO made in the test's own folder.
    MediaItem fifoItem(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        MediaItem fifo = item("tone.wav");
        fifo.displayName = name;
        fifo.bookmark = bookmarks::createBookmark(path);
        EXPECT_TRUE(fifo.bookmark);
        return fifo;
    }

    // Plays `items` from the first and waits until it plays.
    void playAll(const QList<MediaItem>& items)
    {
        engine().play(items, items.front().id);
        ASSERT_TRUE(waitUntil([&] { return engine().isPlaying(); })) << "never started playing";
    }

    // Waits until the current track has been loaded and settled, playing or not.
    bool waitUntilLoaded()
    {
        return waitUntil([&] { return !engine().isLoading(); });
    }

    bool waitUntilCurrent(qsizetype index, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return waitUntil([&] { return engine().currentIndex() == index && !engine().isLoading(); }, timeout);
    }

    QTemporaryDir m_folder;
    TestOutput* m_output = nullptr;
    std::unique_ptr<AudioPlayerEngine> m_engine;
};

} // namespace zivo::test
