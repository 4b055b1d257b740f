#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Video/PlayerLayerView.h"
#include "ZIVOPlayer/Screens/VideoChromeModel.h"
#include "ZIVOPlayer/Video/VideoSession.h"

#include "Kordo/Player/Player.h"
#include "Kordo/Video/VideoSurface.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/FixtureItem.h"
#include "tests/support/TestSupport.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace zivo {
namespace {

using test::fixtureItem;
using test::waitUntil;

class VideoWindow : public test::ScreenTest {
protected:
    QQuickWindow* videoWindow() { return qobject_cast<QQuickWindow*>(app.windows().window(u"video"_s)); }

    // The screens a Repeater makes are the window's items, not its objects' children: looked for item by item.
    template <typename T = QQuickItem>
    T* item(const char* name)
    {
        return videoWindow() ? below<T>(videoWindow()->contentItem(), QString::fromLatin1(name)) : nullptr;
    }

    template <typename T>
    static T* below(QQuickItem* parent, const QString& name)
    {
        if (auto* found = parent->findChild<T*>(name, Qt::FindDirectChildrenOnly))
            return found;
        for (QQuickItem* child : parent->childItems())
            if (auto* found = below<T>(child, name))
                return found;
        return nullptr;
    }

    VideoSession* session() { return item<VideoSession>("session"); }
    // The model the shown path's surface and controls act on.
    QObject* surfaceModel()
    {
        auto* surface = item("content")->property("item").value<QQuickItem*>();
        return surface ? surface->property("model").value<QObject*>() : nullptr;
    }

    // Playback hides the controls after a few seconds without the user, and on a busy machine a video's
    // tracks may be known only later: the controls are brought back and kept up, as a user's click does.
    bool keepControlsShown()
    {
        auto* chrome = item<VideoChromeModel>("chromeState");
        if (!chrome)
            return false;
        chrome->setHideDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
        if (!chrome->controlsVisible())
            chrome->toggleControls();
        return true;
    }

    void click(QQuickItem* target)
    {
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(videoWindow(), Qt::LeftButton, {}, centre);
    }

    const test::UserFolders folders;
    ZIVOPlayerApp app;
};

TEST_F(VideoWindow, APlatformVideoPlaysUnderTheControlsWithItsTrackMenus)
{
    app.navigator().open(fixtureItem("two-languages.mp4", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return item<PlayerLayerView>("picture") && !item<PlayerLayerView>("picture")->frameSize().isEmpty(); }));
    EXPECT_EQ(item<PlayerLayerView>("picture")->frameSize(), QSize(320, 240));
    EXPECT_EQ(videoWindow()->minimumSize(), QSize(640, 420));
    ASSERT_TRUE(keepControlsShown());
    ASSERT_TRUE(waitUntil([&] { return session()->model()->isPlaying() && item("audioMenu")->isVisible(); }));
    EXPECT_TRUE(item("subtitleMenu")->isVisible());
    EXPECT_TRUE(item("outputMenu")->isVisible());
    EXPECT_EQ(item("title")->property("text").toString(), u"two-languages"_s);
    // The test pattern fills the middle of the window with colour; the panel sits below it.
    const QImage image = videoWindow()->grabWindow();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 3);
    EXPECT_GT(middle.red() + middle.green() + middle.blue(), 120) << "the picture shows";
    EXPECT_EQ(surfaceModel(), session()->model()) << "the controls drive the session's own model";
}

TEST_F(VideoWindow, AnEngineVideoPlaysUnderTheControls)
{
    app.navigator().open(fixtureItem("two-languages.mkv", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return item<kordo::VideoSurface>("picture") && !item<kordo::VideoSurface>("picture")->frameSize().isEmpty(); }));
    EXPECT_EQ(item<kordo::VideoSurface>("picture")->frameSize(), QSize(320, 240));
    ASSERT_TRUE(keepControlsShown());
    ASSERT_TRUE(waitUntil([&] { return item("audioMenu") && item("audioMenu")->isVisible() && item("subtitleMenu")->isVisible(); }));
    EXPECT_FALSE(item("outputMenu")) << "the output chooser is the platform path's";
    EXPECT_TRUE(item("pipButton")->isVisible());
    EXPECT_EQ(item("title")->property("text").toString(), u"two-languages"_s);
    EXPECT_EQ(session()->player().currentItem(), nullptr);
    EXPECT_EQ(surfaceModel(), session()->engineModel()) << "the controls drive the session's own model";
}

TEST_F(VideoWindow, AMissingFileSaysSoAndTheCloseButtonClosesTheWindow)
{
    MediaItem gone{.id = QUuid::createUuid(), .displayName = u"Road.Trip.mp4"_s, .kind = MediaKind::video,
                   .bookmark = std::nullopt, .localName = std::nullopt, .dateAdded = 0};
    app.navigator().open(gone);
    ASSERT_TRUE(waitUntil([&] { return item("message") != nullptr; }));
    EXPECT_EQ(item("message")->property("text").toString(),
              u"“Road.Trip” can't be found any more. It may have been moved or deleted."_s);
    click(item("closeButton"));
    EXPECT_TRUE(waitUntil([&] { return videoWindow() == nullptr; }));
    EXPECT_FALSE(app.videoWindow().item().has_value());
}

// Pictures of a shape no video output can take: the engine would ask for an output with every
// picture, the clock running over black.
TEST_F(VideoWindow, AVideoThatCannotBeShownSaysSoOnceAndStops)
{
    for (const char* name : {"sar-100x1.mkv", "wide-50000x2.mkv"}) {
        SCOPED_TRACE(name);
        app.navigator().open(fixtureItem(name, MediaKind::video));
        ASSERT_TRUE(waitUntil([&] { return session() && session()->vlcPlayer() && item("failure") && item("failure")->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return session()->vlcPlayer()->state() == kordo::PlayerState::stopped; }));
        EXPECT_FALSE(item("chrome")->property("isPlaying").toBool());
        ASSERT_TRUE(keepControlsShown());
        EXPECT_FALSE(item("pipButton")->isVisible()) << "nothing to show in Picture in Picture";
        // The player stops at the first refusal; on a busy machine a picture or two already decoded may ask once
        // more before the stop reaches the decoder, where a player left running asks with every picture.
        const auto refusals = warnings().filter(u"; refused"_s).size();
        EXPECT_GE(refusals, 1);
        EXPECT_LE(refusals, 3) << warnings().join(u'\n').toStdString();
        warnings().clear();
        videoWindow()->close();
        ASSERT_TRUE(waitUntil([&] { return videoWindow() == nullptr; }));
    }
}

TEST_F(VideoWindow, ClosingTheWindowStopsTheSession)
{
    app.navigator().open(fixtureItem("two-languages.mp4", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return session() && session()->model()->isPlaying(); }));
    const QPointer<VideoSession> playing = session();
    videoWindow()->close();
    EXPECT_FALSE(app.videoWindow().item().has_value());
    EXPECT_TRUE(waitUntil([&] { return playing.isNull(); })) << "the screen and its session are gone";
}

TEST_F(VideoWindow, TheAudioPlayerStartingClosesTheVideo)
{
    app.navigator().open(fixtureItem("two-languages.mkv", MediaKind::video));
    ASSERT_TRUE(waitUntil([&] { return session() && session()->vlcPlayer() && session()->vlcPlayer()->isPlaying(); }));
    const QPointer<kordo::Player> engine = session()->vlcPlayer();
    emit app.audioEngine().startedPlaying();
    EXPECT_FALSE(app.videoWindow().item().has_value());
    EXPECT_TRUE(waitUntil([&] { return videoWindow() == nullptr && engine.isNull(); }));
}

TEST_F(VideoWindow, TheSameItemKeepsItsScreenAnotherGetsANewOne)
{
    const MediaItem first = fixtureItem("two-languages.mp4", MediaKind::video);
    app.navigator().open(first);
    ASSERT_TRUE(waitUntil([&] { return session() && session()->model()->isPlaying(); }));
    const QPointer<VideoSession> firstSession = session();
    // Chosen again while the window is open.
    app.videoWindow().setItem(first);
    EXPECT_EQ(session(), firstSession.data());
    app.videoWindow().setItem(fixtureItem("clip.mp4", MediaKind::video));
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return firstSession.isNull() && session();
    }));
    EXPECT_TRUE(waitUntil([&] { return session()->model()->isPlaying(); }));
}

// A second launch hands its files over as the system's open does. A video that played to its end
// keeps its screen and plays again from its start, with the controls that had hidden while it played.
TEST_F(VideoWindow, AnEndedVideoHandedOverAgainPlaysFromItsStartUnderTheControls)
{
    for (const char* name : {"clip.mp4", "clip.avi"}) {
        SCOPED_TRACE(name);
        const QUrl file = QUrl::fromLocalFile(test::mediaFile(name));
        app.navigator().openURLs({file});
        // The surface of the path taken, once it plays.
        const auto chrome = [&] { return item("chrome"); };
        const auto shows = [&](const char* property) { return chrome() && chrome()->property(property).toBool(); };
        const auto seconds = [&] { return chrome() ? chrome()->property("currentSeconds").toDouble() : -1; };
        // The engine reports the end once its input has stopped.
        const auto ended = [&] {
            if (const kordo::Player* engine = session()->vlcPlayer())
                return engine->didReachEnd();
            return !shows("isPlaying") && seconds() > 2;
        };
        ASSERT_TRUE(waitUntil([&] { return shows("isPlaying"); }));
        item<VideoChromeModel>("chromeState")->setHideDelay(50);
        ASSERT_TRUE(waitUntil(ended, test::timeBound(std::chrono::seconds(20))));
        ASSERT_FALSE(shows("controlsVisible")) << "they hid while it played";
        const QPointer<QQuickItem> endedChrome = chrome();

        item<VideoChromeModel>("chromeState")->setHideDelay(int(std::chrono::milliseconds(std::chrono::hours(1)).count()));
        app.navigator().openURLs({file});
        EXPECT_EQ(chrome(), endedChrome.data()) << "the same screen";
        EXPECT_TRUE(shows("controlsVisible"));
        EXPECT_TRUE(waitUntil([&] { return shows("isPlaying") && seconds() > 0 && seconds() < 2; })) << "from its start";
        videoWindow()->close();
        ASSERT_TRUE(waitUntil([&] { return videoWindow() == nullptr; }));
        // Bringing an open window forward is all the offscreen platform cannot do.
        warnings().removeAll(u"This plugin does not support raise()"_s);
    }
}

} // namespace
} // namespace zivo
