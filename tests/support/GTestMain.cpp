// GoogleTest main for tests without a Qt application object.
#include "tests/support/TestRunEnd.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return zivo::test::endTestRun(RUN_ALL_TESTS());
}
