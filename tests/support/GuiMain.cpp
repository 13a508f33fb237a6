// Test main for the tests that need the application object: one per test program, as
// in the launcher itself.
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/vcl/Application.h"

int main(int argc, char** argv)
{
    // Listing the tests at build time happens without the test environment.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
