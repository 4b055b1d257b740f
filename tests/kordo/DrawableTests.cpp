#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "tests/kordo/NativeTestPlayer.h"
#include "tests/kordo/TestDrawable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace kordo;
using kordo::test::nativePlayerFor;
using kordo::test::TestDrawable;

namespace {

constexpr int none = -1;

struct BindingCase {
    const char* name;
    // Indexes into two views, or `none` for no view, given to the player in this order before it plays.
    std::vector<int> given;
    // The view that must receive the pictures, or `none`.
    int drawnInto;
    // Whether a video output opens: once a view was given, the native player has its callbacks.
    bool opensOutput;
};

void PrintTo(const BindingCase& binding, std::ostream* out)
{
    *out << binding.name;
}

class DrawableBinding : public testing::TestWithParam<BindingCase> { };

TEST_P(DrawableBinding, TheLastViewGivenReceivesThePictures)
{
    const BindingCase& binding = GetParam();
    libvlc_media_player_t* player = nativePlayerFor("two-languages.mkv");
    ASSERT_NE(player, nullptr);
    NativePlayerHandleLifetime lifetime(player);
    const std::shared_ptr<TestDrawable> views[2] = {std::make_shared<TestDrawable>(), std::make_shared<TestDrawable>()};
    for (int given : binding.given)
        setNativeDrawable(lifetime, given == none ? nullptr : views[given]);

    ASSERT_EQ(libvlc_media_player_play(player), 0);
    // With no view, half a second of playback shows that no picture went anywhere.
    const bool settled = zivo::test::waitUntil([&] {
        return binding.drawnInto == none ? libvlc_media_player_get_time(player) >= 500 : views[binding.drawnInto]->record()->frames > 0;
    });
    const bool hasVideoOutput = libvlc_media_player_has_vout(player) > 0;
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);

    ASSERT_TRUE(settled);
    for (int view = 0; view < 2; ++view)
        EXPECT_EQ(views[view]->record()->frames > 0, view == binding.drawnInto) << "view " << view;
    EXPECT_EQ(hasVideoOutput, binding.opensOutput);
}

INSTANTIATE_TEST_SUITE_P(Engine, DrawableBinding,
    testing::Values(BindingCase {"OneView", {0}, 0, true}, BindingCase {"AnotherViewReplacesTheFirst", {0, 1}, 1, true},
        BindingCase {"NoViewAfterOne", {0, none}, none, true}, BindingCase {"NoViewAtAll", {none}, none, false},
        BindingCase {"AViewAgainAfterNone", {0, none, 1}, 1, true}),
    [](const testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// The native player keeps its one set of callbacks: a view given while an output is open takes the
// pictures over from the next one on, and the view before gets no more.
TEST(DrawableTests, AViewGivenDuringPlaybackTakesTheOpenOutputsPictures)
{
    libvlc_media_player_t* player = nativePlayerFor("two-languages.mkv");
    ASSERT_NE(player, nullptr);
    NativePlayerHandleLifetime lifetime(player);
    const auto first = std::make_shared<TestDrawable>();
    const auto second = std::make_shared<TestDrawable>();
    setNativeDrawable(lifetime, first);
    ASSERT_EQ(libvlc_media_player_play(player), 0);
    const bool firstDrawn = zivo::test::waitUntil([&] { return first->record()->frames > 0; });

    setNativeDrawable(lifetime, second);
    const int firstFrames = first->record()->frames;
    const bool secondDrawn = zivo::test::waitUntil([&] { return second->record()->frames >= 3; });
    const int firstFramesAfter = first->record()->frames;
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);

    ASSERT_TRUE(firstDrawn);
    EXPECT_TRUE(secondDrawn);
    // A picture the first view was being handed as the switch came may still count.
    EXPECT_LE(firstFramesAfter, firstFrames + 1);
    EXPECT_EQ(second->record()->binds, 1);
}

} // namespace
