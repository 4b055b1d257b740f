// The player's published state, its settings and the started-playing notification.
#include "tests/audio/AudioPlayerTest.h"


#include <QSignalSpy>

namespace zivo::test {
namespace {

// Reads the engine's state in process: what a fresh player reports, how its setters reach the
// audio graph, when it announces a start, and the text forms of the repeat modes. The fixture adds
// nothing to its base, whose SetUp builds a new engine on a new output, so no setting carries over
// from one test to the next. The tests act through the engine and read the result back from its
// graph or from a signal spy.
class EngineModel : public AudioPlayerTest {};

TEST_F(EngineModel, AFreshPlayerIsSilentAndHasNothingToShow)
{
    EXPECT_FALSE(engine().currentItem());
    EXPECT_EQ(engine().displayTitle(), QStringLiteral("Nothing playing"));
    EXPECT_EQ(engine().leftSamples(), QList<float>(128, 0.0f));
    EXPECT_EQ(engine().rightSamples(), QList<float>(128, 0.0f));
    EXPECT_EQ(engine().level(), 0.0f);
    EXPECT_FALSE(engine().isPlaying());
    EXPECT_EQ(engine().volume(), 0.85);
    EXPECT_EQ(engine().graph().mainMixer().outputVolume(), 0.85f);
    EXPECT_EQ(engine().graph().timePitch().rate(), 1.0f);
    EXPECT_EQ(engine().repeatMode(), RepeatMode::off);
    EXPECT_TRUE(engine().errorMessage().isNull());
    const audio::EQBand bands[] = {
        {audio::EQFilterType::lowShelf, 110, 0.5f, 0, false},
        {audio::EQFilterType::parametric, 1000, 1.2f, 0, false},
        {audio::EQFilterType::highShelf, 8000, 0.5f, 0, false},
    };
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ(engine().graph().eq().band(band), bands[band]) << "band " << band;
}

TEST_F(EngineModel, SettingsReachTheGraphAtEveryAssignmentAndAnnounceOnlyChanges)
{
    QSignalSpy volumeChanges(&engine(), &AudioPlayerEngine::volumeChanged);
    engine().setVolume(1.5);
    EXPECT_EQ(engine().graph().mainMixer().outputVolume(), 1.5f);
    // Changing the mixer directly is what makes the second setVolume(1.5) observable. Without it
    // the mixer would still hold 1.5, and a skipped assignment would pass.
    engine().graph().mainMixer().setOutputVolume(0.2f);
    engine().setVolume(1.5);
    EXPECT_EQ(engine().graph().mainMixer().outputVolume(), 1.5f) << "the same value is applied again";
    EXPECT_EQ(volumeChanges.count(), 1);

    engine().setSpeed(0.5);
    EXPECT_EQ(engine().graph().timePitch().rate(), 0.5f);
    const struct {
        void (AudioPlayerEngine::*set)(double);
        int band;
    } gains[] = {{&AudioPlayerEngine::setLow, 0}, {&AudioPlayerEngine::setMid, 1}, {&AudioPlayerEngine::setHigh, 2}};
    for (const auto& [set, band] : gains) {
        (engine().*set)(6);
        EXPECT_EQ(engine().graph().eq().band(band).gain, 6.0f);
        // As with the volume, the graph is put back to 0 so that only a repeated assignment can
        // bring the 6 back.
        engine().graph().eq().setGain(band, 0);
        (engine().*set)(6);
        EXPECT_EQ(engine().graph().eq().band(band).gain, 6.0f) << "band " << band << " is applied again";
    }
}

TEST_F(EngineModel, StartingToPlayIsAnnouncedOnceAndRepeatOneAnnouncesNothing)
{
    QSignalSpy started(&engine(), &AudioPlayerEngine::startedPlaying);
    engine().setRepeatMode(RepeatMode::one);
    playAll({item("tone.wav")});
    EXPECT_EQ(started.count(), 1);
    engine().play();
    EXPECT_EQ(started.count(), 1) << "playing on is no new start";
    // Repeat one starts the track again, playing all the while.
    const auto pulled = output().audibleFramesPulled();
    // The wait counts audible frames from the moment noted above, not time, so silence after the
    // track's end would not satisfy it.
    ASSERT_TRUE(waitUntil([&] { return output().audibleFramesPulled() > pulled + 88200; }));
    EXPECT_TRUE(engine().isPlaying());
    engine().pause();
    EXPECT_EQ(started.count(), 1);
    // Resuming after a pause is a new start and takes the count from 1 to 2, while play() during
    // playback left it at 1.
    engine().play();
    EXPECT_EQ(started.count(), 2);
}

TEST(RepeatMode, StoredFormsAndLabelsInTheRepeatButtonsOrder)
{
    const struct {
        RepeatMode mode;
        const char* raw;
        const char* label;
    } modes[] = {{RepeatMode::off, "off", "Repeat off"}, {RepeatMode::all, "all", "Repeat all"}, {RepeatMode::one, "one", "Repeat one"}};
    // The loop indexes the table by the size of allRepeatModes, so a longer list has to stop the
    // test here before it reads past the table.
    ASSERT_EQ(std::size(modes), allRepeatModes.size());
    for (std::size_t i = 0; i < allRepeatModes.size(); ++i) {
        EXPECT_EQ(allRepeatModes[i], modes[i].mode);
        EXPECT_EQ(rawValue(modes[i].mode), QLatin1String(modes[i].raw));
        EXPECT_EQ(repeatModeFromRawValue(QString::fromLatin1(modes[i].raw)), modes[i].mode);
        EXPECT_EQ(label(modes[i].mode), QLatin1String(modes[i].label));
    }
    // The lookup is case-sensitive: "all" was accepted in the loop, "All" gives no mode.
    EXPECT_FALSE(repeatModeFromRawValue(u"All"));
    EXPECT_FALSE(repeatModeFromRawValue(u""));
}

} // namespace
} // namespace zivo::test
