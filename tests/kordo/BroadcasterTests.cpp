#include "Broadcaster.h"

#include <gtest/gtest.h>

namespace kordo {
namespace {

TEST(BroadcasterTests, Smoke)
{
    Broadcaster<int> broadcaster(4);
    auto stream = broadcaster.subscribe();
    broadcaster.broadcast(1);
    broadcaster.finish();
    EXPECT_EQ(stream.next(), 1);
    EXPECT_EQ(stream.next(), std::nullopt);
}

} // namespace
} // namespace kordo
