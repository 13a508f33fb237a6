#include <gtest/gtest.h>

#include "LaunchSupport.h"
#include "platform/win32/ProcessImage.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

namespace {

const fs::path recorder = RECORDER_PATH;
const fs::path host = HOST_PATH;

struct HostRun {
    pid_t host = -1;
    std::vector<pid_t> started;  // per launch, 0 when refused
};

// Runs a copy of the stand-in launcher, stored in its own folder, from the folder cwd;
// it launches each line and ends. Its output goes to a file, not a pipe, so that what
// it started does not hold the reading end.
HostRun RunHost(const fs::path& hostCopy, const fs::path& cwd, const std::vector<std::string>& lines,
                const std::string& loader = {})
{
    const std::string output = (hostCopy.parent_path() / "host.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // Through a loader, as a disc without execute bits starts the launcher.
    std::vector<std::string> argv{hostCopy.string()};
    if (!loader.empty())
        argv.insert(argv.begin(), loader);
    argv.insert(argv.end(), lines.begin(), lines.end());
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    HostRun run;
    int error = posix_spawn(&run.host, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    int status = -1;
    waitpid(run.host, &status, 0);
    EXPECT_EQ(status, 0);
    std::ifstream in(output);
    for (pid_t pid; in >> pid;)
        run.started.push_back(pid);
    EXPECT_EQ(run.started.size(), lines.size());
    return run;
}

TEST(LaunchFromDisc, NamesInAnyCaseAreFoundNextToTheLauncherFirst)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // recorder copies under own/, cwd/ or path/; "/" ends a folder
        const char* line;
        const char* started;  // nullptr when nothing may start
        const char* argv0;    // the name the started program is given
    };
    const Case cases[] = {
        {"own folder beats current directory",
         {"own/quarvellademo.qvx", "cwd/quarvellademo.qvx"},
         "quarvellademo.qvx",
         "own/quarvellademo.qvx",
         "quarvellademo.qvx"},
        {"current directory when the own folder has none",
         {"cwd/quarvellademo.qvx"},
         "quarvellademo.qvx",
         "cwd/quarvellademo.qvx",
         "quarvellademo.qvx"},
        {"a bare name without extension gets .exe", {"own/setup", "own/setup.exe"}, "setup", "own/setup.exe", "setup"},
        {"a folder of that name is passed over",
         {"own/quarvellademo.qvx/", "cwd/quarvellademo.qvx"},
         "quarvellademo.qvx",
         "cwd/quarvellademo.qvx",
         "quarvellademo.qvx"},
        {"a name with an extension never gets .exe",
         {"own/quarvellademo.qvx.exe"},
         "quarvellademo.qvx",
         nullptr,
         nullptr},
        {"own folder in another case",
         {"own/QUARVELLADEMO.QVX", "cwd/quarvellademo.qvx"},
         "quarvellademo.qvx",
         "own/QUARVELLADEMO.QVX",
         "QUARVELLADEMO.QVX"},
        {"current directory in another case",
         {"cwd/QuarvellaDemo.QVX"},
         "quarvellademo.qvx",
         "cwd/QuarvellaDemo.QVX",
         "QuarvellaDemo.QVX"},
        {"PATH in another case", {"path/QUARVELLA.URL"}, "quarvella.url", "path/QUARVELLA.URL", "QUARVELLA.URL"},
        {"quoted path with folders in another case",
         {"cwd/Free Games/GLIMMER.QVX"},
         "\"free games/glimmer.qvx\"",
         "cwd/Free Games/GLIMMER.QVX",
         "Free Games/GLIMMER.QVX"},
        {"nothing in any case", {"cwd/quarvella.url"}, "quarvellademo.qvx", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
        ScopedEnv path("PATH", (dir / "path").c_str());
        fs::create_directories(dir / "records");
        fs::create_directories(dir / "cwd");
        CopyProgram(host, dir / "own/host");
        for (const std::string& f : c.files) {
            if (f.back() == '/')
                fs::create_directories(dir / f);
            else
                CopyProgram(recorder, dir / f);
        }

        HostRun run = RunHost(dir / "own/host", dir / "cwd", {c.line});
        ASSERT_EQ(run.started.size(), 1u);
        if (!c.started) {
            EXPECT_EQ(run.started[0], 0);
            continue;
        }
        std::map<pid_t, Record> found = WaitForRecords(dir / "records", 1);
        ASSERT_EQ(found.count(run.started[0]), 1u);
        const Record& r = found[run.started[0]];
        EXPECT_EQ(r.One("exe"), (dir / c.started).string());
        EXPECT_EQ(r.All("arg"), std::vector<std::string>{c.argv0});
        EXPECT_EQ(r.One("cwd"), (dir / "cwd").string());
    }
}

TEST(LaunchFromDisc, ALauncherStartedThroughTheLoaderStillLooksBesideItselfFirst)
{
    TempDir dir;
    ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
    ScopedEnv path("PATH", (dir / "path").c_str());
    fs::create_directories(dir / "records");
    fs::create_directories(dir / "cwd");
    CopyProgram(host, dir / "disc/host", false);
    CopyProgram(recorder, dir / "disc/quarvellademo.qvx");
    std::string loader = ReadProgramImage((dir / "disc/host").string()).interpreter;
    ASSERT_FALSE(loader.empty());

    HostRun run = RunHost(dir / "disc/host", dir / "cwd", {"quarvellademo.qvx"}, loader);
    ASSERT_EQ(run.started.size(), 1u);
    ASSERT_NE(run.started[0], 0) << "the package beside the launcher was not found";
    std::map<pid_t, Record> found = WaitForRecords(dir / "records", 1);
    EXPECT_EQ(found[run.started[0]].One("exe"), (dir / "disc/quarvellademo.qvx").string());
}

TEST(LaunchFromDisc, AStartedProgramOutlivesTheLauncher)
{
    TempDir dir;
    ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
    ScopedEnv when("QUARVELLA_RECORD_WHEN", (dir / "launcher-ended").c_str());
    fs::create_directories(dir / "records");
    CopyProgram(host, dir / "disc/host");
    CopyProgram(recorder, dir / "disc/quarvellademo.qvx");

    HostRun run = RunHost(dir / "disc/host", dir.Path(), {"quarvellademo.qvx"});
    ASSERT_EQ(run.started.size(), 1u);
    ASSERT_NE(run.started[0], 0);
    // The launcher has ended and been reaped; only now may the started program record.
    WriteFile(dir / "launcher-ended", "", false);
    std::map<pid_t, Record> found = WaitForRecords(dir / "records", 1);
    ASSERT_EQ(found.count(run.started[0]), 1u);
    EXPECT_NE(found[run.started[0]].One("ppid"), std::to_string(run.host));
    EXPECT_EQ(found[run.started[0]].One("sid"), std::to_string(run.started[0]));
}

}  // namespace
