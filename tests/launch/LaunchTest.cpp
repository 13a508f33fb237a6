#include <gtest/gtest.h>

#include "launch/LaunchInstaller.h"
#include "platform/process/ProcessImage.h"
#include "platform/process/ProcessPlan.h"
#include "platform/process/ProcessSpawn.h"
#include "support/LaunchSupport.h"
#include "support/Wait.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

const fs::path recorder = RECORDER_PATH;

// The dynamic loader that this test program was started with; the recorder, built by
// the same tools, names the same one.
fs::path OwnLoader()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(getauxval(AT_BASE)), &info) == 0 || !info.dli_fname)
        return {};
    return fs::canonical(info.dli_fname);
}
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
        EXPECT_TRUE(WaitFor([] { return CountChildren() == 0; }, 10000)) << "children not reaped";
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
    // Media without modes: no file has an execute bit.
    CopyProgram(recorder, At("stick/Free Games/no bits.qvx"), false);
    CopyProgram(recorder, At("-dash/x.qvx"), false);
    WriteFile(At("stick/script.qvx"), "#! " + recorder.string() + "  -q  one arg \t\nrest\n", false);
    ScopedEnv path("PATH", At("bin").c_str());
    ScopedCwd cwd(dir_.Path());
    const fs::path loader = OwnLoader();
    ASSERT_FALSE(loader.empty());

    // What an interpreter or the runner is given: the checked file, open as descriptor 3.
    const std::string handed = "/dev/fd/3";
    struct Case {
        const char* what;
        std::string line;
        std::string exe;
        std::vector<std::string> args;
        std::vector<std::string> fds = {"0", "1", "2"};
    };
    const Case cases[] = {
        {"quoted path with blanks, not <first part>.exe",
         "\"" + At("My Disc/Free Games/pkg one.qvx") + "\"",
         At("My Disc/Free Games/pkg one.qvx"),
         {At("My Disc/Free Games/pkg one.qvx")}},
        {"quoted path with folders and file in another case, started as on disk",
         "\"" + At("my disc/FREE GAMES/Pkg One.QVX") + "\" /s",
         At("My Disc/Free Games/pkg one.qvx"),
         {At("My Disc/Free Games/pkg one.qvx"), "/s"}},
        {"any extension, any case",
         At("racing/TURBO.Qvx") + " /s  -q",
         At("racing/TURBO.Qvx"),
         {At("racing/TURBO.Qvx"), "/s", "-q"}},
        {"script by its first line", At("script.qvx"), recorder, {recorder, At("script.qvx")}},
        {"Windows image through the runner, no execute right needed",
         "\"" + At("game.qvx") + "\"",
         At("bin/wine"),
         {At("bin/wine"), handed},
         {"0", "1", "2", "3"}},
        // The loader is the process's own program now; the arguments are what the
        // kernel would have given.
        {"program without execute bits through its loader",
         "\"" + At("stick/Free Games/no bits.qvx") + "\" /s",
         loader,
         {At("stick/Free Games/no bits.qvx"), "/s"}},
        {"a relative name that the loader could take for an option", "-dash/x.qvx", loader, {"-dash/x.qvx"}},
        {"script without execute bits through its interpreter, its line cut as the kernel cuts it",
         At("stick/script.qvx") + " x",
         recorder,
         {recorder, "-q  one arg", handed, "x"},
         {"0", "1", "2", "3"}},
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
        EXPECT_EQ(r.All("fd"), c.fds);
        EXPECT_EQ(r.One("sid"), std::to_string(pid)) << "not in a session of its own";
        EXPECT_EQ(r.One("ppid"), std::to_string(getpid()));
    }
    ExpectNoChildLeft();
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

// A package gets the environment the launcher was started with: what is set in the
// launcher afterwards (to find the disc's carried files, say) stays in it, and the
// display's socket and the start-up token, handed to the launcher alone, go no further.
TEST_F(Launch, PackagesGetTheEnvironmentTheLauncherWasStartedWith)
{
    CopyProgram(recorder, At("pkg.qvx"));
    ScopedEnv socket("WAYLAND_SOCKET", "7");
    ScopedEnv token("DESKTOP_STARTUP_ID", "launcher-token");
    ScopedEnv removedLater("QUARVELLA_KEPT", "from the start");
    std::vector<std::string> started;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("WAYLAND_SOCKET=")
            && !std::string_view(*entry).starts_with("DESKTOP_STARTUP_ID="))
            started.emplace_back(*entry);
    KeepStartingEnvironment();
    struct Forget {
        ~Forget() { ForgetStartingEnvironment(); }
    } forget;
    ScopedEnv changed("QUARVELLA_PROBE", "changed after the start");
    ScopedEnv added("LD_LIBRARY_PATH", At("runtime/lib").c_str());
    ScopedEnv removed("QUARVELLA_KEPT", nullptr);

    ASSERT_NE(LaunchLine(At("pkg.qvx")), 0u);
    std::map<pid_t, Record> records = WaitForRecords(records_, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.begin()->second.All("env"), started);
    ExpectNoChildLeft();
}

// A program name without a slash would send the loader looking for a library of that name.
TEST_F(Launch, AProgramNamedWithoutFolderStartsThroughTheLoaderFromTheCurrentDirectory)
{
    CopyProgram(recorder, At("bare.qvx"), false);
    ScopedCwd cwd(dir_.Path());
    STARTUPINFOA si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA("bare.qvx", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    std::map<pid_t, Record> records = WaitForRecords(records_, 1);
    ASSERT_EQ(records.count(static_cast<pid_t>(pi.dwProcessId)), 1u);
    EXPECT_EQ(records[static_cast<pid_t>(pi.dwProcessId)].All("arg"), std::vector<std::string>{"bare.qvx"});
    ExpectNoChildLeft();
}

TEST_F(Launch, RefusalsStartNothingSayWhyAndTheNextLaunchWorks)
{
    WriteFile(At("quarvella.url"), "[InternetShortcut]\r\nURL=https://quarvella.example/\r\n", true);
    WriteFile(At("notes.txt"), "touch " + At("ran-by-a-shell") + "\n", true);
    WriteFile(At("stick/notes.txt"), "touch " + At("ran-by-a-shell") + "\n", false);
    WriteFile(At("stick/static.qvx"), ElfImage(64, false, 2, std::nullopt), false);
    WriteFile(At("stick/gone.qvx"), "#!" + At("no-interpreter") + "\n", false);
    WriteFile(At("gone.qvx"), "#!" + At("no-interpreter") + "\n", true);
    fs::create_directories(At("folder.qvx"));
    ASSERT_EQ(mkfifo(At("pipe.qvx").c_str(), 0644), 0);
    WriteFile(At("game.qvx"), std::string("MZ\x90\0\3\0\0\0", 8), true);
    CopyProgram(recorder, At("a"));
    CopyProgram(recorder, At("quarvellademo.qvx"));
    fs::create_directories(At("no-runner"));
    ScopedEnv path("PATH", At("no-runner").c_str());

    const std::string ambiguous = "a double quote makes the command line ambiguous";
    struct Case {
        const char* what;
        std::string line;
        std::string reason;
        std::string shown = {};  // the line as the message shows it, when not as it is
    };
    const Case cases[] = {
        {"no such file", "\"" + At("missing.qvx") + "\"", "missing"},
        {"Internet shortcut", "\"" + At("quarvella.url") + "\"", "not a program"},
        {"text file, even with the execute right", At("notes.txt"), "not a program"},
        {"text file without execute bits", At("stick/notes.txt"), "not a program"},
        {"program without execute bits that names no loader", At("stick/static.qvx"),
         "not permitted: no execute right, and the program names no loader"},
        {"script whose interpreter is missing", At("gone.qvx"), "missing: the interpreter or loader it names"},
        {"script without execute bits whose interpreter is missing", At("stick/gone.qvx"),
         "missing: " + At("no-interpreter")},
        {"a folder", At("folder.qvx"), "not a program"},
        {"a named pipe, never opened", At("pipe.qvx"), "not a program"},
        {"a device", "\"/dev/null\"", "not a program"},
        {"Windows image without a runner", At("game.qvx"), "a Windows program, and no wine on PATH to start it"},
        {"no search hit", "nowhere-to-be-found.qvx", "missing"},
        {"unterminated quote", "\"" + At("quarvellademo.qvx"), ambiguous},
        {"path holding a quote", "\"" + At("a\"b.qvx") + "\"", ambiguous},
        {"path holding a quote and a blank", "\"" + At("a\" b.qvx") + "\"", ambiguous},
        {"path holding two quotes", "\"" + At("a\" \"b.qvx") + "\"", ambiguous},
        {"empty line", "", "the command line names no program"},
        {"control characters stay on the one line", "\"" + At("new\nline\x1b[2J.qvx") + "\"", "missing",
         "\"" + At("new\\x0aline\\x1b[2J.qvx") + "\""},
    };
    StderrCapture stderrText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LaunchLine(c.line), 0u);
        const std::string shown = c.shown.empty() ? c.line : c.shown;
        EXPECT_EQ(stderrText.Take(),
                  std::string(program_invocation_short_name) + ": not started: " + shown + ": " + c.reason + "\n");
    }

    EXPECT_NE(LaunchLine(At("quarvellademo.qvx")), 0u);
    EXPECT_EQ(stderrText.Take(), "") << "a start that worked left a message";
    ExpectNoChildLeft();
    EXPECT_EQ(WaitForRecords(records_, 1).size(), 1u) << "a refused line started something";
    EXPECT_FALSE(fs::exists(At("ran-by-a-shell")));
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

// The kernel takes only an ELF program as the loader of another; a program whose loader
// entry names a script is refused on every route, and the script never runs.
TEST_F(Launch, AProgramWhoseLoaderIsAScriptIsRefused)
{
    const std::string script = At("ld.sh");
    WriteFile(script, "#!/bin/sh\ntouch " + At("script-ran") + "\n", true);
    std::ifstream in(recorder, std::ios::binary);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string entry = ReadProgramImage(recorder.string())->interpreter;
    std::size_t at = program.find(entry + '\0');
    ASSERT_NE(at, std::string::npos);
    if (script.size() > entry.size())
        GTEST_SKIP() << "the temporary folder's name is too long to stand in the loader entry";
    program.replace(at, script.size() + 1, script + '\0');
    WriteFile(At("with bits.qvx"), program, true);
    WriteFile(At("stick/no bits.qvx"), program, false);

    StderrCapture stderrText;
    for (const char* name : {"with bits.qvx", "stick/no bits.qvx"}) {
        const std::string line = "\"" + At(name) + "\"";
        EXPECT_EQ(LaunchLine(line), 0u) << name;
        std::string reason = stderrText.Take();
        EXPECT_EQ(reason.rfind(std::string(program_invocation_short_name) + ": not started: " + line
                                   + ": not a program: the loader it names is none",
                               0),
                  0u)
            << reason;
    }
    ExpectNoChildLeft();
    EXPECT_FALSE(fs::exists(At("script-ran")));
}

TEST_F(Launch, NothingStartsFromANoexecMountByAnyRoute)
{
    CopyProgram(recorder, At("medium/with bits.qvx"));
    CopyProgram(recorder, At("medium/no bits.qvx"), false);
    WriteFile(At("medium/script.qvx"), "#!" + recorder.string() + "\n", false);
    WriteFile(At("medium/game.qvx"), std::string("MZ\x90\0\3\0\0\0", 8), false);
    CopyProgram(recorder, At("bin/wine"));
    ScopedEnv path("PATH", At("bin").c_str());
    std::vector<std::string> lines;
    for (const char* name : {"with bits.qvx", "no bits.qvx", "script.qvx", "game.qvx"})
        lines.push_back("\"" + At("medium/" + std::string(name)) + "\"");

    {
        NoExecMount mount(At("medium"));
        if (!mount.Error().empty())
            GTEST_SKIP() << "cannot mount a folder noexec here (" << mount.Error() << "): needs root";
        StderrCapture stderrText;
        for (const std::string& line : lines) {
            EXPECT_EQ(LaunchLine(line), 0u) << line;
            EXPECT_EQ(stderrText.Take(), std::string(program_invocation_short_name) + ": not started: " + line
                                             + ": not permitted: its file system is mounted noexec\n");
        }
    }
    // The same files start once the medium allows programs: only the mount held them.
    for (const std::string& line : lines)
        EXPECT_NE(LaunchLine(line), 0u) << line;
    EXPECT_EQ(WaitForRecords(records_, lines.size()).size(), lines.size());
    ExpectNoChildLeft();
}

// The name may lead to another file between the checks and the start, a link changed
// or a file renamed over it: an interpreter or the runner is given the file that was
// checked, which a script also reads itself by, as $0. Each program here copies what it
// runs to "ran": a script itself, the runner the Windows program it is given.
TEST_F(Launch, WhatWasCheckedIsWhatRuns)
{
    const std::string script = "#!/bin/sh\ncat \"$0\" > '" + At("ran") + "'\n";
    const std::string windows("MZ\x90\0\3\0\0\0", 8);
    WriteFile(At("bin/wine"), "#!/bin/sh\ncat \"$1\" > '" + At("ran") + "'\n", true);
    ScopedEnv path("PATH", (At("bin") + ":/usr/bin:/bin").c_str());
    struct Case {
        const char* what;
        std::string checked;
        std::string swapped;
        const char* swappedIn;  // folder
    };
    const Case cases[] = {
        {"a script, swapped for another", script + "# checked\n", script + "# swapped\n", "other"},
        {"a script, swapped for one on a noexec mount", script + "# checked\n", script + "# swapped\n", "medium"},
        {"a Windows program, swapped for another", windows + "checked", windows + "swapped", "other"},
        {"a Windows program, swapped for one on a noexec mount", windows + "checked", windows + "swapped", "medium"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        WriteFile(At("stick/checked" + n + ".qvx"), cases[i].checked, false);
        WriteFile(At(cases[i].swappedIn + ("/swapped" + n + ".qvx")), cases[i].swapped, false);
    }
    NoExecMount mount(At("medium"));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        if (c.swappedIn == std::string("medium") && !mount.Error().empty()) {
            std::cerr << "skipped (" << c.what << "): cannot mount a folder noexec here: " << mount.Error() << "\n";
            continue;
        }
        const std::string n = std::to_string(i);
        fs::remove(At("ran"));
        fs::remove(At("link.qvx"));
        fs::create_symlink(At("stick/checked" + n + ".qvx"), At("link.qvx"));
        std::variant<ProcessPlan, Refusal> planned = PlanProcess(nullptr, ("\"" + At("link.qvx") + "\"").c_str());
        ASSERT_TRUE(std::holds_alternative<ProcessPlan>(planned)) << std::get<Refusal>(planned).reason;
        const ProcessPlan& plan = std::get<ProcessPlan>(planned);
        fs::create_symlink(At(c.swappedIn + ("/swapped" + n + ".qvx")), At("link.new"));
        fs::rename(At("link.new"), At("link.qvx"));

        int error = 0;
        pid_t pid = SpawnDetached(plan.file, plan.argv, environ, error, plan.handed.Get(), kHandedDescriptor);
        ASSERT_GT(pid, 0) << std::strerror(error);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::ifstream ran(At("ran"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ran), {}), c.checked);
    }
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
    EXPECT_TRUE(WaitFor([&] { return CountOpenDescriptors() == descriptors; }, 10000))
        << CountOpenDescriptors() << " descriptors open, " << descriptors << " before";
    ExpectStartupInfoAsEveryLaunchLeavesIt();
}

}  // namespace
