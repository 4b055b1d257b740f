/*
 * Exercises a broadcaster that copies values into a separate buffer per subscription, and runs an
 * attach hook when the first subscriber arrives and a detach hook when the last one leaves. Hooks
 * run on a queue away from the subscribing thread, so the tests call
 * waitForPendingReconciliation() before they read settled hook counts. Hooks records the calls and
 * their order, and its gates freeze a hook midway so that subscriptions can change underneath it.
 * Streams are read through drain(), usually after finish() has ended them.
 */
#include "Kordo/Base/Broadcaster.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kordo {
namespace {

using namespace std::chrono_literals;

// Reads until the stream yields nothing, either because it has ended or because 5 s passed without
// a value. The deadline restarts for each value. Callers finish the broadcaster first, otherwise
// the last read waits out the full 5 s.
std::vector<int> drain(EventStream<int>& stream)
{
    std::vector<int> values;
    while (auto value = stream.nextBefore(std::chrono::steady_clock::now() + 5s))
        values.push_back(*value);
    return values;
}

// Both ends are included, so range(24, 39) has 16 values; it is empty when last is below first.
std::vector<int> range(int first, int last)
{
    std::vector<int> values;
    for (int value = first; value <= last; ++value)
        values.push_back(value);
    return values;
}

// A gate a hook can be held at while the test changes the subscriptions.
class Gate {
public:
    // Close the gate before triggering the hook, or the hook may already have gone through.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Counts the arrival even when the gate is open, then blocks until it opens. Arrivals and
    // opening share one condition variable, so notify_all is needed to reach whichever side is
    // waiting.
    void passThrough()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // The count is cumulative, so earlier passes through an open gate are included. The time limit
    // turns a hook that never runs into a failure instead of a hang, but the fatal assertion
    // returns only from this function, not from the calling test.
    void waitForArrivals(int count)
    {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_changed.wait_for(lock, 10s, [&] { return m_arrived >= count; }));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    // Guarded by m_mutex like m_open, and never reset.
    int m_arrived = 0;
};

// Counts hook calls and checks that the hooks alternate, attach first, never overlapping.
struct Hooks {
    // Atomic because the hooks write these on another thread while the test reads them.
    std::atomic<int> attaches{0};
    std::atomic<int> detaches{0};
    std::atomic<bool> attached{false};
    // Stays set once an ordering error is seen, so a single check at the end of a test covers the
    // whole run.
    std::atomic<bool> misordered{false};
    Gate attachGate;
    Gate detachGate;

    // The returned hook captures this, so the Hooks object must outlive the broadcaster's use of
    // it. The tests declare it first for that reason.
    Broadcaster<int>::Hook attach()
    {
        return [this] {
            // The gate comes before the flags, so a held hook has arrived but is not yet counted
            // as attached.
            attachGate.passThrough();
            // exchange() returns the previous state: true here means a second attach with no
            // detach between them. The detach hook makes the mirrored check.
            if (attached.exchange(true))
                misordered = true;
            ++attaches;
        };
    }
    Broadcaster<int>::Hook detach()
    {
        return [this] {
            detachGate.passThrough();
            if (!attached.exchange(false))
                misordered = true;
            ++detaches;
        };
    }
};

TEST(BroadcasterTests, BufferingPoliciesKeepTheNewestOrEverything)
{
    struct Case {
        const char* name;
        std::optional<EventBufferingPolicy> policy;
        std::int64_t defaultBufferSize;
        int broadcasts;
        std::vector<int> expected;
    };
    // With 40 values, 0 to 39, newest(16) keeps 24 to 39. Counts of 0 or below still keep one
    // value, and the default size applies only when no policy is given: newest(64) keeps all ten
    // values despite a default of 1.
    const std::vector<Case> cases = {
        {"newest 16", EventBufferingPolicy::newest(16), 128, 40, range(24, 39)},
        {"newest 0", EventBufferingPolicy::newest(0), 128, 40, {39}},
        {"newest -5", EventBufferingPolicy::newest(-5), 128, 40, {39}},
        {"default of 0", std::nullopt, 0, 40, {39}},
        {"default of 3", std::nullopt, 3, 40, {37, 38, 39}},
        {"newest larger than needed", EventBufferingPolicy::newest(64), 1, 10, range(0, 9)},
        {"unbounded", EventBufferingPolicy::unbounded(), 1, 5000, range(0, 4999)},
    };
    for (const auto& [name, policy, defaultBufferSize, broadcasts, expected] : cases) {
        Broadcaster<int> broadcaster(defaultBufferSize);
        auto stream = broadcaster.subscribe(policy);
        // Everything is sent before anything is read, which forces the buffer to overflow where
        // the policy has a limit.
        for (int value = 0; value < broadcasts; ++value)
            broadcaster.broadcast(value);
        broadcaster.finish();
        EXPECT_EQ(drain(stream), expected) << name;
    }
}

TEST(BroadcasterTests, PoliciesCompareByCaseAndCount)
{
    EXPECT_EQ(EventBufferingPolicy::unbounded(), EventBufferingPolicy::unbounded());
    EXPECT_EQ(EventBufferingPolicy::newest(4), EventBufferingPolicy::newest(4));
    EXPECT_NE(EventBufferingPolicy::newest(4), EventBufferingPolicy::newest(5));
    // A count of 0 is not a marker for unlimited.
    EXPECT_NE(EventBufferingPolicy::newest(0), EventBufferingPolicy::unbounded());
}

TEST(BroadcasterTests, FiltersChooseWhatEachSubscriberReceives)
{
    Broadcaster<int> broadcaster(64);
    EXPECT_FALSE(broadcaster.hasSubscribers());
    EXPECT_FALSE(broadcaster.hasSubscriberAccepting(1));

    // hasSubscriberAccepting() consults the filters, so 3 is refused while this is the only
    // subscriber and accepted once an unfiltered one joins.
    auto evens = broadcaster.subscribe(std::nullopt, [](int value) { return value % 2 == 0; });
    EXPECT_TRUE(broadcaster.hasSubscribers());
    EXPECT_TRUE(broadcaster.hasSubscriberAccepting(2));
    EXPECT_FALSE(broadcaster.hasSubscriberAccepting(3));

    auto everything = broadcaster.subscribe();
    EXPECT_TRUE(broadcaster.hasSubscriberAccepting(3));

    for (int value = 0; value < 6; ++value)
        broadcaster.broadcast(value);
    broadcaster.finish();
    EXPECT_EQ(drain(evens), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(drain(everything), range(0, 5));
    EXPECT_FALSE(broadcaster.hasSubscribers());
}

TEST(BroadcasterTests, BroadcastIntervalCountsTheSubscribersServed)
{
    // Static storage is needed because the message handler must be a plain function pointer, so
    // its lambda cannot capture.
    static std::mutex messagesMutex;
    static std::vector<std::string> messages;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (std::string(context.category) != "org.kordo")
            return;
        std::lock_guard lock(messagesMutex);
        messages.push_back(text.toStdString());
    });
    QLoggingCategory::setFilterRules(QStringLiteral("org.kordo.debug=true"));
    const auto lastMessage = [] {
        std::lock_guard lock(messagesMutex);
        return messages.empty() ? std::string() : messages.back();
    };

    Broadcaster<int> broadcaster(8);
    broadcaster.broadcast(1);
    // rfind with position 0 tests for a prefix, which leaves the rest of the message free to vary.
    EXPECT_EQ(lastMessage().rfind("Broadcaster.broadcast subs=0 ", 0), 0u) << lastMessage();

    auto odd = broadcaster.subscribe(std::nullopt, [](int value) { return value % 2 == 1; });
    auto all = broadcaster.subscribe();
    // Two subscribers exist, but only the unfiltered one takes 2, so the logged count is 1.
    broadcaster.broadcast(2);
    EXPECT_EQ(lastMessage().rfind("Broadcaster.broadcast subs=1 ", 0), 0u) << lastMessage();
    broadcaster.broadcast(3);
    EXPECT_EQ(lastMessage().rfind("Broadcaster.broadcast subs=2 ", 0), 0u) << lastMessage();

    broadcaster.finish();
    broadcaster.broadcast(5);
    EXPECT_EQ(lastMessage().rfind("Broadcaster.broadcast subs=0 ", 0), 0u) << lastMessage();

    // Filter rules and message handler are process-wide and would affect later tests. The checks
    // above are non-fatal, so these lines run even after a failure.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
}

TEST(BroadcasterTests, HooksRunOnlyWhileSomebodySubscribes)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());

    auto first = broadcaster.subscribe();
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(hooks.attaches, 1);

    auto second = broadcaster.subscribe();
    // The first subscription is still active, so the subscriber count goes 1, 2, 1 and never
    // reaches zero.
    second.cancel();
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_EQ(hooks.detaches, 0);

    // A new subscription taking the place of the first: no hook either.
    first = broadcaster.subscribe();
    // The right-hand side subscribes before the assignment drops the old stream, so there is no
    // moment without a subscriber.
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_EQ(hooks.detaches, 0);

    first.cancel();
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(hooks.detaches, 1);

    {
        auto again = broadcaster.subscribe();
        broadcaster.waitForPendingReconciliation();
        EXPECT_EQ(hooks.attaches, 2);
    }
    // Leaving the scope destroyed the stream, which ends its subscription just as cancel() does.
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(hooks.detaches, 2);
    EXPECT_FALSE(hooks.misordered);
}

TEST(BroadcasterTests, SubscriptionEndedBeforeItsReconciliationRunsNoHook)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());
    auto first = broadcaster.subscribe();
    broadcaster.waitForPendingReconciliation();

    // Hold the queue in the detach hook while a second subscription comes and goes.
    hooks.detachGate.close();
    first.cancel();
    // Waits until the detach hook is really running; otherwise the next subscription could arrive
    // before the detach began and change what is tested.
    hooks.detachGate.waitForArrivals(1);
    // By the time the queue looks at this subscription it is gone again and the hooks are already
    // detached, so there is nothing to do.
    broadcaster.subscribe().cancel();
    hooks.detachGate.open();
    broadcaster.waitForPendingReconciliation();

    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_EQ(hooks.detaches, 1);
    EXPECT_FALSE(hooks.misordered);
}

TEST(BroadcasterTests, StaleAttachIsFollowedByADetach)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());
    hooks.attachGate.close();
    auto stream = broadcaster.subscribe();
    // The attach hook has started but not finished, so finish() below removes the subscriber while
    // the attach is still under way. A detach must follow to balance it.
    hooks.attachGate.waitForArrivals(1);
    // A value broadcast while the attach hook runs is delivered normally.
    broadcaster.broadcast(7);
    broadcaster.finish();
    hooks.attachGate.open();
    broadcaster.waitForPendingReconciliation();

    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_EQ(hooks.detaches, 1);
    EXPECT_FALSE(hooks.misordered);
    // Ending a stream keeps what it has buffered: 7 was sent before finish() and is still
    // delivered.
    EXPECT_EQ(drain(stream), std::vector<int>{7});
}

TEST(BroadcasterTests, FinishEndsEveryStreamDetachesOnceAndClosesForGood)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());
    std::vector<EventStream<int>> streams;
    for (int i = 0; i < 3; ++i)
        streams.push_back(broadcaster.subscribe());
    broadcaster.waitForPendingReconciliation();
    broadcaster.broadcast(1);

    broadcaster.finish();
    // A second finish() must change nothing, in particular not run the detach hook again.
    broadcaster.finish();
    broadcaster.waitForPendingReconciliation();
    for (auto& stream : streams) {
        EXPECT_EQ(drain(stream), std::vector<int>{1});
        // Drained means ended with an empty buffer, so it is checked only after the values have
        // been read.
        EXPECT_TRUE(stream.isDrained());
    }
    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_EQ(hooks.detaches, 1);

    // Subscribing to a finished broadcaster gives a stream that has already ended, so next() below
    // returns at once and no attach hook runs.
    auto late = broadcaster.subscribe();
    EXPECT_TRUE(late.isDrained());
    EXPECT_FALSE(broadcaster.hasSubscribers());
    EXPECT_FALSE(broadcaster.hasSubscriberAccepting(1));
    broadcaster.broadcast(2);
    broadcaster.waitForPendingReconciliation();
    EXPECT_EQ(late.next(), std::nullopt);
    EXPECT_EQ(hooks.attaches, 1);
    EXPECT_FALSE(hooks.misordered);
}

TEST(BroadcasterTests, FinishSubscribersKeepsTheBroadcasterOpen)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());
    auto before = broadcaster.subscribe();
    broadcaster.finishSubscribers();
    // next() has no deadline here, so this returns only because finishSubscribers() ended the
    // stream.
    EXPECT_EQ(before.next(), std::nullopt);

    auto after = broadcaster.subscribe();
    broadcaster.broadcast(3);
    EXPECT_EQ(after.nextBefore(std::chrono::steady_clock::now() + 5s), 3);
    broadcaster.waitForPendingReconciliation();
    // Hook counts are not checked, since the first subscription may end before its attach is
    // processed. Only the final state and the alternation are certain.
    EXPECT_TRUE(hooks.attached);
    broadcaster.finish();
    broadcaster.waitForPendingReconciliation();
    EXPECT_FALSE(hooks.attached);
    EXPECT_FALSE(hooks.misordered);
}

TEST(BroadcasterTests, StopRequestEndsAWaitingSubscription)
{
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());
    std::atomic<bool> ended{false};
    // The capture subscribes on the test thread before the consumer starts, so the broadcast below
    // cannot precede the subscription. std::jthread supplies the stop token.
    std::jthread consumer([&, stream = broadcaster.subscribe()](std::stop_token stop) mutable {
        while (stream.next(stop)) {
        }
        ended = true;
    });
    broadcaster.broadcast(1);
    // The stop may arrive before or after the value is read, so the test makes no claim about
    // receiving it.
    consumer.request_stop();
    consumer.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(broadcaster.hasSubscribers());
    broadcaster.waitForPendingReconciliation();
    EXPECT_FALSE(hooks.attached);
    EXPECT_FALSE(hooks.misordered);
}

TEST(BroadcasterTests, DestructionEndsNoStreamAndRunsNoHook)
{
    Hooks hooks;
    auto broadcaster = std::make_unique<Broadcaster<int>>(8, hooks.attach(), hooks.detach());
    auto stream = broadcaster->subscribe();
    // Lets the attach hook finish first, so that a detach would be the next hook due when the
    // broadcaster is destroyed.
    broadcaster->waitForPendingReconciliation();
    broadcaster.reset();

    // A deadline of now makes this a poll. An empty result alone could also mean an ended stream,
    // so isDrained() is what shows that this one is still open.
    EXPECT_EQ(stream.nextBefore(std::chrono::steady_clock::now()), std::nullopt);
    EXPECT_FALSE(stream.isDrained());
    // The stream outlives its broadcaster here, so cancel() has to cope with its absence.
    stream.cancel();
    EXPECT_EQ(hooks.detaches, 0);
}

// Several producers and consumers at once, while other subscriptions come and go: every consumer
// gets every value of every producer, each producer's values in order, and the hooks alternate.
TEST(BroadcasterTests, ManyProducersAndSubscribersAtOnce)
{
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    constexpr int consumers = 4;
    Hooks hooks;
    Broadcaster<int> broadcaster(8, hooks.attach(), hooks.detach());

    std::vector<EventStream<int>> streams;
    // Unbounded, because the default buffer of 8 would drop values whenever a consumer fell
    // behind. The filter accepts every value sent, so it is exercised without changing the
    // expected totals.
    for (int i = 0; i < consumers; ++i)
        streams.push_back(broadcaster.subscribe(EventBufferingPolicy::unbounded(), [](int value) { return value >= 0; }));

    std::atomic<int> complete{0};
    std::vector<std::jthread> threads;
    for (auto& stream : streams) {
        threads.emplace_back([&complete, stream = std::move(stream)]() mutable {
            std::vector<int> nextOf(producers, 0);
            int received = 0;
            bool ordered = true;
            while (auto value = stream.next()) {
                // A value encodes its producer and its position: 4001 is producer 2, position 1.
                // Order is checked per producer only, as the interleaving between producers is
                // arbitrary.
                const int producer = *value / perProducer;
                ordered = ordered && *value % perProducer == nextOf[producer]++;
                ++received;
            }
            if (ordered && received == producers * perProducer)
                ++complete;
        });
    }
    std::atomic<bool> producing{true};
    std::jthread churn([&] {
        while (producing) {
            // Lives for one iteration, so subscriptions constantly come and go. The consumers'
            // streams keep the subscriber count above zero meanwhile.
            auto passing = broadcaster.subscribe(EventBufferingPolicy::newest(1));
            broadcaster.hasSubscriberAccepting(1);
        }
    });
    {
        // The scope joins the producers through the jthread destructors, so every value has been
        // broadcast before finish() is called.
        std::vector<std::jthread> producerThreads;
        for (int producer = 0; producer < producers; ++producer) {
            producerThreads.emplace_back([&broadcaster, producer] {
                for (int i = 0; i < perProducer; ++i)
                    broadcaster.broadcast(producer * perProducer + i);
            });
        }
    }
    producing = false;
    churn.join();
    broadcaster.finish();
    // Joins the consumers. Destroying a jthread also requests a stop, but these call next()
    // without a token, so they read on until their buffers are empty.
    threads.clear();
    broadcaster.waitForPendingReconciliation();

    EXPECT_EQ(complete, consumers);
    EXPECT_FALSE(hooks.misordered);
    EXPECT_FALSE(hooks.attached);
    // The number of attaches depends on timing, so only the balance is checked.
    EXPECT_EQ(hooks.attaches, hooks.detaches);
}

} // namespace
} // namespace kordo
