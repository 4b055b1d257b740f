#include "engine-shim/shim_extensions.h"
#include "engine-shim/shim_version.h"
#include <vlc/libvlc_version.h>
#include <vlc/vlc.h>

#include <gtest/gtest.h>

namespace {

// A stock engine carries none of the additions: every guarded call reports that, so callers take
// their fallback, and the out-record still reads "no media".
TEST(EngineShimTests, AStockEngineHasNoExtensionsAndTheCallsFallBack)
{
    EXPECT_FALSE(shim_has_extensions());

    const char* arguments[] = {"--aout=adummy", "--vout=vdummy"};
    libvlc_instance_t* instance = libvlc_new(2, arguments);
    ASSERT_NE(instance, nullptr);
    libvlc_media_t* media = libvlc_media_new_path(instance, "/nonexistent/zivo-shim.wav");
    libvlc_media_player_t* player = libvlc_media_player_new_from_media(media);

    EXPECT_FALSE(shim_set_video_format_callbacks_ex(player, nullptr, nullptr));

    EXPECT_FALSE(shim_player_get_media_and_length(player, nullptr));
    libvlc_media_and_length_t record{media, 1234};
    EXPECT_FALSE(shim_player_get_media_and_length(player, &record));
    EXPECT_EQ(record.media, nullptr);
    EXPECT_EQ(record.length, -1);

    libvlc_media_player_release(player);
    libvlc_media_release(media);
    libvlc_release(instance);
}

TEST(EngineShimTests, TheVersionNumberIsTheRunningEnginesVersion)
{
    EXPECT_EQ(shim_abi_version(), LIBVLC_VERSION(LIBVLC_VERSION_MAJOR, LIBVLC_VERSION_MINOR, LIBVLC_VERSION_REVISION, 0));
}

} // namespace
