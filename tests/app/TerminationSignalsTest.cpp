#include "ZIVOPlayer/App/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, EachEndsTheEventLoopLikeANormalQuit)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const zivo::TerminationSignals termination([] {});
        bool timedOut = false;
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        QTimer::singleShot(std::chrono::seconds(30), [&timedOut] {
            timedOut = true;
            QCoreApplication::quit();
        });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(timedOut) << signal;
    }
}

} // namespace
