// Test main for the tests that need the application object: one per test program, as
// in the launcher itself.
#include <gtest/gtest.h>

#include <QByteArray>

#include "app/Startup.h"
#include "platform/vcl/Application.h"
#include "windows/textedit.h"

namespace {

// Every test starts from the application as it was made, whatever the one before it
// left: its windows, a loop that ran and ended, the splash's first activation seen.
// Run whole or shuffled, the tests then pass as each does alone.
class ApplicationReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        Application->Reset();
        FirstActivation = 1;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Listing the tests at build time happens without the test environment.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    app.Initialize(LauncherSettings());
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationReset);
    return RUN_ALL_TESTS();
}
