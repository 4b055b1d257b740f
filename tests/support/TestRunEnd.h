// The run and the end of a test program.
// - As in the player, a write to a pipe or socket whose reader has gone (a sound server that refused or dropped the
//   connection) fails with EPIPE for the writer to handle instead of ending the process with SIGPIPE.
// - As the player's own: the process's shared workers (the engine wrapper's queue, the decode pools) are never
//   destroyed, so a job still running when the cases are done would run on while the exit handlers destroy what it
//   uses. They get a generous deadline here; one still busy past it fails the run.
// - A run with nothing failed but some case skipped ends with ZIVO_TEST_SKIP_EXIT_CODE, which CTest reports as
//   skipped (SKIP_RETURN_CODE), so a run without root, Xvfb or OpenGL says what it did not test instead of passing.
#pragma once

#include "platform/base/SharedWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace zivo::test {

inline int endTestRun(int status)
{
    using Clock = base::sharedWorkers::Clock;
    if (base::sharedWorkers::waitUntilIdle(Clock::now() + std::chrono::seconds(60)))
        return status;
    std::fprintf(stderr, "A shared worker was still busy 60 s after the last case\n");
    std::fflush(nullptr);
    ::_exit(status != 0 ? status : 1);
}

inline int runAllCases()
{
    std::signal(SIGPIPE, SIG_IGN);
    const int status = RUN_ALL_TESTS();
    const bool skipped = testing::UnitTest::GetInstance()->skipped_test_count() > 0;
    return endTestRun(status == 0 && skipped ? ZIVO_TEST_SKIP_EXIT_CODE : status);
}

} // namespace zivo::test
