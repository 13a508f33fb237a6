/*
 * Checks the order in which a program's file is looked for, without touching a disc.
 * ProgramFileName turns the typed name into a file name, SearchCandidates lists the paths to try,
 * and FindFirst returns the first one that a test's lambda accepts, or nothing.
 */
#include <gtest/gtest.h>

#include "platform/win32/CommandLine.h"
#include "platform/win32/ProcessSearch.h"

#include <set>

TEST(ProcessSearch, FindsTheFirstFileInOwnFolderCurrentDirectoryThenPath)
{
    struct Case {
        const char* what;
        const char* name;
        // The paths that exist in this case. They are compared as plain strings, so they must be
        // spelled just as the candidates are, with "./" for the current directory.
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
    // Both ends of ":/bin:" are empty entries; they add no candidate.
    EXPECT_EQ(SearchCandidates("a.qvx", SearchPlaces{"", ":/bin:"}),
              (std::vector<std::string>{"./a.qvx", "/bin/a.qvx"}));
    // The root already ends in a slash, so the result is "/a.qvx" and not "//a.qvx".
    EXPECT_EQ(SearchCandidates("a.qvx", SearchPlaces{"/", ""}), (std::vector<std::string>{"/a.qvx", "./a.qvx"}));
}
