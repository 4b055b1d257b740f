// GoogleTest main for tests that need a Qt application object (queued invocations, timers, models).
#include "tests/support/GLibQuarkArrays.h"
#include "tests/support/TestRunEnd.h"

#ifdef ZIVO_TEST_GUI_APPLICATION
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    zivo::test::keepOutgrownGLibQuarkArrays();
    testing::InitGoogleTest(&argc, argv);
    // CTest lists the cases without the tests' environment; no display is needed for that either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    return zivo::test::runAllCases();
}
