// Fans values produced on any thread out to any number of subscriber streams. An owner may switch
// an expensive source on while somebody subscribes: the attach hook runs when the first subscriber
// arrives and the detach hook once the last is gone, one at a time on the Broadcaster's own serial
// queue, repeated until the source's state matches the subscriber table.
#pragma once

#include "Kordo/Base/EventBufferingPolicy.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/Base/Mutex.h"
#include "Kordo/Base/Signposts.h"

#include "platform/base/WorkQueue.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kordo {

template <typename Element>
class Broadcaster {
public:
    using Filter = std::function<bool(const Element&)>;
    using Hook = std::function<void()>;

    explicit Broadcaster(std::int64_t defaultBufferSize, Hook onFirstSubscriber = {}, Hook onLastUnsubscribed = {})
        : m_shared(std::make_shared<Shared>(defaultBufferSize, std::move(onFirstSubscriber), std::move(onLastUnsubscribed)))
    {
    }

    // Ends nothing and runs no hook: the owner ends its Broadcaster in its own teardown.
    ~Broadcaster() = default;

    Broadcaster(const Broadcaster&) = delete;
    Broadcaster& operator=(const Broadcaster&) = delete;

    // No policy: newest with the default buffer size. A `newest` count below 1 keeps one value.
    // After finish() the stream has already ended.
    EventStream<Element> subscribe(std::optional<EventBufferingPolicy> policy = std::nullopt, Filter filter = {})
    {
        auto [stream, continuation] = EventStream<Element>::make(policy.value_or(EventBufferingPolicy::newest(m_shared->defaultBufferSize)));
        auto subscriber = std::make_shared<const Subscriber>(Subscriber{continuation, std::move(filter)});
        const auto id = m_shared->state.withLock([&](State& state) -> std::optional<std::int64_t> {
            if (state.terminated)
                return std::nullopt;
            const auto id = state.nextID++;
            state.subscribers.emplace(id, std::move(subscriber));
            if (state.subscribers.size() == 1)
                m_shared->scheduleReconciliation();
            return id;
        });
        if (!id) {
            continuation.finish();
            return std::move(stream);
        }
        continuation.setOnTermination([weakShared = std::weak_ptr<Shared>(m_shared), id = *id] {
            if (auto shared = weakShared.lock())
                shared->remove(id);
        });
        return std::move(stream);
    }

    // Hands `value` to every current subscriber whose filter accepts it; never waits for a consumer.
    void broadcast(const Element& value)
    {
        SignpostInterval interval("Broadcaster.broadcast");
        Snapshot snapshot = m_shared->state.withLock([](const State& state) {
            Snapshot taken;
            if (state.terminated || state.subscribers.empty())
                return taken;
            if (state.subscribers.size() == 1) {
                taken.single = state.subscribers.begin()->second;
                return taken;
            }
            taken.many.reserve(state.subscribers.size());
            for (const auto& entry : state.subscribers)
                taken.many.push_back(entry.second);
            return taken;
        });
        long count = 0;
        const auto serve = [&](const Subscriber& subscriber) {
            if (subscriber.filter && !subscriber.filter(value))
                return;
            subscriber.continuation.yield(value);
            ++count;
        };
        if (snapshot.single)
            serve(*snapshot.single);
        for (const auto& subscriber : snapshot.many)
            serve(*subscriber);
        if (interval.isEnabled())
            interval.end(QStringLiteral("subs=%1").arg(count));
    }

    // Ends every current subscription and closes the Broadcaster for good.
    void finish() { endSubscribers(true); }

    // Ends every current subscription; later subscriptions are served as usual.
    void finishSubscribers() { endSubscribers(false); }

    bool hasSubscribers() const
    {
        return m_shared->state.withLock([](const State& state) { return !state.subscribers.empty(); });
    }

    // Whether some subscriber would take `probe`. The filters run under the lock, so a filter
    // must never call its own Broadcaster.
    bool hasSubscriberAccepting(const Element& probe) const
    {
        return m_shared->state.withLock([&](const State& state) {
            return std::ranges::any_of(state.subscribers, [&](const auto& entry) {
                return !entry.second->filter || entry.second->filter(probe);
            });
        });
    }

    // Blocks until every reconciliation scheduled before the call has run. Never call it from a hook.
    void waitForPendingReconciliation()
    {
        m_shared->reconciliation.sync([] {});
    }

private:
    struct Subscriber {
        typename EventStream<Element>::Continuation continuation;
        Filter filter;
    };
    using SubscriberRef = std::shared_ptr<const Subscriber>;

    struct State {
        std::int64_t nextID = 0;
        std::unordered_map<std::int64_t, SubscriberRef> subscribers;
        bool attached = false;
        bool terminated = false;
    };

    // The subscribers one broadcast serves: none and one, the common cases, build no array.
    struct Snapshot {
        SubscriberRef single;
        std::vector<SubscriberRef> many;
    };

    // What the streams' termination handlers and the reconciliation jobs reach through weak references.
    struct Shared : std::enable_shared_from_this<Shared> {
        Shared(std::int64_t defaultBufferSize, Hook onFirstSubscriber, Hook onLastUnsubscribed)
            : defaultBufferSize(defaultBufferSize)
            , onFirstSubscriber(std::move(onFirstSubscriber))
            , onLastUnsubscribed(std::move(onLastUnsubscribed))
        {
        }

        // Only enqueues, so it may run under the state lock.
        void scheduleReconciliation()
        {
            reconciliation.async([weakSelf = this->weak_from_this()] {
                if (auto self = weakSelf.lock())
                    self->reconcile();
            });
        }

        void reconcile()
        {
            for (;;) {
                const auto [wanted, attached] = state.withLock([](const State& current) {
                    return std::pair(!current.subscribers.empty(), current.attached);
                });
                if (wanted == attached)
                    return;
                const Hook& hook = wanted ? onFirstSubscriber : onLastUnsubscribed;
                if (hook)
                    hook();
                state.withLock([wanted](State& current) { current.attached = wanted; });
            }
        }

        void remove(std::int64_t id)
        {
            SubscriberRef removed;
            state.withLock([&](State& current) {
                const auto found = current.subscribers.find(id);
                if (found == current.subscribers.end())
                    return;
                removed = std::move(found->second);
                current.subscribers.erase(found);
                if (current.subscribers.empty())
                    scheduleReconciliation();
            });
        }

        const std::int64_t defaultBufferSize;
        const Hook onFirstSubscriber;
        const Hook onLastUnsubscribed;
        Mutex<State> state;
        zivo::base::WorkQueue reconciliation{"kordo.broadcaster.reconciliation"};
    };

    void endSubscribers(bool terminate)
    {
        std::vector<SubscriberRef> ended;
        m_shared->state.withLock([&](State& state) {
            if (terminate)
                state.terminated = true;
            ended.reserve(state.subscribers.size());
            for (auto& entry : state.subscribers)
                ended.push_back(std::move(entry.second));
            state.subscribers.clear();
            if (!ended.empty())
                m_shared->scheduleReconciliation();
        });
        for (const auto& subscriber : ended)
            subscriber->continuation.finish();
    }

    std::shared_ptr<Shared> m_shared;
};

} // namespace kordo
