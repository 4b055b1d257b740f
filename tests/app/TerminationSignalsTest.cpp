/*
 * Checks how the process ends: on a termination signal, and when a run ends while worker threads
 * may still be busy. The cases where the loop quits normally or the workers are idle run in the
 * test process. Those that must end a process run in a child, which can report only through its
 * exit status and its stderr. The function given to TerminationSignals therefore prints a line
 * that the parent matches.
 */
#include "ZIVOPlayer/App/RunEnd.h"
#include "ZIVOPlayer/App/TerminationSignals.h"

#include "Kordo/Base/UtilityQueue.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

using zivo::TerminationSignals;

// Holds the calling thread for good, as a GUI thread stuck in a long computation.
[[noreturn]] void hang()
{
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock lock(mutex);
    // A condition variable may wake without a notification, and this function must not return.
    for (;;)
        never.wait(lock);
}

TEST(TerminationSignals, EachEndsTheEventLoopLikeANormalQuit)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TerminationSignals termination([] {});
        termination.quitEventLoopOnSignal();
        bool timedOut = false;
        // The zero timer fires only once exec() is running, so the signal meets a live event loop.
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QTimer::singleShot(std::chrono::seconds(30), [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        // The fallback timer's quit() gives 0 as well, so the status alone does not show that the
        // signal ended the loop; timedOut does.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(timedOut) << signal;
    }
}

// Each case runs in a process of its own, which it ends.
class TerminationSignalsEnd : public testing::Test {
protected:
    // In this style the child runs the test program afresh up to the statement, where a plain fork
    // would carry over only the calling thread.
    TerminationSignalsEnd() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The GUI thread never enters its event loop here, so a quit request alone could not end the
// process.
TEST_F(TerminationSignalsEnd, AStuckGUIThreadIsGivenItsPatienceThenTheSavesAreFinishedAndTheStatusIsZero)
{
    // The watchdog's wait is what the README promises: about half a second.
    EXPECT_EXIT(
        {
            using Clock = std::chrono::steady_clock;
            static Clock::time_point signalled;
            TerminationSignals termination([] {
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
                // The upper bound starts from a literal 500 ms, not from quitPatience, so
                // lengthening the constant well beyond that fails the test.
                const bool bounded = waited >= TerminationSignals::quitPatience
                    && waited <= std::chrono::milliseconds(500) + zivo::test::timeBound(std::chrono::milliseconds(500));
                std::fprintf(stderr, "saves finished after %lld ms, %s\n", static_cast<long long>(waited.count()),
                             bounded ? "in bounds" : "out of bounds");
            });
            termination.quitEventLoopOnSignal();
            signalled = Clock::now();
            std::raise(SIGTERM);
            hang();
        },
        testing::ExitedWithCode(0), "saves finished after [0-9]+ ms, in bounds");
}

// The loop quits normally here, and hang() then stands for a shutdown that gets stuck. The saves
// must still be finished and the status be 0.
TEST_F(TerminationSignalsEnd, AnEndThatHangsAfterTheEventLoopQuitIsBoundedToo)
{
    EXPECT_EXIT(
        {
            TerminationSignals termination([] { std::fprintf(stderr, "saves finished\n"); });
            termination.quitEventLoopOnSignal();
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            QCoreApplication::exec();
            termination.eventLoopEnded();
            hang();
        },
        testing::ExitedWithCode(0), "saves finished");
}

// Without quitEventLoopOnSignal() there is no loop to quit. The expected status is 128 plus the
// signal's number, 129 for SIGHUP, from an ordinary exit and not a death by signal.
TEST_F(TerminationSignalsEnd, ASignalBeforeTheProgramRunsEndsItAtOnceWithTheSignalsStatus)
{
    EXPECT_EXIT(
        {
            const TerminationSignals termination([] {});
            std::raise(SIGHUP);
            hang();
        },
        testing::ExitedWithCode(128 + SIGHUP), "");
}

// Opening a pipe for reading blocks until someone opens it for writing, so the job never finishes.
// The status given to endRun must come out all the same.
TEST_F(TerminationSignalsEnd, AWorkerStuckForGoodDoesNotHoldTheEndOnceTheSavesAreDone)
{
    // A job of the engine wrapper's shared queue that waits for a writer to a pipe that never gets one.
    QTemporaryDir folder;
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("fifo.mkv")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    EXPECT_EXIT(
        {
            kordo::UtilityQueue::async([pipe] { ::open(pipe.constData(), O_RDONLY); });
            std::exit(zivo::endRun(7));
        },
        testing::ExitedWithCode(7), "still busy");
}

// Runs in the test process itself: endRun has to return its argument here, as ending the process
// would end the whole test program.
TEST(RunEnd, IdleWorkersLeaveTheEndToTheExitHandlers)
{
    kordo::UtilityQueue::async([] {});
    EXPECT_EQ(zivo::endRun(3), 3);
}

} // namespace
