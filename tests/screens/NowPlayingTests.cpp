/*
 * Shows the now-playing screen alone at chosen window sizes and checks it against a real engine in
 * both directions: controls must change the engine, and the engine's state must appear in texts,
 * symbols, colours and meters. The fixture turns times and items into window points for mouse and
 * wheel events and records the screen's requests to close. Those requests are only counted, since
 * nothing here acts on them, so the screen stays usable after each one.
 */
#include "tests/screens/PlaybackScreenTest.h"

#include "ZIVOPlayer/Style/Theme.h"
#include "ZIVOPlayer/Controls/LevelMeterView.h"
#include "ZIVOPlayer/Controls/OscilloscopeView.h"
#include "ZIVOPlayer/Controls/SynthKnobFace.h"
#include "ZIVOPlayer/Core/PlaybackText.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

const QString nowPlaying = uR"(
    import QtQuick
    import ZIVOPlayer
    NowPlayingView {}
)"_s;

class NowPlaying : public zivo::test::PlaybackScreenTest {
protected:
    // Every call replaces the spy along with the screen, so the count of close requests starts
    // again at zero.
    QQuickItem* showScreen(QSize size = {900, 900})
    {
        QQuickItem* screen = show(nowPlaying, models(size), size);
        closed = std::make_unique<QSignalSpy>(screen, SIGNAL(closeRequested()));
        return screen;
    }

    QString text(const char* name) const { return find(name)->property("text").toString(); }
    // An item that was never created counts as not shown, so the lookup is checked for null first.
    bool shown(const char* name) const { return find(name) && find(name)->isVisible(); }
    zivo::SynthKnobFace* face(const char* knob) const { return find(knob)->findChild<zivo::SynthKnobFace*>(); }
    QObject* queueSheet() const { return find<QObject>("queueSheet"); }

    // The slider's thumb, in the window.
    QPoint thumb()
    {
        const QQuickItem* slider = find("position");
        const auto* handle = slider->property("handle").value<QQuickItem*>();
        return centreOf(handle);
    }

    // The point of the slider's track at `seconds`.
    QPoint track(double seconds)
    {
        const QQuickItem* slider = find("position");
        const auto* handle = slider->property("handle").value<QQuickItem*>();
        // The thumb's centre cannot reach the ends of the slider: it starts half a thumb in and
        // travels the available width less one thumb. With no padding, a width of 300, a thumb of
        // 20 and an end of 40 seconds, second 10 lies at 10 + 0.25 * 280 = 80.
        const double left = slider->property("leftPadding").toDouble() + handle->width() / 2;
        const double span = slider->property("availableWidth").toDouble() - handle->width();
        const double share = seconds / slider->property("to").toDouble();
        return scenePoint(slider, {left + share * span, slider->height() / 2});
    }

    // Sends one wheel event to the window at the item's centre and leaves the window to deliver
    // it. An angle of 120 is one notch of an ordinary wheel, and a negative angle turns the other
    // way.
    void wheel(const QQuickItem* item, int angle)
    {
        const QPointF at = item->mapToScene({item->width() / 2, item->height() / 2});
        QWheelEvent event(at, window().mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&window(), &event);
    }

    std::unique_ptr<QSignalSpy> closed;
};

TEST_F(NowPlaying, WithNothingCurrentItShowsTheFallbacks)
{
    showScreen();
    EXPECT_EQ(text("title"), u"Nothing playing"_s);
    EXPECT_FALSE(shown("artist"));
    EXPECT_TRUE(shown("artworkPlaceholder"));
    EXPECT_EQ(find("position")->property("value").toDouble(), 0);
    // Without a track the slider still ends above zero, so its range is never empty.
    EXPECT_DOUBLE_EQ(find("position")->property("to").toDouble(), 0.1);
    EXPECT_EQ(text("elapsed"), u"0:00"_s);
    EXPECT_EQ(text("remaining"), u"-0:00"_s);
    EXPECT_FALSE(shown("scopeUnavailable"));
}

TEST_F(NowPlaying, ATaggedTrackShowsItsCoverTitleArtistAndLiveMeters)
{
    // A one-second track that plays on, however slow the machine.
    engine().setRepeatMode(zivo::RepeatMode::one);
    play(imported({"cover.mp3"}));
    // The cover arrives some time after playback starts, so it is awaited before the screen is
    // built.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !engine().artwork().isNull(); }));
    showScreen();
    EXPECT_EQ(text("title"), u"Cover Tone"_s);
    EXPECT_EQ(text("artist"), u"Zivo Test"_s);
    EXPECT_FALSE(shown("artworkPlaceholder"));
    EXPECT_TRUE(find("artwork")->property("hasImage").toBool());

    auto* scope = find<zivo::OscilloscopeView>("scope");
    auto* meter = find<zivo::LevelMeterView>("meter");
    // Both meters must show signal at the same moment: at least one non-zero sample in the scope
    // and at least one lit segment.
    EXPECT_TRUE(zivo::test::waitUntil([&] {
        return std::ranges::any_of(scope->leftSamples(), [](float sample) { return sample != 0; })
            && meter->litSegments() > 0;
    }));
    EXPECT_TRUE(scope->isActive());
    EXPECT_EQ(meter->segments(), 20);
    EXPECT_EQ(scope->height(), 100);
    // The artwork's red fills its square.
    const QImage image = grab();
    // The artwork is 150 square in a window of this size, so the point is its middle. The
    // tolerance of 10 allows for small colour differences in the decoded and scaled picture.
    EXPECT_TRUE(near(colourAt(image, find("artwork"), {75, 75}), Qt::red, 10));
}

TEST_F(NowPlaying, TheTransportDrivesThePlayer)
{
    play(imported({"long-tone.mp3", "tone.flac"}));
    showScreen();
    click(find("playPause"));
    // Pausing is expected to take effect at once, while starting again or changing track is waited
    // for.
    EXPECT_FALSE(engine().isPlaying());
    click(find("playPause"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().isPlaying(); }));
    click(find("next"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().currentIndex() == 1 && engine().isPlaying(); }));
    EXPECT_EQ(text("title"), u"tone"_s);
    click(find("previous"));
    ASSERT_TRUE(zivo::test::waitUntil([&] { return engine().currentIndex() == 0 && engine().isPlaying(); }));

    click(find("shuffle"));
    EXPECT_TRUE(engine().shuffle());
    EXPECT_EQ(find("shuffle")->property("symbolColor").value<QColor>(), zivo::Theme::amber());
    click(find("shuffle"));
    EXPECT_FALSE(engine().shuffle());
    EXPECT_EQ(find("shuffle")->property("symbolColor").value<QColor>(), zivo::Theme::white(1, 0.45));
    // None of the transport buttons may ask for the screen to close.
    EXPECT_EQ(closed->count(), 0);
}

TEST_F(NowPlaying, RepeatCyclesFromOffThroughAllAndOne)
{
    showScreen();
    // The rows are in click order, starting from off. All and off share a symbol, so only the
    // colour tells them apart.
    const struct {
        zivo::RepeatMode mode;
        const char* symbol;
        bool lit;
    } cycle[] = {{zivo::RepeatMode::all, "repeat", true},
                 {zivo::RepeatMode::one, "repeat.1", true},
                 {zivo::RepeatMode::off, "repeat", false}};
    EXPECT_EQ(find("repeat")->property("symbol").toString(), u"repeat"_s);
    for (const auto& [mode, symbol, lit] : cycle) {
        click(find("repeat"));
        EXPECT_EQ(engine().repeatMode(), mode);
        EXPECT_EQ(find("repeat")->property("symbol").toString(), QString::fromLatin1(symbol));
        EXPECT_EQ(find("repeat")->property("symbolColor").value<QColor>(),
                  lit ? zivo::Theme::amber() : zivo::Theme::white(1, 0.45));
    }
}

TEST_F(NowPlaying, DraggingThePositionSeeksOnceWhenLetGo)
{
    play(imported({"long-tone.mp3"}));
    // Paused, the position stands still. That allows the exact comparison during the drag and
    // leaves seeks as the only expected source of position signals.
    engine().pause();
    showScreen();
    const double before = engine().position();
    QSignalSpy seeks(&engine(), &zivo::AudioPlayerEngine::positionChanged);

    // Back and forth: the thumb and the times follow, the player does not move.
    QTest::mousePress(&window(), Qt::LeftButton, {}, thumb());
    // The values go both up and down, so a slider that followed in one direction only would fail.
    for (const double seconds : {10.0, 25.0, 5.0, 20.0}) {
        QTest::mouseMove(&window(), track(seconds));
        const double shown = find("position")->property("value").toDouble();
        // Mouse points are whole pixels, so the value can miss the requested second slightly. The
        // texts are therefore compared with the value actually shown.
        EXPECT_NEAR(shown, seconds, 0.3);
        EXPECT_EQ(text("elapsed"), zivo::playbackText::timeText(shown));
        EXPECT_EQ(text("remaining"), zivo::playbackText::remainingText(engine().duration(), shown));
    }
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_EQ(engine().position(), before);
    QTest::mouseRelease(&window(), Qt::LeftButton, {}, track(20));
    EXPECT_EQ(seeks.count(), 1);
    EXPECT_NEAR(engine().position(), 20, 0.3);
    // After the release the slider shows the engine's own position, not merely the spot where the
    // mouse let go.
    EXPECT_EQ(find("position")->property("value").toDouble(), engine().position());

    // A click on the track seeks once too.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, track(30));
    EXPECT_EQ(seeks.count(), 2);
    EXPECT_NEAR(engine().position(), 30, 0.3);
}

TEST_F(NowPlaying, EscapeClosesTheScreenUnlessTheQueueIsOpen)
{
    showScreen();
    key(Qt::Key_Escape);
    EXPECT_EQ(closed->count(), 1);
    key(Qt::Key_A);
    EXPECT_EQ(closed->count(), 1) << "other keys pass";

    click(find("queueButton"));
    // The sheet must be fully open before the Escape, and gone again before the next one, or the
    // key could reach the wrong receiver.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return queueSheet()->property("opened").toBool(); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(closed->count(), 1) << "the sheet takes it";
    EXPECT_TRUE(zivo::test::waitUntil([&] { return !queueSheet()->property("visible").toBool(); }));
    key(Qt::Key_Escape);
    EXPECT_EQ(closed->count(), 2);

    click(find("close"));
    EXPECT_EQ(closed->count(), 3);
}

TEST_F(NowPlaying, TheWrapperPathSaysTheScopeIsNotAvailable)
{
    play(imported({"cover.m4a"}));
    // The rest of the test means nothing if the file is played the other way, so this is a fatal
    // check.
    ASSERT_TRUE(engine().usingVLC());
    showScreen();
    EXPECT_TRUE(shown("scopeUnavailable"));
    EXPECT_EQ(text("scopeUnavailable"), u"Oscilloscope not available for this format"_s);
    // The scope stays in place and the message is shown along with it.
    EXPECT_TRUE(shown("scope"));
}

TEST_F(NowPlaying, KnobsSetThePlayerByDragWheelAndDoubleClick)
{
    showScreen();
    // Known starting values away from the results: the drag is reckoned from 0.2, and the low knob
    // needs something to be reset from.
    engine().setVolume(0.2);
    engine().setLow(5);
    zivo::SynthKnobFace* volume = face("volumeKnob");
    const QPoint centre = centreOf(volume);

    // 65 points up of a 260-point sweep: a quarter of the range.
    drag(centre, centre - QPoint(0, 65));
    // 65 / 260 is 0.25 of a range of 1, added to the starting 0.2.
    EXPECT_NEAR(engine().volume(), 0.45, 1e-9);
    EXPECT_FALSE(volume->dragging());
    EXPECT_EQ(find("volumeKnob")->property("displayText").toString(), u"45%"_s);

    // A wheel notch turns the speed knob a twentieth of its range.
    wheel(face("speedKnob"), 120);
    // One notch adds 0.075, which is a twentieth of a range of 1.5.
    EXPECT_NEAR(engine().speed(), 1.075, 1e-9);
    wheel(face("speedKnob"), -120);
    EXPECT_EQ(engine().speed(), 1.0) << "back on the detent";

    // A double click sets the detent; the volume knob has none.
    QTest::mouseDClick(&window(), Qt::LeftButton, {}, centreOf(face("lowKnob")));
    EXPECT_EQ(engine().low(), 0);
    QTest::mouseDClick(&window(), Qt::LeftButton, {}, centre);
    // Still the value left by the drag, so the double click changed nothing.
    EXPECT_NEAR(engine().volume(), 0.45, 1e-9);

    // The arrow keys step the focused knob, as assistive technology does.
    click(face("midKnob"));
    key(Qt::Key_Up);
    EXPECT_NEAR(engine().mid(), 1.2, 1e-9);
    key(Qt::Key_Down);
    // Compared exactly: a step up and a step down must end on 0 itself, without a rounding
    // remainder.
    EXPECT_EQ(engine().mid(), 0);
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(face("highKnob"));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->role(), QAccessible::Dial);
    EXPECT_EQ(dial->text(QAccessible::Name), u"High"_s);
    dial->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    // The same 1.2 as one press of the arrow key on the middle knob.
    EXPECT_NEAR(engine().high(), 1.2, 1e-9);
}

// Down to the signature, the screen of a tagged track fits the main window at its default size; a
// smaller window scrolls it.
TEST_F(NowPlaying, TheWholeScreenFitsTheDefaultWindowAndScrollsInASmallerOne)
{
    engine().setRepeatMode(zivo::RepeatMode::one);
    play(imported({"cover.mp3"}));
    // The artwork gives way before the screen scrolls: at 700 high it shrinks from 150 to 119 and
    // everything still fits. At 420 by 560 it is 110 and the content is taller than its view.
    const struct {
        QSize size;
        bool scrolls;
        double artwork;
    } cases[] = {{{900, 900}, false, 150}, {{900, 700}, false, 119}, {{420, 560}, true, 110}};
    for (const auto& [size, scrolls, artwork] : cases) {
        showScreen(size);
        const QQuickItem* scroller = find("scroller");
        const double content = scroller->property("contentHeight").toDouble();
        // Compares two truth values, so a screen that scrolls without need fails just like one
        // that does not scroll when it should.
        EXPECT_EQ(content > scroller->height(), scrolls)
            << size.width() << "x" << size.height() << ": content " << content << " high in " << scroller->height();
        const QQuickItem* cover = find("artwork");
        EXPECT_NEAR(cover->height(), artwork, 1) << size.width() << "x" << size.height();
        EXPECT_EQ(cover->width(), cover->height()) << size.width() << "x" << size.height() << ": square";
    }
}

TEST_F(NowPlaying, TheKnobRowShrinksItsKnobsToFitTheWidth)
{
    // The column is the window less 44 points, at most 596.
    const struct {
        int width;
        double diameter;
    } widths[] = {{900, 88}, {560, 77.44}, {420, 48.4}};
    for (const auto& [width, diameter] : widths) {
        showScreen({width, 900});
        EXPECT_NEAR(find("knobs")->property("diameter").toDouble(), diameter, 1e-9) << width;
        // The row's figure has to reach the knob that is drawn, so both are checked.
        EXPECT_NEAR(face("volumeKnob")->diameter(), diameter, 1e-9) << width;
        EXPECT_LE(find("knobRow")->width(), width - 44) << width;
    }
}

} // namespace
