#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
