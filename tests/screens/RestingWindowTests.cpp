// A window at rest draws nothing: once its first frame is drawn, a frame comes only when what it shows changes.
#include "ZIVOPlayer/Store/LibraryCoding.h"

#include "tests/screens/LibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace zivo::test {
namespace {

class RestingWindow : public LibraryFixture {};

TEST_F(RestingWindow, TheLibraryDrawsNothingAfterItsFirstFrame)
{
    // Songs whose files are gone: no cover is read for them, so no thumbnail comes in later.
    QList<MediaItem> items;
    for (int index = 0; index < 300; ++index)
        items.append({QUuid::createUuid(), u"song %1.mp3"_s.arg(index), MediaKind::audio, std::nullopt, std::nullopt, 700000000.0 + index});
    ASSERT_TRUE(QDir().mkpath(m_folders.dataFolder()));
    QFile stored(QDir(m_folders.dataFolder()).filePath(u"library.json"_s));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    ASSERT_GT(stored.write(encodeItems(items).value()), 0);
    stored.close();
    makeApp();
    ASSERT_EQ(library().items().size(), items.size());

    app().windows().launch();
    auto* main = qobject_cast<QQuickWindow*>(app().windows().window(u"main"_s));
    ASSERT_NE(main, nullptr);
    int frames = 0;
    QObject::connect(main, &QQuickWindow::frameSwapped, main, [&frames] { ++frames; });
    ASSERT_TRUE(waitUntil([&] { return frames > 0; }));
    frames = 0;
    // At rest for longer than any animation of the window's own lasts. Qt may follow the first frame with one that
    // finds nothing to draw.
    QTest::qWait(1500);
    EXPECT_LE(frames, 1);
}

} // namespace
} // namespace zivo::test
