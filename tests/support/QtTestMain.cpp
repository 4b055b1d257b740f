// GoogleTest main for tests that need a Qt application object (queued invocations, timers, models).
#include <gtest/gtest.h>

#ifdef ZIVO_TEST_GUI_APPLICATION
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
