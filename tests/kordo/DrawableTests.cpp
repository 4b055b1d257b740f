#include "Kordo/Player/Drawable.h"
#include "tests/kordo/NativeTestPlayer.h"
#include "tests/kordo/TestDrawable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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
    TestDrawable views[2];
    for (int given : binding.given)
        setNativeDrawable(player, given == none ? nullptr : &views[given]);

    ASSERT_EQ(libvlc_media_player_play(player), 0);
    // With no view, half a second of playback shows that no picture went anywhere.
    const bool settled = zivo::test::waitUntil([&] {
        return binding.drawnInto == none ? libvlc_media_player_get_time(player) >= 500 : views[binding.drawnInto].record()->frames > 0;
    });
    const bool hasVideoOutput = libvlc_media_player_has_vout(player) > 0;
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);

    ASSERT_TRUE(settled);
    for (int view = 0; view < 2; ++view)
        EXPECT_EQ(views[view].record()->frames > 0, view == binding.drawnInto) << "view " << view;
    EXPECT_EQ(hasVideoOutput, binding.drawnInto != none);
}

INSTANTIATE_TEST_SUITE_P(Engine, DrawableBinding,
    testing::Values(BindingCase {"OneView", {0}, 0}, BindingCase {"AnotherViewReplacesTheFirst", {0, 1}, 1},
        BindingCase {"NoViewAfterOne", {0, none}, none}, BindingCase {"NoViewAtAll", {none}, none},
        BindingCase {"AViewAgainAfterNone", {0, none, 1}, 1}),
    [](const testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

} // namespace
