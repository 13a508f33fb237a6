// The dialog on a medium that takes 15 seconds for each read of its folder, as the test's
// command makes it: the dialog shows at once, and goes at once when cancelled, leaving
// its reader to end on its own. The folder to open is the slow one, or one inside it
// that only a read of the slow one finds.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/syscall.h>

#include "filedialog/DialogDriver.h"
#include "launch/LaunchInstaller.h"
#include "platform/vcl/Dialogs.h"

namespace {

// Whether the tracer holds a thread of this process in a read of the folder. The tracer
// stops threads for a moment for other reasons too (a new thread, before it follows it),
// so a thread counts only while the call it is stopped in is the read.
bool HeldInARead(const std::filesystem::path& task)
{
    std::string stat, call;
    std::getline(std::ifstream(task / "stat"), stat);
    std::getline(std::ifstream(task / "syscall"), call);
    // The state follows the name in parentheses, which may hold anything itself.
    std::size_t close = stat.rfind(')');
    bool stopped = close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 't';
    return stopped && call.starts_with(std::to_string(SYS_getdents64) + " ");
}

int HeldThreads()
{
    int held = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        held += HeldInARead(task.path());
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

// A name typed in the dialog is looked up in any case away from the user interface,
// which here takes a read of the folder of some seconds; the start that follows on the
// user interface's thread finds the answer and reads the folder no more.
TEST(SlowMediumStart, TheStartAfterATypedNameReadsTheFolderNoMore)
{
    const char* folder = std::getenv("QUARVELLA_SLOW_FOLDER");
    if (!folder)
        GTEST_SKIP() << "runs under the tracer that makes the medium slow";
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("Racing Games (*.qvx)|*.QVX");
    dialog.SetDefaultExt("*.qvx");
    dialog.SetInitialDir(folder);
    WhenDialogOpens([](FileOpenDialog& d) {
        auto* name = Part<QLineEdit>(d, "fileName");
        name->setText("missing");
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(WaitFor([&] { return !d.LookingUp(); }, 60000)) << "the typed name was not looked up";
    });
    ASSERT_TRUE(dialog.Execute());
    std::string line = "\"" + dialog.FileName() + "\"";

    const std::filesystem::path self = "/proc/self/task/" + std::to_string(gettid());
    std::atomic<bool> started = false, held = false;
    std::thread watch([&] {
        while (!started) {
            held = held || HeldInARead(self);
            usleep(1000);
        }
    });
    LaunchInstaller(line.data());
    started = true;
    watch.join();
    EXPECT_FALSE(held) << "the start read the folder again";
}

}  // namespace
