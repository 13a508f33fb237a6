#include <gtest/gtest.h>

#include "LaunchSupport.h"
#include "launch/LaunchInstaller.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstring>

namespace {

const fs::path recorder = RECORDER_PATH;
const PROCESS_INFORMATION untouched{reinterpret_cast<HANDLE>(1), reinterpret_cast<HANDLE>(2), 0xDEADBEEF, 0xDEADBEEF};

bool IsUntouched(const PROCESS_INFORMATION& pi)
{
    return pi.hProcess == untouched.hProcess && pi.hThread == untouched.hThread
           && pi.dwProcessId == untouched.dwProcessId && pi.dwThreadId == untouched.dwThreadId;
}

void ExpectStartupInfoAsEveryLaunchLeavesIt()
{
    const STARTUPINFOA& si = LaunchRecords.StartupInfo;
    EXPECT_EQ(si.cb, 68u);
    EXPECT_EQ(si.lpReserved, nullptr);
    EXPECT_EQ(si.lpDesktop, nullptr);
    EXPECT_EQ(si.lpTitle, nullptr);
    EXPECT_EQ(si.dwFlags, STARTF_USESHOWWINDOW);
    EXPECT_EQ(si.wShowWindow, SW_SHOW);
    EXPECT_EQ(si.cbReserved2, 0);
    EXPECT_EQ(si.lpReserved2, nullptr);
    const DWORD untouchedNumbers[] = {si.dwX,           si.dwY,           si.dwXSize,        si.dwYSize,
                                      si.dwXCountChars, si.dwYCountChars, si.dwFillAttribute};
    for (DWORD n : untouchedNumbers)
        EXPECT_EQ(n, 0u);
    EXPECT_EQ(si.hStdInput, nullptr);
    EXPECT_EQ(si.hStdOutput, nullptr);
    EXPECT_EQ(si.hStdError, nullptr);
}

class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        LaunchRecords = {};
        fs::create_directories(records_);
        // A descriptor the launcher holds without close-on-exec must not reach a child,
        // nor its stdin, which a launcher started from a terminal has.
        ASSERT_EQ(pipe(stray_), 0);
        stdin_ = dup(0);
        dup2(stray_[0], 0);
    }
    void TearDown() override
    {
        dup2(stdin_, 0);
        close(stdin_);
        close(stray_[0]);
        close(stray_[1]);
    }

    // Launches the line as the main window does and returns the id of the process that
    // started, or 0 when the launch was refused.
    DWORD LaunchLine(const std::string& line)
    {
        LaunchRecords.ProcessInfo = untouched;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        LaunchInstaller(buffer.data());
        EXPECT_EQ(std::string(buffer.data()), line) << "the command line was changed";
        return IsUntouched(LaunchRecords.ProcessInfo) ? 0 : LaunchRecords.ProcessInfo.dwProcessId;
    }

    void ExpectNoChildLeft()
    {
        EXPECT_TRUE(WaitUntil([] { return CountChildren() == 0; })) << "children not reaped";
    }

    std::string At(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
    fs::path records_ = dir_ / "records";
    ScopedEnv recordDir_{"QUARVELLA_RECORD_DIR", records_.c_str()};
    ScopedEnv probe_{"QUARVELLA_PROBE", "inherited value"};
    int stray_[2] = {-1, -1};
    int stdin_ = -1;
};

TEST_F(Launch, StartsByContentWithTheLaunchersEnvironmentAndNothingElse)
{
    CopyProgram(recorder, At("My Disc/Free Games/pkg one.qvx"));
    CopyProgram(recorder, At("My.exe"));
    CopyProgram(recorder, At("My"));
    CopyProgram(recorder, At("racing/TURBO.Qvx"));
    WriteFile(At("script.qvx"), "#!" + recorder.string() + "\n", true);
    WriteFile(At("game.qvx"), std::string("MZ\x90\0\3\0\0\0", 8), false);
    CopyProgram(recorder, At("bin/wine"));
    ScopedEnv path("PATH", At("bin").c_str());

    struct Case {
        const char* what;
        std::string line;
        std::string exe;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"quoted path with blanks, not <first part>.exe",
         "\"" + At("My Disc/Free Games/pkg one.qvx") + "\"",
         At("My Disc/Free Games/pkg one.qvx"),
         {At("My Disc/Free Games/pkg one.qvx")}},
        {"any extension, any case",
         At("racing/TURBO.Qvx") + " /s  -q",
         At("racing/TURBO.Qvx"),
         {At("racing/TURBO.Qvx"), "/s", "-q"}},
        {"script by its first line", At("script.qvx"), recorder, {recorder, At("script.qvx")}},
        {"Windows image through the runner, no execute right needed",
         "\"" + At("game.qvx") + "\"",
         At("bin/wine"),
         {At("bin/wine"), At("game.qvx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(records_);
        fs::create_directories(records_);
        DWORD pid = LaunchLine(c.line);
        ASSERT_NE(pid, 0u);
        EXPECT_EQ(LaunchRecords.ProcessInfo.dwThreadId, pid);
        EXPECT_EQ(LaunchRecords.ProcessInfo.hProcess, nullptr);
        std::map<pid_t, Record> records = WaitForRecords(records_, 1);
        ASSERT_EQ(records.size(), 1u);
        const Record& r = records.begin()->second;
        EXPECT_EQ(records.begin()->first, static_cast<pid_t>(pid));
        EXPECT_EQ(r.One("exe"), fs::canonical(c.exe).string());
        EXPECT_EQ(r.All("arg"), c.args);
        EXPECT_EQ(r.One("cwd"), fs::current_path().string());
        EXPECT_EQ(r.One("probe"), "inherited value");
        EXPECT_EQ(r.One("stdin"), "/dev/null");
        EXPECT_EQ(r.All("fd"), (std::vector<std::string>{"0", "1", "2"}));
        EXPECT_EQ(r.One("sid"), std::to_string(pid)) << "not in a session of its own";
        EXPECT_EQ(r.One("ppid"), std::to_string(getpid()));
    }
    ExpectNoChildLeft();
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

TEST_F(Launch, RefusalsStartNothingAndTheNextLaunchWorks)
{
    WriteFile(At("quarvella.url"), "[InternetShortcut]\r\nURL=https://quarvella.example/\r\n", true);
    WriteFile(At("notes.txt"), "touch " + At("ran-by-a-shell") + "\n", true);
    CopyProgram(recorder, At("no-execute-right.qvx"), false);
    fs::create_directories(At("folder.qvx"));
    WriteFile(At("game.qvx"), std::string("MZ\x90\0\3\0\0\0", 8), true);
    CopyProgram(recorder, At("a"));
    CopyProgram(recorder, At("quarvellademo.qvx"));
    fs::create_directories(At("no-runner"));
    ScopedEnv path("PATH", At("no-runner").c_str());

    const std::pair<const char*, std::string> cases[] = {
        {"no such file", "\"" + At("missing.qvx") + "\""},
        {"Internet shortcut", "\"" + At("quarvella.url") + "\""},
        {"text file, even with the execute right", At("notes.txt")},
        {"program without execute right", At("no-execute-right.qvx")},
        {"a folder", At("folder.qvx")},
        {"Windows image without a runner", At("game.qvx")},
        {"no search hit", "nowhere-to-be-found.qvx"},
        {"unterminated quote", "\"" + At("quarvellademo.qvx")},
        {"path holding a quote", "\"" + At("a\"b.qvx") + "\""},
        {"path holding a quote and a blank", "\"" + At("a\" b.qvx") + "\""},
        {"path holding two quotes", "\"" + At("a\" \"b.qvx") + "\""},
        {"empty line", ""},
    };
    for (const auto& [what, line] : cases)
        EXPECT_EQ(LaunchLine(line), 0u) << what;

    EXPECT_NE(LaunchLine(At("quarvellademo.qvx")), 0u);
    ExpectNoChildLeft();
    EXPECT_EQ(WaitForRecords(records_, 1).size(), 1u) << "a refused line started something";
    EXPECT_FALSE(fs::exists(At("ran-by-a-shell")));
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

TEST_F(Launch, TwoLaunchesStartTwoProcessesAndTheRecordHoldsTheSecond)
{
    CopyProgram(recorder, At("quarvellademo.qvx"));
    DWORD first = LaunchLine(At("quarvellademo.qvx"));
    DWORD second = LaunchLine(At("quarvellademo.qvx"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(LaunchRecords.ProcessInfo.dwProcessId, second);
    std::map<pid_t, Record> records = WaitForRecords(records_, 2);
    EXPECT_EQ(records.count(static_cast<pid_t>(first)), 1u);
    EXPECT_EQ(records.count(static_cast<pid_t>(second)), 1u);
    ExpectNoChildLeft();
}

TEST_F(Launch, ManyLaunchesLeaveNoZombieAndNoDescriptor)
{
    CopyProgram(recorder, At("quarvellademo.qvx"));
    ScopedEnv quiet("QUARVELLA_RECORD_DIR", nullptr);
    // The first launch sets up what every later one shares.
    ASSERT_NE(LaunchLine(At("quarvellademo.qvx")), 0u);
    ExpectNoChildLeft();
    const int descriptors = CountOpenDescriptors();

    for (int i = 0; i < 500; ++i) {
        bool good = i % 10 != 0;
        DWORD pid = LaunchLine(At(good ? "quarvellademo.qvx" : "missing.qvx"));
        ASSERT_EQ(pid != 0, good) << "launch " << i;
    }
    ExpectNoChildLeft();
    EXPECT_TRUE(WaitUntil([&] { return CountOpenDescriptors() == descriptors; }))
        << CountOpenDescriptors() << " descriptors open, " << descriptors << " before";
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

}  // namespace
