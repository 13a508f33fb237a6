#include <gtest/gtest.h>

#include "platform/process/ProcessImage.h"
#include "support/LaunchSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <iostream>

namespace {

// Both are copied into the temporary tree before use, since the lookup begins in the folder that
// holds the launcher's own file.
const fs::path recorder = RECORDER_PATH;
const fs::path host = HOST_PATH;

struct HostRun {
    pid_t host = -1;
    std::vector<pid_t> started;  // per launch, 0 when refused
    std::string errors;          // what it wrote on standard error
};

// Runs a copy of the stand-in launcher, stored in its own folder, from the folder cwd;
// it launches each line and ends. Its output goes to files, not pipes, so that what it
// started does not hold the reading end. A prefix starts it through another program:
// the loader, as a disc without execute bits starts the launcher, or one that changes
// its user.
HostRun RunHost(const fs::path& hostCopy, const fs::path& cwd, const std::vector<std::string>& lines,
                const std::vector<std::string>& prefix = {})
{
    const std::string output = (hostCopy.parent_path() / "host.out").string();
    const std::string errors = (hostCopy.parent_path() / "host.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens both files before it becomes the new program. A prefix that changes the user
    // therefore still writes to files opened with the rights of the test.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> argv = prefix;
    argv.push_back(hostCopy.string());
    argv.insert(argv.end(), lines.begin(), lines.end());
    std::vector<char*> args;
    // These pointers lead into the strings of argv, which must not change or go away before the
    // spawn. The null pointer marks the end of the list.
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    HostRun run;
    // Returns the error number itself instead of setting errno. The test's current environment is
    // handed on.
    int error = posix_spawnp(&run.host, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    // Starts at -1 so that a failed wait cannot pass for success; 0 means a normal exit with code
    // 0. After the wait the launcher is gone and reaped, which the test of outliving it relies on.
    int status = -1;
    waitpid(run.host, &status, 0);
    EXPECT_EQ(status, 0);
    // The launcher prints one number per line in the order of its arguments, so the index in
    // started is the index in lines.
    std::ifstream in(output);
    for (pid_t pid; in >> pid;)
        run.started.push_back(pid);
    EXPECT_EQ(run.started.size(), lines.size());
    std::ifstream err(errors);
    run.errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

// A folder for one run of the stand-in launcher: its records go to records/, it runs in
// cwd/, and PATH names only path/ while the folder lives.
struct SearchFolder {
    SearchFolder()
    {
        fs::create_directories(dir / "records");
        fs::create_directories(dir / "cwd");
    }
    TempDir dir;
    ScopedEnv records{"QUARVELLA_RECORD_DIR", (dir / "records").c_str()};
    ScopedEnv path{"PATH", (dir / "path").c_str()};
};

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
        SearchFolder folder;
        const TempDir& dir = folder.dir;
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

// Whatever way the launcher was started, and whatever bytes its folder's name holds, it
// looks for packages beside what the user started first: its own file, or the disc's
// starter at the root when the launcher lies in the disc's runtime folder. A decoy in
// the current folder, and one beside the launcher in the runtime folder, catch the search
// that goes elsewhere.
TEST(LaunchFromDisc, TheLauncherLooksBesideWhatTheUserStartedFirst)
{
    struct Case {
        const char* what;
        const char* launcher;  // the launcher's copy, under the test's folder
        const char* starter;   // a file beside the runtime folder, or nullptr
        bool throughLoader;
        const char* package;  // where the package must be found
    };
    const Case cases[] = {
        {"through the loader", "disc/host", nullptr, true, "disc/quarvellademo.qvx"},
        {"a folder whose name ends in a newline", "disc\n/host", nullptr, false, "disc\n/quarvellademo.qvx"},
        {"through the loader from a folder ending in a newline", "disc\n/host", nullptr, true,
         "disc\n/quarvellademo.qvx"},
        {"in the disc's runtime folder", "disc/runtime/host", "disc/host", false, "disc/quarvellademo.qvx"},
        {"in the runtime folder, through the loader", "disc/runtime/host", "disc/host", true, "disc/quarvellademo.qvx"},
        {"in a folder named runtime with no starter beside it", "disc/runtime/host", nullptr, false,
         "disc/runtime/quarvellademo.qvx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchFolder folder;
        const TempDir& dir = folder.dir;
        CopyProgram(host, dir / c.launcher, !c.throughLoader);
        if (c.starter)
            WriteFile(dir / c.starter, "", false);
        for (const fs::path& decoy :
             {dir / "cwd/quarvellademo.qvx", (dir / c.launcher).parent_path() / "quarvellademo.qvx"})
            CopyProgram(recorder, decoy);
        CopyProgram(recorder, dir / c.package);
        std::vector<std::string> loader;
        if (c.throughLoader) {
            loader.push_back(ReadProgramImage((dir / c.launcher).string())->interpreter);
            ASSERT_FALSE(loader[0].empty());
        }

        HostRun run = RunHost(dir / c.launcher, dir / "cwd", {"quarvellademo.qvx"}, loader);
        ASSERT_EQ(run.started.size(), 1u);
        ASSERT_NE(run.started[0], 0) << "no package was found";
        std::map<pid_t, Record> found = WaitForRecords(dir / "records", 1);
        // A record holds a line per item: a name with a newline reads up to it.
        const std::string package = (dir / c.package).string();
        EXPECT_EQ(found[run.started[0]].One("exe"), package.substr(0, package.find('\n')));
    }
}

TEST(LaunchFromDisc, AStartedProgramOutlivesTheLauncher)
{
    TempDir dir;
    ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
    // Names a file that does not exist yet. The recorder holds its record back until the file
    // appears.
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
    // An orphan is given a new parent, so the launcher's id must be gone. A session id equal to
    // its own process id means it leads a session of its own and is not tied to the launcher's
    // terminal.
    EXPECT_NE(found[run.started[0]].One("ppid"), std::to_string(run.host));
    EXPECT_EQ(found[run.started[0]].One("sid"), std::to_string(run.started[0]));
}

// The modes of a file decide for the user who starts it, on every route: run as nobody,
// root's files that leave nobody out start nothing, each with the reason.
TEST(LaunchFromDisc, FilesThisUserMayNotRunOrReadAreNotPermitted)
{
    const char* setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv, to start the launcher as nobody";
    TempDir dir;
    ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
    ScopedEnv path("PATH", (dir / "bin").c_str());
    // A new temporary folder is open to its owner only, and nobody could not even pass through it.
    // The records folder needs write access as well, because the recorder runs as nobody too.
    fs::permissions(dir.Path(), fs::perms(0755));
    fs::create_directories(dir / "records");
    fs::permissions(dir / "records", fs::perms(0777));
    CopyProgram(host, dir / "disc/host");
    // The recorder poses as wine, the program that Windows files are handed to, and PATH leads to
    // it alone.
    CopyProgram(recorder, dir / "bin/wine");
    // The length is given because the text contains zero bytes, at which the plain constructor
    // would stop.
    const std::string windows("MZ\x90\0\3\0\0\0", 8);
    struct Case {
        const char* what;
        const char* name;
        std::string contents;
        unsigned mode;
        const char* reason;  // nullptr: it starts
    };
    // Mode 0644 starts and 0744 does not: with no execute bit at all the file system may simply
    // lack them, but a bit set for the owner alone shows that others were left out. Mode 0600
    // fails on reading already.
    const Case cases[] = {
        {"Windows program for all", "open.qvx", windows, 0755, nullptr},
        {"Windows program without execute bits, as on a FAT stick", "stick.qvx", windows, 0644, nullptr},
        {"Windows program executable by its owner only", "owner.qvx", windows, 0744, "not permitted"},
        {"script no one may execute, and only its owner read", "secret.qvx", "#!/bin/sh\n", 0600, "not permitted"},
        {"Windows program only its owner may read", "unread.qvx", windows, 0600, "not permitted"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        WriteFile(dir / "disc" / c.name, c.contents, false);
        fs::permissions(dir / "disc" / c.name, fs::perms(c.mode));
        lines.push_back(c.name);
    }

    // Clearing the groups matters, as nobody would otherwise keep root's supplementary groups and
    // the rights they give.
    HostRun run =
        RunHost(dir / "disc/host", dir / "disc", lines, {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_EQ(run.started.size(), std::size(cases));
    std::string expectedErrors;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(run.started[i] != 0, cases[i].reason == nullptr) << cases[i].what;
        if (cases[i].reason)
            expectedErrors += std::string("host: not started: ") + cases[i].name + ": " + cases[i].reason + "\n";
    }
    // Compares the complete output, so a message about a file that did start would fail as well.
    EXPECT_EQ(run.errors, expectedErrors);
    EXPECT_EQ(WaitForRecords(dir / "records", 2).size(), 2u);
}

// A file the launcher could not look at is refused with the system's reason, not as
// missing: a launcher out of descriptors, a folder this user may read but not search.
TEST(LaunchFromDisc, AFileThatCannotBeLookedAtIsRefusedForTheSystemsReason)
{
    const char* setpriv = "/usr/bin/setpriv";
    const std::vector<std::string> asNobody = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    struct Case {
        const char* what;
        std::vector<std::string> prefix;
        const char* fewFiles;  // LAUNCH_HOST_FEW_FILES, or nullptr
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"no descriptor left", {}, "1", "pkg.qvx", "too many open files"},
        {"a folder this user may read but not search", asNobody, nullptr, "locked/pkg.qvx", "not permitted"},
    };
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks want descriptors, and say so.
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.prefix.empty() && (geteuid() != 0 || access(setpriv, X_OK) != 0)) {
            std::cerr << "skipped (" << c.what << "): needs root and setpriv, to start the launcher as nobody\n";
            continue;
        }
        if (c.fewFiles && sanitized) {
            std::cerr << "skipped (" << c.what << "): the sanitizers need descriptors of their own\n";
            continue;
        }
        TempDir dir;
        ScopedEnv records("QUARVELLA_RECORD_DIR", (dir / "records").c_str());
        ScopedEnv few("LAUNCH_HOST_FEW_FILES", c.fewFiles);
        fs::permissions(dir.Path(), fs::perms(0755));
        fs::create_directories(dir / "records");
        CopyProgram(host, dir / "disc/host");
        CopyProgram(recorder, dir / "disc/pkg.qvx");
        CopyProgram(recorder, dir / "disc/locked/pkg.qvx");
        fs::permissions(dir / "disc/locked", fs::perms(0744));

        HostRun run = RunHost(dir / "disc/host", dir / "disc", {c.line}, c.prefix);
        ASSERT_EQ(run.started.size(), 1u);
        EXPECT_EQ(run.started[0], 0);
        EXPECT_EQ(run.errors, std::string("host: not started: ") + c.line + ": " + c.reason + "\n");
    }
}

}  // namespace
