/*
 * Checks how a libVLC engine instance is configured, created and shared. The static parsers take
 * an option name without its dashes and an argument list, so tables of lists test them without an
 * engine. The later tests start real engines: one from given arguments, one that must fail, and
 * the shared one, which several threads ask for at once.
 */
#include "tests/kordo/KordoPrinters.h"
#include "Kordo/Base/VLCInstance.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace kordo {
namespace {

TEST(VLCInstanceTests, OptionValueIsTheLastMatchInTheList)
{
    struct Case {
        QStringList arguments;
        std::optional<QString> value;
    };
    // The last usable match wins, in the "--vout=x" form or the two-argument form. In
    // {"--vout=gl", "--vout"} the trailing flag has nothing after it, so "gl" stands. "--vout=" is
    // a match with an empty value, which the optional keeps apart from no match.
    const std::vector<Case> cases = {
        {{"--vout", "macosx", "--vout=caopengllayer"}, "caopengllayer"},
        {{"--vout=gl", "--vout", "xcb"}, "xcb"},
        {{"--vout"}, std::nullopt},
        {{"--vout=gl", "--vout"}, "gl"},
        {{"--vout="}, ""},
        {{"--vout", "--vout=x11"}, "x11"},
        {{"--vouts=gl", "vout=gl", "-vout=gl"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [arguments, value] : cases)
        EXPECT_EQ(VLCInstance::optionValue(u"vout", arguments), value) << arguments.join(' ').toStdString();
}

TEST(VLCInstanceTests, AnOptionIsPresentOnlyAsTheBareFlagOrWithAValue)
{
    // Only the exact name counts, alone or followed by "=": "--no-videos" merely begins with it
    // and must not match.
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"--no-video"}, true},    {{"--no-video=1"}, true}, {{"--no-videos"}, false},
        {{"no-video"}, false},     {{"-no-video"}, false},   {{"--vout", "--no-video"}, true},
        {{}, false},
    };
    for (const auto& [arguments, present] : cases)
        EXPECT_EQ(VLCInstance::hasOption(u"no-video", arguments), present) << arguments.join(' ').toStdString();
}

TEST(VLCInstanceTests, OptionValuesAreTheTrimmedNonEmptyCommaSeparatedPieces)
{
    // Both forms are split at commas and trimmed, and empty pieces are dropped: " avcodec , any,,"
    // leaves two values. A set holds them, so a repeated "avcodec" counts once.
    const std::vector<std::pair<QStringList, QSet<QString>>> cases = {
        {{"--codec= avcodec , any,,"}, {"avcodec", "any"}},
        {{"--codec=avcodec,any,avcodec"}, {"avcodec", "any"}},
        {{"--codec", "\tavcodec\n, ,"}, {"avcodec"}},
        {{"--codec="}, {}},
        {{"--vout=gl"}, {}},
    };
    for (const auto& [arguments, values] : cases)
        EXPECT_EQ(VLCInstance::optionValues(u"codec", arguments), values) << arguments.join(' ').toStdString();
}

TEST(VLCInstanceTests, NativeMacVideoOutputFollowsNoVideoThenVoutThenLegacyDisplay)
{
    // "--no-video" decides first, whatever "--vout" says. Then a given "--vout" must name the Mac
    // output in exact case, even beside the legacy flag; that flag decides only when no "--vout"
    // is there.
    const std::vector<std::pair<QStringList, bool>> cases = {
        {VLCInstance::defaultArguments(), true},
        {{"--no-video"}, false},
        {{"--no-video", "--vout=macosx"}, false},
        {{"--vout=gl"}, false},
        {{"--vout", "vout_macosx", "--force-darwin-legacy-display"}, true},
        {{"--vout=macosx"}, true},
        {{"--vout=Macosx"}, false},
        {{"--force-darwin-legacy-display"}, false},
    };
    for (const auto& [arguments, native] : cases)
        EXPECT_EQ(VLCInstance::usesNativeMacVideoOutput(arguments), native) << arguments.join(' ').toStdString();
}

TEST(VLCInstanceTests, StartsWithTheDefaultArgumentsAndKeepsThemAsGiven)
{
    EXPECT_EQ(VLCInstance::defaultArguments(), (QStringList{"--no-video-title-show", "--no-snapshot-preview"}));
    QStringList arguments = VLCInstance::defaultArguments();
    arguments << "--codec=avcodec,any";
    const auto instance = VLCInstance::create(arguments, QString("ZIVO Player"), QString("ZIVO/1.0"));
    ASSERT_TRUE(instance.has_value()) << instance.error().description();
    EXPECT_NE((*instance)->pointer(), nullptr);
    EXPECT_EQ((*instance)->arguments(), arguments);
    EXPECT_TRUE((*instance)->usesNativeMacVideoOutput());
}

TEST(VLCInstanceTests, AnArgumentTheEngineRefusesFailsTheCreation)
{
    const auto instance = VLCInstance::create({"--no-video-title-show", "--zivo-no-such-option"});
    ASSERT_FALSE(instance.has_value());
    EXPECT_EQ(instance.error(), VLCError::instanceCreationFailed());
}

TEST(VLCInstanceTests, TheSharedInstanceIsOneObjectForEveryThread)
{
    std::vector<std::future<VLCInstance*>> firstUses;
    for (int i = 0; i < 4; ++i) {
        // std::launch::async forces a thread for each call. The default policy may defer the
        // lambda until get(), and then the first uses would not compete.
        firstUses.push_back(std::async(std::launch::async, [] {
            const VLCInstance::Result& shared = VLCInstance::shared();
            return shared ? shared->get() : nullptr;
        }));
    }
    const std::shared_future<VLCInstance::Result> background = VLCInstance::makeSharedInBackground();

    const VLCInstance::Result& shared = VLCInstance::shared();
    ASSERT_TRUE(shared.has_value()) << shared.error().description();
    EXPECT_EQ((*shared)->arguments(), VLCInstance::defaultArguments());
    for (auto& use : firstUses)
        EXPECT_EQ(use.get(), shared->get());
    ASSERT_TRUE(background.get().has_value());
    EXPECT_EQ(background.get()->get(), shared->get());
}

TEST(VLCInstanceTests, BuildInformationComesFromTheRunningEngine)
{
    EXPECT_TRUE(VLCInstance::version().startsWith("3.0.")) << VLCInstance::version().toStdString();
    EXPECT_FALSE(VLCInstance::compiler().isEmpty());
    // The number is the part before the first space. "3.0.N" packs to (3 << 24) | (0 << 16) | (N
    // << 8), with the lowest byte zero.
    const QStringList numbers = VLCInstance::version().section(' ', 0, 0).split('.');
    ASSERT_GE(numbers.size(), 3);
    EXPECT_EQ(VLCInstance::abiVersion(),
              (numbers[0].toInt() << 24) | (numbers[1].toInt() << 16) | (numbers[2].toInt() << 8));
}

} // namespace
} // namespace kordo
