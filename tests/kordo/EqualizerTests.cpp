/*
 * Runs the equaliser against the real libVLC and compares it with what the engine holds: its band
 * table, its presets and its limit of 20 either way. The setter tests hang an Observed on a fresh
 * equaliser, set values and then count the notices, so they check both the stored value and
 * whether it counted as a change. A new value is compared with the one held after limiting, which
 * is why some tests set the same number twice. Input that is refused must leave the values and the
 * counts as they were.
 */
#include "Kordo/Base/Equalizer.h"
#include "tests/kordo/KordoPrinters.h"

#include <vlc/vlc.h>

#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kordo {
namespace {

// NaN fails every ordered comparison, so a plain range check does not sort it out; the tests give
// it to the preamp and to a band.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Counts what observers of an equaliser see: property notifications and the change action.
struct Observed {
    // The lambdas capture this and are connected without a context object, so an Observed must not
    // be copied or moved, and its equaliser must not change after it is gone.
    explicit Observed(Equalizer& equalizer)
    {
        QObject::connect(&equalizer, &Equalizer::preampChanged, [this] { ++preampNotices; });
        QObject::connect(&equalizer, &Equalizer::bandsChanged, [this] { ++bandNotices; });
        // The returned token is dropped, so nothing here takes the action off again.
        equalizer.setOnChange([this] { ++changes; });
    }

    int preampNotices = 0;
    int bandNotices = 0;
    int changes = 0;
};

// Whoever installed an action removes only that one, not one installed over it since.
TEST(EqualizerTests, RemovingAChangeActionLeavesALaterOne)
{
    Equalizer equalizer;
    int first = 0;
    int second = 0;
    const auto firstToken = equalizer.setOnChange([&] { ++first; });
    const auto secondToken = equalizer.setOnChange([&] { ++second; });
    // The token is stale by now. If removal ignored which token it got, the second action would go
    // too and its count would stay 0.
    equalizer.removeOnChange(firstToken);
    equalizer.setPreamp(3.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    equalizer.removeOnChange(secondToken);
    // The value must differ from the 3 set before: an unchanged preamp reports nothing, and the
    // count would stay at 1 even with the action still installed.
    equalizer.setPreamp(4.0f);
    EXPECT_EQ(second, 1);
}

TEST(EqualizerTests, TheEngineHasTenBandsAndEighteenPresets)
{
    EXPECT_EQ(Equalizer::bandCount(), 10);
    EXPECT_EQ(Equalizer::presetCount(), 18);
    // Each band doubles the one before, from 31.25 up to 31.25 * 2^9 = 16000. A float holds all
    // ten exactly, so they can be compared without a tolerance.
    const std::vector<float> frequencies = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (qsizetype band = 0; band < 10; ++band)
        EXPECT_EQ(Equalizer::bandFrequency(band), frequencies[band]);
    EXPECT_EQ(Equalizer::presetNames(),
              (QStringList{"Flat", "Classical", "Club", "Dance", "Full bass", "Full bass and treble", "Full treble",
                           "Headphones", "Large Hall", "Live", "Party", "Pop", "Reggae", "Rock", "Ska", "Soft",
                           "Soft rock", "Techno"}));
    // The nearest indices outside the range, -1 and the count itself, give no value instead of an
    // error number from the engine.
    for (qsizetype outside : {-1, 10})
        EXPECT_EQ(Equalizer::bandFrequency(outside), std::nullopt);
    for (qsizetype outside : {-1, 18})
        EXPECT_EQ(Equalizer::presetName(outside), std::nullopt);
}

TEST(EqualizerTests, PresetsHoldTheEnginesValuesAndOnlyExistingIndicesMakeOne)
{
    EXPECT_EQ(Equalizer::fromPreset(18), nullptr);
    EXPECT_EQ(Equalizer::fromPreset(-1), nullptr);

    const auto classical = Equalizer::fromPreset(1);
    ASSERT_NE(classical, nullptr);
    // A second copy of preset 1, made straight from the engine as the reference. The test owns it
    // and has to release it.
    libvlc_equalizer_t* engine = libvlc_audio_equalizer_new_from_preset(1);
    EXPECT_EQ(classical->preamp(), libvlc_audio_equalizer_get_preamp(engine));
    for (qsizetype band = 0; band < 10; ++band)
        EXPECT_EQ(classical->bands()[band], libvlc_audio_equalizer_get_amp_at_index(engine, band));
    libvlc_audio_equalizer_release(engine);

    Equalizer flat;
    EXPECT_EQ(flat.preamp(), 0);
    EXPECT_EQ(flat.bands(), QList<float>(10, 0));
}

TEST(EqualizerTests, PreampChangesNotifyOnlyWhenTheEngineValueDiffers)
{
    Equalizer equalizer;
    Observed observed(equalizer);

    // The engine's limit is 20, so 25 is stored as 20: a change from 0, and one notice.
    equalizer.setPreamp(25);
    EXPECT_EQ(equalizer.preamp(), 20);
    EXPECT_EQ(observed.preampNotices, 1);
    // 25 is not what the engine holds (20), so it is a change again.
    equalizer.setPreamp(25);
    EXPECT_EQ(observed.preampNotices, 2);
    // Equal to the value held, so neither the signal nor the change action fires and both counts
    // stay at 2.
    equalizer.setPreamp(20);
    EXPECT_EQ(observed.preampNotices, 2);
    EXPECT_EQ(observed.changes, 2);

    equalizer.setPreampGain(EqualizerGain(-30.f));
    EXPECT_EQ(equalizer.preamp(), -20);
    EXPECT_EQ(equalizer.preampGain(), EqualizerGain(-20.f));
    // NaN is ignored without an error, as setPreamp has no result to report it with; the -20
    // stays.
    equalizer.setPreamp(notANumber);
    EXPECT_EQ(equalizer.preamp(), -20);
    EXPECT_EQ(observed.bandNotices, 0);

    // Goes through Qt's property system by name; setProperty returns true only for a declared
    // property that took the value.
    EXPECT_TRUE(equalizer.setProperty("preamp", 6.5f));
    EXPECT_EQ(equalizer.property("preamp").toFloat(), 6.5f);
}

TEST(EqualizerTests, SettingAllBandsChecksTheCountAndNotifiesOncePerEffectiveChange)
{
    Equalizer equalizer;
    Observed observed(equalizer);

    // One value short of ten: the call fails as a whole and no band is written.
    const auto nine = equalizer.setBands(QList<float>(9, 3));
    ASSERT_FALSE(nine.has_value());
    EXPECT_EQ(nine.error(), VLCError::invalidInput("bands.count must equal Equalizer.bandCount (10)"));
    EXPECT_EQ(equalizer.bands(), QList<float>(10, 0));

    const QList<float> values = {1, -2, 3, -4, 5, -6, 7, -8, 9, 30};
    ASSERT_TRUE(equalizer.setBands(values).has_value());
    // Writes back what was read, with the last band already limited from 30 to 20. Nothing
    // differs, so the two calls together make one notice.
    ASSERT_TRUE(equalizer.setBands(equalizer.bands()).has_value());
    EXPECT_EQ(observed.bandNotices, 1);
    EXPECT_EQ(observed.changes, 1);
    EXPECT_EQ(equalizer.bands(), (QList<float>{1, -2, 3, -4, 5, -6, 7, -8, 9, 20}));

    QList<EqualizerGain> gains = equalizer.bandGains();
    // Only band 0 differs from what is held, 1 becoming -20 after limiting. The call still gives a
    // single notice, and band 9 keeps its 20.
    gains[0] = EqualizerGain(-25.f);
    ASSERT_TRUE(equalizer.setBandGains(gains).has_value());
    EXPECT_EQ(equalizer.amplification(0), -20);
    EXPECT_EQ(equalizer.amplificationGain(9), EqualizerGain(20.f));
    EXPECT_EQ(observed.bandNotices, 2);
    EXPECT_EQ(observed.preampNotices, 0);
}

TEST(EqualizerTests, OneBandIsCheckedSetAndNotifiedOnlyWhenItChanges)
{
    Equalizer equalizer;
    Observed observed(equalizer);

    for (qsizetype outside : {-1, 10}) {
        EXPECT_EQ(equalizer.setAmplification(1.f, outside), std::unexpected(VLCError::invalidInput("band must be in 0..<10")));
        EXPECT_EQ(equalizer.amplification(outside), std::nullopt);
    }
    // A valid band with an unusable value is a failed operation, not invalid input, and unlike the
    // preamp it is reported to the caller.
    EXPECT_EQ(equalizer.setAmplification(notANumber, 3),
              std::unexpected(VLCError::operationFailed("Set equalizer amplification for band 3")));
    EXPECT_EQ(observed.bandNotices, 0);

    ASSERT_TRUE(equalizer.setAmplification(EqualizerGain(4.f), 3).has_value());
    // The plain float overload repeats the 4 set through the typed gain just before, so it
    // succeeds without a second notice.
    ASSERT_TRUE(equalizer.setAmplification(4.f, 3).has_value());
    EXPECT_EQ(equalizer.amplification(3), 4);
    EXPECT_EQ(observed.bandNotices, 1);
    EXPECT_EQ(observed.changes, 1);
    EXPECT_EQ(equalizer.bands().size(), 10);
}

} // namespace
} // namespace kordo
