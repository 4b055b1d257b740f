// How a test program ends: GoogleTest's status, except that a run with nothing failed but some case
// skipped ends with ZIVO_TEST_SKIP_EXIT_CODE, which CTest reports as skipped (SKIP_RETURN_CODE), so a
// run without root, Xvfb or OpenGL says what it did not test instead of passing.
#pragma once

#include <gtest/gtest.h>

namespace zivo::test {

inline int runAllCases()
{
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    return status == 0 && run.skipped_test_count() > 0 ? ZIVO_TEST_SKIP_EXIT_CODE : status;
}

} // namespace zivo::test
