/*
 * Drives the video overlay in a small QML scene and checks what it shows, when it hides and what
 * it reports. The scene's root holds playing, current, total and volume as properties; a test
 * changes them there, or calls the VideoChromeModel found in the scene, then reads texts and
 * visibility by object name. What the overlay asks for comes back as toggles, skips and seeks
 * recorded on the root. Hiding runs on a real timer, so the checks wait in the event loop, and a
 * wait for something not to happen has to outlast the hide delay.
 */
#include "ZIVOPlayer/Screens/VideoChromeModel.h"

#include "tests/screens/ScreenTest.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using zivo::VideoChromeModel;
using zivo::test::waitUntil;

class VideoChrome : public zivo::test::ScreenTest {
protected:
    // The overlay over a black picture, with its values as properties of the root to change.
    QQuickItem* showChrome(bool playing, double current, double total)
    {
        // The root stands in for the player. A moved volume is written back to it, while a toggle,
        // skip or seek is only recorded, so current and playing keep their values until a test
        // changes them.
        QQuickItem* root = show(uR"(
import QtQuick
import ZIVOPlayer

Item {
    id: root
    width: 900
    height: 560
    property bool playing
    property real current
    property real total
    property real volume: 1
    property int toggles
    property var skips: []
    property var seeks: []
    ZIVOVideoChrome {
        objectName: "chrome"
        anchors.fill: parent
        title: "Holiday.2024"
        isPlaying: root.playing
        currentSeconds: root.current
        totalSeconds: root.total
        volume: root.volume
        speed: 1
        low: 0
        mid: 0
        high: 0
        fillScreen: false
        onTogglePlay: root.toggles++
        onSkip: (seconds) => root.skips = root.skips.concat([seconds])
        onSeek: (seconds) => root.seeks = root.seeks.concat([seconds])
        onVolumeMoved: (value) => root.volume = value

        ChipMenu {
            objectName: "chip"
            symbol: "captions.bubble"
            accessibleName: "Subtitles"
            options: [{id: 1, name: "English", isSelected: false}]
            offText: "Off"
            offChecked: true
        }
    }
}
)"_s,
                                {{u"playing"_s, playing}, {u"current"_s, current}, {u"total"_s, total}}, {900, 560});
        // With 200 ms the tests' 600 ms waits span three whole delays, so controls that are still
        // up after one are really being kept up. A null root goes back to the caller, whose
        // assertion ends the test.
        if (root)
            find<VideoChromeModel>("chromeState")->setHideDelay(200);
        return root;
    }

    // The named item must be in the scene, as the result of find is used unchecked.
    QString text(const char* name) { return find<QQuickItem>(name)->property("text").toString(); }
    bool controlsShown() { return find<VideoChromeModel>("chromeState")->controlsVisible(); }
};

TEST(VideoChromeTexts, TimesPercentagesSpeedsAndGains)
{
    // The text functions are static, so this test needs no scene or window.
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    // Seconds are cut, not rounded: 59.9 gives 0:59. Hours appear from 3600 on, and minutes are
    // then padded: 3725 is 1 h, 2 min and 5 s. Values that are negative or not finite read as
    // zero. 1e300 is held at 1e12 seconds, which is 277777777 h, 46 min and 40 s.
    const struct {
        double seconds;
        const char* text;
    } times[] = {{nan, "0:00"}, {infinity, "0:00"}, {-1, "0:00"}, {0, "0:00"}, {59.9, "0:59"},
                 {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}, {1e300, "277777777:46:40"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(VideoChromeModel::timeText(seconds).toStdString(), text) << seconds;
    // The length comes first, the position second. 60 - 14.5 leaves 45.5, cut to 45; an unknown
    // length or a position past the end leaves zero, which keeps its minus sign.
    EXPECT_EQ(VideoChromeModel::remainingText(0, 12).toStdString(), "-0:00");
    EXPECT_EQ(VideoChromeModel::remainingText(60, 75).toStdString(), "-0:00") << "past the end";
    EXPECT_EQ(VideoChromeModel::remainingText(60, 14.5).toStdString(), "-0:45");

    // Halves round away from zero: 2.5 gives +3 dB, where rounding to even would give +2, and -0.5
    // gives -1 dB. A value that rounds to zero carries no sign, so -0.004 is 0%, not -0%. The
    // limit of 1e12 applies to the number shown, after the percentage's factor of 100.
    const struct {
        double value;
        const char* percent;
        const char* decibels;
    } values[] = {{1.0, "100%", "+1 dB"}, {0.005, "1%", "0 dB"}, {1.5, "150%", "+2 dB"}, {2.5, "250%", "+3 dB"},
                  {0.4, "40%", "0 dB"},   {-0.5, "-50%", "-1 dB"}, {-0.004, "0%", "0 dB"}, {nan, "0%", "0 dB"},
                  {1e300, "1000000000000%", "+1000000000000 dB"}};
    for (const auto& [value, percent, decibels] : values) {
        EXPECT_EQ(VideoChromeModel::percentText(value).toStdString(), percent) << value;
        EXPECT_EQ(VideoChromeModel::decibelText(value).toStdString(), decibels) << value;
    }
    EXPECT_EQ(VideoChromeModel::speedText(1).toStdString(), "1.00x");
    EXPECT_EQ(VideoChromeModel::speedText(0.5).toStdString(), "0.50x");
}

TEST_F(VideoChrome, ShowsTheTimesAndTheTitle)
{
    ASSERT_TRUE(showChrome(false, 75.4, 3725));
    EXPECT_EQ(text("title"), u"Holiday.2024"_s);
    EXPECT_EQ(text("elapsed"), u"1:15"_s);
    // 3725 - 75.4 is 3649.6, cut to 3649 s, or 1:00:49. Subtracting the elapsed time already cut
    // to 75 would give 1:00:50.
    EXPECT_EQ(text("remaining"), u"-1:00:49"_s);
    auto* slider = find<QQuickItem>("position");
    EXPECT_EQ(slider->property("to").toDouble(), 3725);

    // With the length unknown the slider runs to 1 and nothing is left.
    find<QQuickItem>("chrome")->parentItem()->setProperty("total", 0);
    EXPECT_EQ(slider->property("to").toDouble(), 1);
    EXPECT_EQ(text("remaining"), u"-0:00"_s);
}

TEST_F(VideoChrome, HidesAfterAWhileOfPlaybackOnlyAndComesBackOnAClick)
{
    // The steps build on each other: each one starts from the visibility the step before has left.
    QQuickItem* root = showChrome(false, 0, 60);
    ASSERT_TRUE(root);
    auto* state = find<VideoChromeModel>("chromeState");
    // Paused: the controls stay.
    EXPECT_FALSE(waitUntil([&] { return !controlsShown(); }, std::chrono::milliseconds(600)));
    // Playback starts: the timer starts with it.
    root->setProperty("playing", true);
    EXPECT_TRUE(waitUntil([&] { return !controlsShown(); }));
    // A click on the picture shows them again, and they hide again.
    state->toggleControls();
    EXPECT_TRUE(controlsShown());
    EXPECT_TRUE(waitUntil([&] { return !controlsShown(); }));
    // A click that hides them starts no timer.
    state->toggleControls();
    // The first of these two calls shows the hidden controls, the second hides them again before
    // the delay is over.
    state->toggleControls();
    EXPECT_FALSE(controlsShown());
    // Shown once more, which also starts the timer, so the drag below has a running countdown to
    // hold off.
    state->toggleControls();
    // During a drag they stay, and the drag's end seeks once, to the last value.
    state->beginScrub(10);
    state->scrubTo(20);
    state->scrubTo(30);
    // The root's current is still 0, so 0:30 can only come from the value being dragged.
    EXPECT_EQ(text("elapsed"), u"0:30"_s) << "the time follows the drag";
    EXPECT_FALSE(waitUntil([&] { return !controlsShown(); }, std::chrono::milliseconds(600)));
    // The model hands the last value, 30, to its caller and lets the countdown go on; 10 and 20
    // are dropped.
    EXPECT_EQ(state->endScrub(), 30);
    EXPECT_TRUE(waitUntil([&] { return !controlsShown(); }));
}

TEST_F(VideoChrome, AChipsMenuKeepsTheControlsUpUntilItClosesAndTheyHideAWhileAfter)
{
    QQuickItem* root = showChrome(true, 0, 60);
    ASSERT_TRUE(root);
    auto* menu = find<QObject>("menu");
    zivo::test::clickItem(&window(), find<QQuickItem>("chip"));
    // A popup counts as opened only once its opening transition is over, so the wait below begins
    // with the menu fully up.
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_FALSE(waitUntil([&] { return !controlsShown(); }, std::chrono::milliseconds(600))) << "hidden under their open menu";
    // Playback pausing and going on restarts the timer: still the controls stay.
    root->setProperty("playing", false);
    root->setProperty("playing", true);
    EXPECT_FALSE(waitUntil([&] { return !controlsShown(); }, std::chrono::milliseconds(600)));
    EXPECT_TRUE(menu->property("visible").toBool());

    QTest::keyClick(&window(), Qt::Key_Escape);
    // The menu stays visible until its closing transition ends, so this waits for visible rather
    // than opened to turn false.
    ASSERT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return !controlsShown(); })) << "they hide a while after it closes";
}

TEST_F(VideoChrome, AKnobChangeRestartsTheTimer)
{
    QQuickItem* root = showChrome(true, 0, 60);
    ASSERT_TRUE(root);
    auto* state = find<VideoChromeModel>("chromeState");
    const int delay = 300;
    // Replaces the 200 ms set by showChrome. The countdown is then started afresh, so that the
    // measurement begins with the longer delay.
    state->setHideDelay(delay);
    state->scheduleHide();
    // Knob changes every 100 ms for three delays: the controls may hide only a whole delay after the
    // change before (a timer fires late on a busy machine, never early but for a coarse timer's 5 % and the
    // millisecond each of the two clocks rounds away).
    QElapsedTimer sinceFirstChange;
    QElapsedTimer sinceChange;
    std::vector<qint64> hiddenAfter;
    // Only hides are recorded, each with the time since the latest volume change; the signal comes
    // for showing too.
    QObject::connect(state, &VideoChromeModel::controlsVisibleChanged, state, [&] {
        if (!state->controlsVisible())
            hiddenAfter.push_back(sinceChange.elapsed());
    });
    sinceFirstChange.start();
    // 900 ms at 100 ms a step makes about nine changes. Each takes 0.01 off the volume, because
    // setting an equal value would signal no change.
    for (double volume = 0.9; sinceFirstChange.elapsed() < 3 * delay; volume -= 0.01) {
        // The clock starts before the change, so the time measured is never shorter than the
        // timer's own run since that change.
        sinceChange.start();
        root->setProperty("volume", volume);
        // The result is of no interest: the call lets 100 ms pass with the event loop running, so
        // that a due timer can fire.
        waitUntil([&] { return sinceChange.elapsed() >= 100; });
    }
    ASSERT_TRUE(waitUntil([&] { return !controlsShown(); }));
    ASSERT_FALSE(hiddenAfter.empty());
    // The bound is 300 * 95 / 100 - 2 = 283 ms. A timer that changes did not restart would fire
    // during the loop, roughly 100 ms or less after the latest change, and fail here.
    for (qint64 after : hiddenAfter)
        EXPECT_GE(after, delay * 95 / 100 - 2) << "hidden before a whole delay had passed since a knob change";
}

TEST_F(VideoChrome, SpaceTogglesPlayAndFTogglesFullScreen)
{
    // Paused, so no countdown hides the controls during the waits, and the last check sees only
    // what the shortcuts do.
    QQuickItem* root = showChrome(false, 0, 60);
    ASSERT_TRUE(root);
    // Shortcuts reach the scene only while its window is active, and activation arrives
    // asynchronously.
    window().requestActivate();
    ASSERT_TRUE(waitUntil([&] { return window().isActive(); }));
    QTest::keyClick(&window(), Qt::Key_Space);
    EXPECT_EQ(root->property("toggles").toInt(), 1);
    auto* state = find<VideoChromeModel>("chromeState");
    QTest::keyClick(&window(), Qt::Key_F);
    // The window's state and the model's copy of it are waited for separately, as the window
    // system may take its time to report the change.
    EXPECT_TRUE(waitUntil([&] { return window().windowStates() & Qt::WindowFullScreen; }));
    EXPECT_TRUE(waitUntil([&] { return state->isFullScreen(); }));
    QTest::keyClick(&window(), Qt::Key_F);
    EXPECT_TRUE(waitUntil([&] { return !(window().windowStates() & Qt::WindowFullScreen); }));
    EXPECT_FALSE(state->isFullScreen());
    EXPECT_TRUE(controlsShown()) << "the shortcuts leave the controls as they are";
}

TEST_F(VideoChrome, TransportButtonsReportToTheSurface)
{
    QQuickItem* root = showChrome(false, 30, 60);
    ASSERT_TRUE(root);
    const auto click = [&](const char* name) {
        auto* item = find<QQuickItem>(name);
        // Mouse events take window coordinates, so the item's centre is mapped to the scene first.
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(&window(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(&window(), Qt::LeftButton, {}, centre, 20);
        // Apart, so that no two clicks make a double click.
        waitUntil([] { return false; }, std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50));
    };
    click("back");
    click("forward");
    click("playPause");
    // The list holds the seconds in the order of the clicks: back is -10, forward is 10.
    EXPECT_EQ(root->property("skips").toList(), (QVariantList{-10.0, 10.0}));
    EXPECT_EQ(root->property("toggles").toInt(), 1);
}

TEST_F(VideoChrome, AChipMenuIsLegibleInTheDarkThemeAndAChoiceClosesIt)
{
    // A choice renews the options at once, as the players' track lists do.
    QQuickItem* root = show(uR"(
import QtQuick
import ZIVOPlayer

Item {
    id: root
    width: 400
    height: 300
    property var tracks: [{id: 1, name: "English", isSelected: true}, {id: 2, name: "Español", isSelected: false}]
    ChipMenu {
        objectName: "chip"
        x: 20
        y: 20
        symbol: "speaker.wave.2"
        accessibleName: "Audio track"
        options: root.tracks
        onChosen: (id) => root.tracks = root.tracks.map(track => ({id: track.id, name: track.name, isSelected: track.id === id}))
    }
}
)"_s,
                            {}, {400, 300});
    ASSERT_TRUE(root);
    auto* menu = find<QObject>("menu");
    zivo::test::clickItem(&window(), find<QQuickItem>("chip"));
    ASSERT_TRUE(waitUntil([&] { return menu->property("opened").toBool(); }));

    QQuickItem* entry = nullptr;
    // This chip has no offText, so entry 1 is the second option, Español. The entry stays null if
    // the call fails.
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, 1));
    ASSERT_TRUE(entry);
    // The label may lie at any depth in the entry, so it is looked for by its text among all
    // descendants.
    const auto labels = entry->findChildren<QQuickItem*>();
    const auto label = std::ranges::find_if(labels, [](QQuickItem* item) { return item->property("text").toString() == u"Español"_s; });
    ASSERT_NE(label, labels.end());
    // Beside the label, inside the entry: the menu's own background.
    const QColor background = colourAt(grab(), entry, QPointF(entry->width() - 4, entry->height() / 2));
    const QColor text = (*label)->property("color").value<QColor>();
    EXPECT_GE(contrast(text, background), 7.0) << "label " << text.name().toStdString() << " on " << background.name().toStdString();
    // Lightness runs from 0 to 255 here.
    EXPECT_LT(background.lightness(), 80) << "a dark menu, as the app's others";

    zivo::test::clickItem(&window(), entry);
    EXPECT_TRUE(waitUntil([&] { return !menu->property("visible").toBool(); })) << "the choice closes the menu";
    // The handler replaced the whole list while the menu was still up; the chosen track must be
    // the selected one in the new list.
    EXPECT_TRUE(root->property("tracks").toList().at(1).toMap().value(u"isSelected"_s).toBool());
}

} // namespace
