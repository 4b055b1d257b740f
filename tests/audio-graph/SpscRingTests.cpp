/*
 * Fills the ring with a running count, so that a lost, repeated or reordered sample shows as a
 * wrong value, first on one thread in steps small enough to trace, then between two threads.
 */
#include "platform/audio-graph/SpscRing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace zivo::audio {
namespace {

TEST(SpscRing, KeepsOrderAcrossTheWrapAndNeverOverfills)
{
    SpscRing ring(6);
    ASSERT_EQ(ring.capacity(), 8u);
    std::vector<float> in(20);
    std::iota(in.begin(), in.end(), 0.0f);
    std::vector<float> out(20);

    EXPECT_EQ(ring.write(in.data(), 5), 5u);
    EXPECT_EQ(ring.read(out.data(), 3), 3u);
    // 5 written less 3 read leaves 2 held, so 6 of the 8 places are free.
    EXPECT_EQ(ring.write(in.data() + 5, 20), 6u);  // wraps; only the free room is taken
    EXPECT_EQ(ring.writeAvailable(), 0u);
    EXPECT_EQ(ring.readAvailable(), 8u);
    EXPECT_EQ(ring.read(out.data() + 3, 20), 8u);
    EXPECT_EQ(ring.read(out.data(), 1), 0u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)], static_cast<float>(i));
}

TEST(SpscRing, AProducerAndAConsumerThreadPassEverySampleInOrder)
{
    SpscRing ring(1024);
    // Far below 2^24, up to which a float holds every whole number exactly, so samples can be
    // compared with ==.
    constexpr int total = 200'000;
    std::thread producer([&] {
        std::vector<float> block(300);
        for (int next = 0; next < total;) {
            const int count = std::min<int>(static_cast<int>(block.size()), total - next);
            std::iota(block.begin(), block.begin() + count, static_cast<float>(next));
            // Advances only by what the ring took: if 100 of 300 fit, the next block starts at the
            // first sample refused.
            next += static_cast<int>(ring.write(block.data(), static_cast<std::size_t>(count)));
        }
    });
    std::vector<float> block(257);
    int expected = 0;
    bool inOrder = true;
    while (expected < total) {
        const auto got = ring.read(block.data(), block.size());
        for (std::size_t i = 0; i < got; ++i)
            inOrder = inOrder && block[i] == static_cast<float>(expected++);
        if (got == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

} // namespace
} // namespace zivo::audio
