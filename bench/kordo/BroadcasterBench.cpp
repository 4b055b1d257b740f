// Broadcast costs: no subscriber (no allocation), one newest-64 subscriber, and a sustained rate to
// four unbounded subscribers with every value delivered.
#include "Kordo/Base/Broadcaster.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {

// Per thread, so the count is the measuring thread's own and counting costs no shared cache line.
thread_local std::int64_t allocations = 0;

} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

void BM_BroadcastWithoutSubscriber(benchmark::State& state)
{
    kordo::Broadcaster<std::int64_t> broadcaster(64);
    std::int64_t value = 0;
    const auto before = allocations;
    for (auto _ : state)
        broadcaster.broadcast(++value);
    state.counters["allocs/op"] = benchmark::Counter(double(allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_BroadcastWithoutSubscriber);

void BM_BroadcastToOneNewest64(benchmark::State& state)
{
    kordo::Broadcaster<std::int64_t> broadcaster(64);
    auto stream = broadcaster.subscribe(kordo::EventBufferingPolicy::newest(64));
    std::int64_t value = 0;
    const auto before = allocations;
    for (auto _ : state)
        broadcaster.broadcast(++value);
    state.counters["allocs/op"] = benchmark::Counter(double(allocations - before) / double(state.iterations()));
    broadcaster.finish();
}
BENCHMARK(BM_BroadcastToOneNewest64);

// Four consumers drain their unbounded streams while one producer broadcasts; the rate counts
// values delivered to every consumer, and a loss fails the run.
void BM_SustainedToFourUnbounded(benchmark::State& state)
{
    constexpr int consumers = 4;
    constexpr std::int64_t batch = 100000;
    for (auto _ : state) {
        kordo::Broadcaster<std::int64_t> broadcaster(64);
        std::vector<std::jthread> threads;
        std::atomic<int> complete{0};
        for (int i = 0; i < consumers; ++i) {
            threads.emplace_back([&, stream = broadcaster.subscribe(kordo::EventBufferingPolicy::unbounded())]() mutable {
                std::int64_t expected = 0;
                while (auto value = stream.next()) {
                    if (*value != expected++)
                        return;
                }
                if (expected == batch)
                    complete.fetch_add(1);
            });
        }
        for (std::int64_t value = 0; value < batch; ++value)
            broadcaster.broadcast(value);
        broadcaster.finish();
        threads.clear();
        if (complete.load() != consumers)
            state.SkipWithError("a consumer lost or reordered values");
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_SustainedToFourUnbounded)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
