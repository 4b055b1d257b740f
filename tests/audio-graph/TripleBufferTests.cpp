#include "platform/audio-graph/TripleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

namespace zivo::audio {
namespace {

using Block = std::array<long, 64>;

void write(TripleBuffer<Block>& buffer, long value)
{
    buffer.writeSlot().fill(value);
    buffer.publish();
}

TEST(TripleBuffer, TheReaderGetsTheNewestPublishedValue)
{
    TripleBuffer<Block> buffer(Block{});
    EXPECT_EQ(buffer.read()[0], 0) << "the initial value until something is published";
    write(buffer, 1);
    write(buffer, 2);
    EXPECT_EQ(buffer.read()[0], 2);
    EXPECT_EQ(buffer.read()[0], 2) << "read again without news";
    write(buffer, 3);
    EXPECT_EQ(buffer.read()[0], 3);
}

// A writer thread publishes blocks filled with ever larger numbers: every block the reader sees is whole
// (one number throughout) and never older than the one before.
TEST(TripleBuffer, ConcurrentReadsSeeWholeValuesInOrder)
{
    TripleBuffer<Block> buffer(Block{});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (long value = 1; value <= 200000; ++value)
            write(buffer, value);
        done = true;
    });
    long last = 0;
    bool whole = true;
    bool ordered = true;
    while (!done.load() || last < 200000) {
        const Block& block = buffer.read();
        whole = whole && std::ranges::all_of(block, [&](long v) { return v == block[0]; });
        ordered = ordered && block[0] >= last;
        last = block[0];
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, 200000);
}

} // namespace
} // namespace zivo::audio
