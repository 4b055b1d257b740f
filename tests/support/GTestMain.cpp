// GoogleTest main for tests that need no Qt application object.
#include "tests/support/TestRunEnd.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return zivo::test::runAllCases();
}
