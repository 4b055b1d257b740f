// Calls into a library linked through generated stubs: it is loaded on the first call, once, whichever threads
// call at once; arguments in every kind of register and on the stack reach it, an exception passes back through
// it, unwinding from inside the load reaches the caller, and a library that cannot be loaded ends the program
// with its name.
#include "tests/deferred-libraries/Probe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <barrier>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr const char* probeName = "libzivo_deferred_probe.so";

bool probeLoaded()
{
    void* handle = dlopen(probeName, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

long expectedMix(long seed)
{
    return seed + 10 * 2 + 100 * 3 + 1000 * 4 + 10000 * 5 + 100000 * 6 + 1000000 * 7 + static_cast<long>(0.5 * 2 + 1.5 * 4 + 2.5 * 8);
}

[[gnu::noinline]] long firstCall()
{
    return zivo_probe_mix(1, 0.5, 2, 1.5, 3, 4, 5, 6, 7, 2.5);
}

void throwFrom(void* what)
{
    throw std::runtime_error(static_cast<const char*>(what));
}

TEST(DeferredLibrary, ThreadsCallingAtOnceLoadItOnceAndEachGetsItsOwnAnswer)
{
    ASSERT_FALSE(probeLoaded());
    constexpr int threads = 8;
    std::barrier start(threads);
    std::vector<long> mixes(threads);
    std::vector<int> sums(threads);
    {
        std::vector<std::jthread> callers;
        for (int i = 0; i < threads; ++i) {
            callers.emplace_back([&, i] {
                start.arrive_and_wait();
                if (i % 2)
                    mixes[i] = zivo_probe_mix(i, 0.5, 2, 1.5, 3, 4, 5, 6, 7, 2.5);
                else
                    sums[i] = zivo_probe_sum(3, 0.25 * i, 1.5, 2.25);
            });
        }
    }
    for (int i = 0; i < threads; ++i) {
        if (i % 2)
            EXPECT_EQ(mixes[i], expectedMix(i)) << "thread " << i;
        else
            EXPECT_EQ(sums[i], static_cast<int>(0.25 * i + 1.5 + 2.25)) << "thread " << i;
    }
    EXPECT_TRUE(probeLoaded());
    EXPECT_EQ(zivo_probe_loads(), 1);
}

TEST(DeferredLibrary, UnwindingFromInsideTheLoadReachesTheCaller)
{
    ASSERT_EQ(firstCall(), expectedMix(1));
    void* const* frames = nullptr;
    const int count = zivo_probe_load_frames(&frames);
    const auto* caller = reinterpret_cast<const char*>(&firstCall);
    bool reached = false;
    for (int i = 0; i < count; ++i) {
        const auto* frame = static_cast<const char*>(frames[i]);
        // A return address into firstCall, which is far smaller than this.
        reached = reached || (frame > caller && frame < caller + 512);
    }
    EXPECT_TRUE(reached) << count << " frames";
}

TEST(DeferredLibrary, AnExceptionFromACallbackPassesBackThroughTheLibrary)
{
    for (const char* when : {"first call", "later call"}) {
        SCOPED_TRACE(when);
        try {
            zivo_probe_call(throwFrom, const_cast<char*>(when));
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), when);
        }
    }
}

TEST(DeferredLibraryDeathTest, ALibraryThatCannotBeLoadedEndsTheProgramNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(zivo_absent_call(), "cannot load libzivo_deferred_absent\\.so");
}

} // namespace
