#include <gtest/gtest.h>

#include "platform/process/CommandLine.h"
#include "platform/process/ProcessSearch.h"
#include "support/LaunchSupport.h"

#include <set>

TEST(ProcessSearch, FindsTheFirstFileInOwnFolderCurrentDirectoryThenPath)
{
    struct Case {
        const char* what;
        const char* name;
        std::set<std::string> files;
        std::optional<std::string> found;
    };
    const SearchPlaces places{"/disc", "/usr/bin::/opt/games/"};
    const Case cases[] = {
        {"own folder beats current directory",
         "quarvellademo.qvx",
         {"./quarvellademo.qvx", "/disc/quarvellademo.qvx", "/usr/bin/quarvellademo.qvx"},
         "/disc/quarvellademo.qvx"},
        {"current directory beats PATH", "pkg.qvx", {"/opt/games/pkg.qvx", "./pkg.qvx"}, "./pkg.qvx"},
        {"PATH in its order", "pkg.qvx", {"/opt/games/pkg.qvx", "/usr/bin/pkg.qvx"}, "/usr/bin/pkg.qvx"},
        {"bare name gets .exe", "setup", {"/disc/setup", "/disc/setup.exe"}, "/disc/setup.exe"},
        {"a name with extension never gets .exe", "quarvellademo.qvx", {"/disc/quarvellademo.qvx.exe"}, std::nullopt},
        {"a folder part is not searched", "/cd/Free Games/a.qvx", {"/disc/a.qvx", "./a.qvx"}, std::nullopt},
        {"a folder part is used as it is", "/cd/Free Games/a.qvx", {"/cd/Free Games/a.qvx"}, "/cd/Free Games/a.qvx"},
        {"no hit anywhere", "missing.qvx", {"/disc/other.qvx"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string> found = FindFirst(SearchCandidates(ProgramFileName(c.name), places),
                                                     [&](const std::string& path) { return c.files.count(path) > 0; });
        EXPECT_EQ(found, c.found) << c.what;
    }
}

TEST(ProcessSearch, SkipsAnUnknownOwnFolderAndEmptyPathEntries)
{
    EXPECT_EQ(SearchCandidates("a.qvx", SearchPlaces{"", ":/bin:"}),
              (std::vector<std::string>{"./a.qvx", "/bin/a.qvx"}));
    EXPECT_EQ(SearchCandidates("a.qvx", SearchPlaces{"/", ""}), (std::vector<std::string>{"/a.qvx", "./a.qvx"}));
}

TEST(ProcessSearch, FindsNamesInAnyCaseAndNamesTheProgramAsOnDisk)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // under own/, p1/ and p2/ (PATH); "/" ends a folder
        std::string name;                // a leading "@" stands for the fixture folder
        std::optional<std::string> found;
        std::string argv0;
    };
    const Case cases[] = {
        {"own folder in another case",
         {"own/QUARVELLADEMO.QVX"},
         "quarvellademo.qvx",
         "own/QUARVELLADEMO.QVX",
         "QUARVELLADEMO.QVX"},
        {"the own folder in any case comes before an exact name on PATH",
         {"own/Quarvellademo.qvx", "p1/quarvellademo.qvx"},
         "quarvellademo.qvx",
         "own/Quarvellademo.qvx",
         "Quarvellademo.qvx"},
        {"PATH in its order, in any case",
         {"p2/Quarvella.URL", "p2/quarvella.Url"},
         "quarvella.url",
         "p2/Quarvella.URL",
         "Quarvella.URL"},
        {"an exact folder is not traded for a file in another case",
         {"own/quarvellademo.qvx/", "own/QUARVELLADEMO.QVX", "p1/QuarvellaDemo.qvx"},
         "quarvellademo.qvx",
         "p1/QuarvellaDemo.qvx",
         "QuarvellaDemo.qvx"},
        {"the added .exe in any case", {"own/SETUP.EXE"}, "setup", "own/SETUP.EXE", "SETUP"},
        {"folder part in another case",
         {"own/Sub/PKG ONE.qvx"},
         "@/OWN/sub/pkg one.QVX",
         "own/Sub/PKG ONE.qvx",
         "@/own/Sub/PKG ONE.qvx"},
        {"a folder in any case is passed over", {"own/SETUP.EXE/"}, "setup", std::nullopt, ""},
        {"nothing in any case", {"own/quarvella.url"}, "quarvellademo.qvx", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto expand = [&](const std::string& name) {
            return name.starts_with("@") ? dir.Path().string() + name.substr(1) : name;
        };
        for (const std::string& f : c.files) {
            if (f.back() == '/')
                fs::create_directories(dir / f);
            else
                WriteFile(dir / f, "", false);
        }
        const SearchPlaces places{(dir / "own").string(), (dir / "p1").string() + ":" + (dir / "p2").string()};
        const std::string name = expand(c.name);
        std::optional<std::string> found = FindRegularFile(SearchCandidates(ProgramFileName(name), places));
        ASSERT_EQ(found, c.found ? std::optional((dir / *c.found).string()) : std::nullopt);
        if (found) {
            EXPECT_EQ(SpelledAsFound(name, *found), expand(c.argv0));
        }
    }
    // A file that was not found under the program's name leaves the name as it is.
    EXPECT_EQ(SpelledAsFound("setup", "/x/MYSETUP.EXE"), "setup");
    EXPECT_EQ(SpelledAsFound("setup", "/x/INSTALL.EXE"), "setup");
}
