/*
 * Checks that the shim reports the engine version of the headers compiled against, with zero as
 * fourth part.
 */
#include "engine-shim/shim_version.h"
#include <vlc/libvlc_version.h>
#include <vlc/vlc.h>

#include <gtest/gtest.h>

namespace {

TEST(EngineShimTests, TheVersionNumberIsTheRunningEnginesVersion)
{
    EXPECT_EQ(shim_abi_version(), LIBVLC_VERSION(LIBVLC_VERSION_MAJOR, LIBVLC_VERSION_MINOR, LIBVLC_VERSION_REVISION, 0));
}

} // namespace
