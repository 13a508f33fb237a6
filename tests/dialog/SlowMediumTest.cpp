// The dialog on a medium that takes 15 seconds for each read of its folder, as the test's
// command makes it: the dialog shows at once, and goes at once when cancelled, leaving
// its reader to end on its own. The folder to open is the slow one, or one inside it
// that only a read of the slow one finds.
#include <gtest/gtest.h>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/syscall.h>

#include "dialog/DialogDriver.h"
#include "platform/vcl/Dialogs.h"

namespace {

// Threads of this process that the tracer holds in a read of the folder. The tracer
// stops threads for a moment for other reasons too (a new thread, before it follows it),
// so a thread counts only while the call it is stopped in is the read.
int HeldThreads()
{
    int held = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string stat, call;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        std::getline(std::ifstream(task.path() / "syscall"), call);
        // The state follows the name in parentheses, which may hold anything itself.
        std::size_t close = stat.rfind(')');
        bool stopped = close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 't';
        held += stopped && call.starts_with(std::to_string(SYS_getdents64) + " ");
    }
    return held;
}

TEST(SlowMedium, DialogShowsAtOnceAndLeavesItsReaderBehind)
{
    const char* folder = std::getenv("QUARVELLA_SLOW_FOLDER");
    if (!folder)
        GTEST_SKIP() << "runs under the tracer that makes the medium slow";
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Racing Games (*.qvx)|*.QVX");
    dialog.SetInitialDir(folder);
    WhenDialogOpens(
        [](FileOpenDialog& d) {
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.Listing()) << "the folder was sought or read before the dialog showed";
            // The reading starts on its own time, and is then held, while the dialog answers.
            EXPECT_TRUE(WaitFor([] { return HeldThreads() >= 1; })) << "nothing is reading the folder";
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        false);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_GE(HeldThreads(), 1) << "the dialog waited for its reader";
}

}  // namespace
