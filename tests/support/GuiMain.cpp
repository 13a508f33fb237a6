// Test main for the tests that need the application object: one per test program, as
// in the launcher itself.
#include <gtest/gtest.h>

#include "platform/vcl/Application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
