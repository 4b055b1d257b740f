/*
 * Tests the stream that carries values from a producer's continuation to a single consumer, mostly
 * across two threads. Values yielded go into a buffer, either unbounded or keeping the newest few,
 * and the consumer takes them by waiting in next or nextBefore, or has them delivered on the GUI
 * thread. The producer ends a stream with finish, which lets the buffer run empty first; the
 * consumer ends it with cancel or by dropping the stream, which discards the buffer. Threaded
 * tests join their consumer before reading its results, since the received vectors have no lock.
 */
#include "Kordo/Base/EventStream.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

TEST(EventStreamTests, FinishKeepsWhatIsBufferedAndCancelDropsIt)
{
    {
        auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::unbounded());
        continuation.yield(1);
        continuation.yield(2);
        continuation.finish();
        // Comes after the end, so it is dropped: next gives 1 and 2, then nothing.
        continuation.yield(3);
        // Finished but not drained, as two values still wait. Drained needs both the end and an
        // empty buffer.
        EXPECT_FALSE(stream.isDrained());
        EXPECT_EQ(stream.next(), 1);
        EXPECT_EQ(stream.next(), 2);
        EXPECT_EQ(stream.next(), std::nullopt);
        EXPECT_TRUE(stream.isDrained());
    }
    for (const auto policy : {EventBufferingPolicy::unbounded(), EventBufferingPolicy::newest(4)}) {
        auto [stream, continuation] = EventStream<int>::make(policy);
        continuation.yield(1);
        continuation.yield(2);
        EXPECT_EQ(stream.next(), 1);
        // The 2 is still buffered here and goes with the cancel; the 3 yielded afterwards is not
        // taken in either.
        stream.cancel();
        continuation.yield(3);
        EXPECT_EQ(stream.next(), std::nullopt);
        EXPECT_TRUE(stream.isDrained());
    }
}

TEST(EventStreamTests, TerminationHandlerRunsExactlyOnce)
{
    // Either side can end the stream first, and the other's end then follows. A handler set only
    // after the end must still run, or an owner that registers late would never clean up.
    struct Case {
        const char* name;
        bool finishFirst;
        bool handlerAfterEnd;
    };
    for (const auto& [name, finishFirst, handlerAfterEnd] :
         {Case{"finish, then cancel", true, false}, Case{"cancel, then finish", false, false},
          Case{"handler set after the end", true, true}}) {
        std::atomic<int> runs{0};
        auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::newest(1));
        if (!handlerAfterEnd)
            continuation.setOnTermination([&] { ++runs; });
        if (finishFirst) {
            continuation.finish();
            stream.cancel();
        } else {
            stream.cancel();
            continuation.finish();
        }
        if (handlerAfterEnd)
            continuation.setOnTermination([&] { ++runs; });
        // One more end after the handler has run, to show that repeating it does not run the
        // handler again.
        continuation.finish();
        EXPECT_EQ(runs, 1) << name;
    }
}

TEST(EventStreamTests, DroppingTheStreamEndsIt)
{
    std::atomic<int> runs{0};
    auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::newest(1));
    continuation.setOnTermination([&] { ++runs; });
    {
        // The moved-to stream dies at the closing brace and ends the stream. The moved-from one is
        // still alive at the check, so the handler's run can only come from the drop.
        auto dropped = std::move(stream);
    }
    EXPECT_EQ(runs, 1);
}

TEST(EventStreamTests, NextBeforeGivesUpAtTheDeadlineAndLeavesTheStreamOpen)
{
    auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::unbounded());
    // An empty result means either the deadline or the end of the stream; isDrained tells the two
    // apart.
    EXPECT_EQ(stream.nextBefore(std::chrono::steady_clock::now() + 1ms), std::nullopt);
    EXPECT_FALSE(stream.isDrained());
    // The continuation is copied into the thread, so the producer does not depend on the test's
    // own copy.
    std::jthread producer([continuation] { continuation.yield(5); });
    EXPECT_EQ(stream.nextBefore(std::chrono::steady_clock::now() + 10s), 5);
}

TEST(EventStreamTests, WaitingConsumerWakesForEveryValueAndTheEnd)
{
    auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::unbounded());
    std::vector<int> received;
    // The stream moves into the lambda, so it lives on the consumer's side alone; mutable is
    // needed because next changes it.
    std::jthread consumer([&received, stream = std::move(stream)]() mutable {
        while (auto value = stream.next())
            received.push_back(*value);
    });
    for (int value = 0; value < 1000; ++value)
        continuation.yield(value);
    // This is what ends the consumer's loop. Without it next would wait on after the last value,
    // and the join would never return.
    continuation.finish();
    consumer.join();
    ASSERT_EQ(received.size(), 1000u);
    for (int value = 0; value < 1000; ++value)
        ASSERT_EQ(received[value], value);
}

// Values far apart: the consumer has gone to sleep before each one arrives, and each one wakes it,
// whichever way it waits.
TEST(EventStreamTests, ASleepingConsumerIsWokenByEachValue)
{
    constexpr int count = 200;
    struct Case {
        const char* name;
        EventBufferingPolicy policy;
        bool withDeadline;
    };
    for (const auto& [name, policy, withDeadline] : {Case{"unbounded, next", EventBufferingPolicy::unbounded(), false},
                                                     Case{"newest, next", EventBufferingPolicy::newest(4), false},
                                                     Case{"newest, before a deadline", EventBufferingPolicy::newest(4), true}}) {
        auto [stream, continuation] = EventStream<int>::make(policy);
        std::atomic<int> received{0};
        std::atomic<bool> ordered{true};
        std::jthread consumer([&, withDeadline, stream = std::move(stream)]() mutable {
            for (int expected = 0;; ++expected) {
                // With a deadline, a missed wake-up shows as an empty result, so the consumer
                // leaves early and the counts fall short. Plain next would sleep on instead, until
                // the finish below.
                const auto value = withDeadline ? stream.nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s)) : stream.next();
                if (!value)
                    return;
                // Only the consumer writes this flag, so reading it and then storing it need not
                // be one atomic step.
                ordered = ordered && *value == expected;
                ++received;
            }
        });
        int delivered = 0;
        for (; delivered < count; ++delivered) {
            continuation.yield(delivered);
            // The next value is held back until this one is counted. That keeps the buffer at one
            // value at most, so even the bounded policy has nothing to drop here.
            if (!zivo::test::waitUntil([&] { return received == delivered + 1; }))
                break;
        }
        // Also reached after a failed wait, so that a consumer still asleep in next can end and be
        // joined.
        continuation.finish();
        consumer.join();
        EXPECT_EQ(delivered, count) << name;
        EXPECT_EQ(received, count) << name;
        EXPECT_TRUE(ordered) << name;
    }
}

// A consumer slower than its producer loses values to a bounded buffer, but never their order, and
// always receives the last one before the end.
TEST(EventStreamTests, BoundedStreamUnderABusyProducerKeepsOrderAndTheNewestValue)
{
    // Far more values than the 1 or 8 the buffer keeps, so a consumer that falls behind finds
    // gaps; the test therefore never expects a full count.
    constexpr int count = 20000;
    for (const std::int64_t capacity : {1, 8}) {
        auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::newest(capacity));
        std::vector<int> received;
        std::jthread consumer([&received, stream = std::move(stream)]() mutable {
            while (auto value = stream.next())
                received.push_back(*value);
        });
        std::jthread producer([continuation] {
            for (int value = 0; value < count; ++value)
                continuation.yield(value);
            continuation.finish();
        });
        producer.join();
        consumer.join();
        ASSERT_FALSE(received.empty()) << capacity;
        // Strictly increasing: no value repeats or comes back out of order.
        EXPECT_EQ(std::ranges::adjacent_find(received, std::greater_equal<>{}), received.end()) << capacity;
        // The newest policy gives up older values first, and finish keeps what is buffered, so
        // 19999 must arrive however much was lost before it.
        EXPECT_EQ(received.back(), count - 1) << capacity;
    }
}

TEST(EventStreamTests, DeliversInOrderOnTheGuiThreadThenEnds)
{
    auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::unbounded());
    // Yielded before any delivery is set up: it waits in the buffer and has to come first, ahead
    // of the producer's 1 to 499.
    continuation.yield(0);
    std::vector<int> received;
    int ends = 0;
    bool onGuiThread = true;
    stream.deliverOnGuiThread(
        [&](const int& value) {
            onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            received.push_back(value);
        },
        [&] { ++ends; });
    std::jthread producer([continuation] {
        for (int value = 1; value < 500; ++value)
            continuation.yield(value);
        continuation.finish();
    });
    producer.join();
    ASSERT_TRUE(zivo::test::waitUntil([&] { return ends == 1; }));
    EXPECT_TRUE(onGuiThread);
    ASSERT_EQ(received.size(), 500u);
    for (int value = 0; value < 500; ++value)
        ASSERT_EQ(received[value], value);
    // Lets anything still posted to the GUI thread run, so a second call of the end handler would
    // show up now.
    QCoreApplication::processEvents();
    EXPECT_EQ(ends, 1);
}

TEST(EventStreamTests, CancelStopsDeliveryEvenOfPostedValues)
{
    auto [stream, continuation] = EventStream<int>::make(EventBufferingPolicy::newest(8));
    int delivered = 0;
    bool ended = false;
    stream.deliverOnGuiThread([&](const int&) { ++delivered; }, [&] { ended = true; });
    // Delivery may already be posted to the GUI thread, but it cannot have run, as the event loop
    // has not turned yet. The cancel must therefore hold at the moment of delivery, not just when
    // values are posted.
    continuation.yield(1);
    stream.cancel();
    continuation.yield(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    // The consumer's own cancel does not call the end handler, whereas the producer's finish does.
    EXPECT_FALSE(ended);
}

} // namespace
} // namespace kordo
