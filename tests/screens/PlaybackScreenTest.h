// Playback screens under test: a library in the test's own folders and the real audio player on the
// test output at real speed, playing generated files; pointer and key input through the window.
#pragma once

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"

#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

namespace zivo::test {

class PlaybackScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Tests that want a session bus start one of their own.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        m_library = std::make_unique<MediaLibrary>();
        m_engine = std::make_unique<AudioPlayerEngine>(std::make_unique<TestOutput>(1));
    }

    void TearDown() override
    {
        ScreenTest::TearDown();
        m_engine.reset();
        m_library.reset();
    }

    AudioPlayerEngine& engine() { return *m_engine; }
    MediaLibrary& library() { return *m_library; }

    // The screen's required models, with its size.
    QVariantMap models(QSizeF size = {900, 700})
    {
        return {{QStringLiteral("engine"), QVariant::fromValue(m_engine.get())},
                {QStringLiteral("library"), QVariant::fromValue(static_cast<QObject*>(m_library.get()))},
                {QStringLiteral("width"), size.width()},
                {QStringLiteral("height"), size.height()}};
    }

    // Library items of generated files, in order; a file named twice gives the same item twice.
    QList<MediaItem> imported(std::initializer_list<const char*> fixtures)
    {
        QList<MediaItem> items;
        for (const char* fixture : fixtures) {
            const QUrl location = QUrl::fromLocalFile(QString::fromStdString(mediaPath(fixture).string()));
            m_library->importFiles({location});
            for (const MediaItem& item : m_library->items()) {
                if (item.resolvedURL() == location)
                    items.append(item);
            }
        }
        return items;
    }

    // Plays `items` from `start` and waits until it plays.
    void play(const QList<MediaItem>& items, qsizetype start = 0)
    {
        m_engine->play(items, items[start].id);
        ASSERT_TRUE(waitUntil([&] { return m_engine->isPlaying() && !m_engine->isLoading(); }));
    }

    QPoint scenePoint(const QQuickItem* item, QPointF point) const { return item->mapToScene(point).toPoint(); }
    QPoint centreOf(const QQuickItem* item) const { return scenePoint(item, {item->width() / 2, item->height() / 2}); }

    void click(const QQuickItem* item, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&window(), button, {}, centreOf(item));
    }

    // Presses at `from`, moves there by `steps` even steps to `to`, and lets go.
    void drag(QPoint from, QPoint to, int steps = 8)
    {
        QTest::mousePress(&window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step)
            QTest::mouseMove(&window(), from + (to - from) * step / steps);
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, to);
    }

    void key(Qt::Key key) { QTest::keyClick(&window(), key); }

    void type(const QString& text)
    {
        for (const QChar character : text)
            QTest::keyClick(&window(), character.toLatin1());
    }

    UserFolders m_folders;
    std::unique_ptr<MediaLibrary> m_library;
    std::unique_ptr<AudioPlayerEngine> m_engine;
};

} // namespace zivo::test
