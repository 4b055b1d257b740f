/*
 * Shows the mini player bar alone, fed by a real engine, and checks its texts, its symbols and
 * what its clicks do. Each test queues its tracks before showing the bar, then compares the bar
 * with the engine, which the tests also drive directly to see the bar follow.
 */
#include "tests/screens/PlaybackScreenTest.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString bar = uR"(
    import QtQuick
    import ZIVOPlayer
    MiniPlayerBar {}
)"_s;

class MiniPlayer : public zivo::test::PlaybackScreenTest {
protected:
    QQuickItem* showBar()
    {
        // The bar is given neither a library nor a height. The window is 120 high, so the height
        // of 56 checked below is the bar's own.
        QVariantMap properties = models({420, 56});
        properties.remove(u"library"_s);
        properties.remove(u"height"_s);
        return show(bar, properties, {420, 120});
    }

    QString text(const char* name) const { return find(name)->property("text").toString(); }
    bool shown(const char* name) const { return find(name)->isVisible(); }
};

TEST_F(MiniPlayer, ShowsTheTagsAndItsButtonsActWithoutOpeningThePlayer)
{
    // Short tracks that play on, however slow the machine.
    engine().setRepeatMode(zivo::RepeatMode::one);
    play(imported({"tagged.mp3", "tone.wav"}));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().hasArtist(); }));
    QQuickItem* root = showBar();
    // The signal is declared in QML and has no C++ member pointer, hence the string form.
    QSignalSpy opened(root, SIGNAL(open()));
    EXPECT_EQ(root->height(), 40 + 2 * 8);
    EXPECT_EQ(text("title"), u"Tagged Tone"_s);
    EXPECT_TRUE(shown("artist"));
    EXPECT_EQ(text("artist"), u"Zivo Test"_s);

    click(find("playPause"));
    EXPECT_FALSE(engine().isPlaying());
    click(find("playPause"));
    EXPECT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    click(find("next"));
    EXPECT_TRUE(zivo::test::waitUntil([&] { return engine().currentIndex() == 1 && engine().isPlaying(); }));
    // Counted after all the button clicks, so a press that also fell through to the bar would show
    // here.
    EXPECT_EQ(opened.count(), 0);

    click(find("title"));
    EXPECT_EQ(opened.count(), 1);
}

TEST_F(MiniPlayer, WithoutAnArtistTheTitleIsTheFileNameAloneInTheMiddle)
{
    play(imported({"tone.wav"}));
    QQuickItem* root = showBar();
    EXPECT_EQ(text("title"), u"tone"_s);
    EXPECT_FALSE(shown("artist"));
    const QQuickItem* title = find("title");
    // Compares centres in the bar's coordinates: in a bar 56 high the title's middle must lie
    // within 1 of 28.
    EXPECT_NEAR(title->mapToItem(root, {0, title->height() / 2}).y(), root->height() / 2, 1);
}

TEST_F(MiniPlayer, PlayAndPauseFollowThePlayerAndNextAtTheEndDoesNothing)
{
    play(imported({"long-tone.mp3"}));
    showBar();
    // Reads the property on every call, so each check sees the current symbol.
    const auto symbol = [&] { return find("playPauseSymbol")->property("name").toString(); };
    EXPECT_EQ(symbol(), u"pause.fill"_s);
    engine().pause();
    EXPECT_EQ(symbol(), u"play.fill"_s);
    engine().play();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    EXPECT_EQ(symbol(), u"pause.fill"_s);

    // The last track, with repeat and shuffle off.
    click(find("next"));
    // With a single track, index 0 is also the last; the click must neither stop nor move the
    // player.
    EXPECT_EQ(engine().currentIndex(), 0);
    EXPECT_TRUE(engine().isPlaying());
    EXPECT_EQ(text("title"), u"long-tone"_s);
}

} // namespace
