#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>

#include "LaunchSupport.h"
#include "platform/win32/NameCase.h"

namespace {

// A small disc whose makers named files as they liked.
class NameCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file :
             {"Disc/QUARVELLADEMO.QVX", "Disc/quarvella.url", "Disc/FIGHTINGGAMES/ShadowBout.qvx",
              "Disc/Free Games/GLIMMER.QVX", "Disc/twins/Game.qvx", "Disc/twins/GAME.qvx", "Disc/twins/game.QVX",
              "Disc/LINK", "Disc/\xC3\x84rger.qvx", "Disc/racing/x.qvx", "Disc/racing/y.qvx", "Disc/RACING/y.qvx"})
            WriteFile(dir_ / file, "", false);
        fs::create_symlink(dir_ / "nowhere", dir_ / "Disc/link");
    }

    std::string At(const std::string& name) const { return (dir_.Path() / name).string(); }

    TempDir dir_;
};

TEST_F(NameCase, FindsEachNameInAnyCaseAndKeepsAnExactOne)
{
    struct Case {
        const char* what;
        const char* typed;
        std::optional<std::string> onDisk;
    };
    const Case cases[] = {
        {"exact path", "Disc/QUARVELLADEMO.QVX", "Disc/QUARVELLADEMO.QVX"},
        {"file and folder in another case", "disc/quarvellademo.qvx", "Disc/QUARVELLADEMO.QVX"},
        {"every name in another case", "DISC/fightinggames/shadowbout.QVX", "Disc/FIGHTINGGAMES/ShadowBout.qvx"},
        {"a folder with a blank", "disc/free games/glimmer.qvx", "Disc/Free Games/GLIMMER.QVX"},
        {"separators, . and .. stay", "disc//free games/./../FightingGames/", "Disc//Free Games/./../FIGHTINGGAMES/"},
        {"several variants: the first in byte order", "Disc/twins/GAME.QVX", "Disc/twins/GAME.qvx"},
        {"an exact name beats its variants", "disc/twins/game.QVX", "Disc/twins/game.QVX"},
        {"an exact link that leads nowhere is not traded for a file", "disc/link", "Disc/link"},
        {"each variant of a folder until the name is found", "disc/Racing/x.qvx", "Disc/racing/x.qvx"},
        {"an exact folder before its variants", "Disc/RACING/x.qvx", "Disc/racing/x.qvx"},
        {"an exact folder first", "Disc/racing/Y.QVX", "Disc/racing/y.qvx"},
        {"then the variants in byte order", "Disc/Racing/Y.QVX", "Disc/RACING/y.qvx"},
        {"only ASCII letters fold", "disc/\xC3\xA4rger.qvx", std::nullopt},
        {"other letters of the name do", "disc/\xC3\x84RGER.QVX", "Disc/\xC3\x84rger.qvx"},
        {"missing file", "disc/free games/missing.qvx", std::nullopt},
        {"missing folder", "disc/nowhere/glimmer.qvx", std::nullopt},
        {"a file as a folder", "disc/quarvella.url/x", std::nullopt},
        {"out of a file", "disc/quarvella.url/..", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::string> found = FindInAnyCase(At(c.typed));
        EXPECT_EQ(found, c.onDisk ? std::optional(At(*c.onDisk)) : std::nullopt) << c.what;
        EXPECT_EQ(SpelledAsOnDisk(At(c.typed)), c.onDisk ? At(*c.onDisk) : At(c.typed)) << c.what;
    }
    EXPECT_EQ(FindInAnyCase(""), std::nullopt);
}

TEST_F(NameCase, ReadsOnlyTheFoldersWhereTheTypedNamesLeadNowhere)
{
    struct Case {
        const char* typed;
        std::vector<std::string> read;
        bool above = false;  // then every folder above the fixture's, up to the root
    };
    const Case cases[] = {
        {"Disc/Free Games/GLIMMER.QVX", {}},
        {"Disc/Free Games/glimmer.qvx", {"Disc/Free Games/"}},
        {"disc/Free Games/GLIMMER.QVX", {""}},
        {"disc/free games/glimmer.qvx", {"", "Disc/", "Disc/Free Games/"}},
        {"disc/free games/missing.qvx", {"", "Disc/", "Disc/Free Games/"}, true},
        {"Disc/RACING/x.qvx", {"Disc/RACING/", "Disc/"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> read;
        FindInAnyCase(At(c.typed), [&](const std::string& folder) {
            read.push_back(folder);
            return ReadFolderNames(folder);
        });
        std::vector<std::string> expected;
        for (const std::string& folder : c.read)
            expected.push_back(At(folder));
        for (fs::path p = dir_.Path(); c.above && p != "/";) {
            p = p.parent_path();
            expected.push_back(p == "/" ? "/" : p.string() + "/");
        }
        EXPECT_EQ(read, expected) << c.typed;
    }
}

TEST_F(NameCase, RemembersAFolderForAWhileUnlessItChanged)
{
    // What a look-up away from the user interface read, the start that follows reuses:
    // a name that came since is not seen as long as the folder's time says nothing
    // changed, and is found as soon as it does.
    const std::string folder = At("Disc/Free Games");
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(FindInAnyCase(folder + "/late.qvx"), std::nullopt);
    struct stat before;
    ASSERT_EQ(stat(folder.c_str(), &before), 0);
    WriteFile(folder + "/LATE.QVX", "", false);
    timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    // Remembered for a second at least; a machine too busy for that proves nothing.
    if (std::chrono::steady_clock::now() - asked < std::chrono::seconds(1)) {
        EXPECT_EQ(FindInAnyCase(folder + "/late.qvx"), std::nullopt);
    }

    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    EXPECT_EQ(FindInAnyCase(folder + "/late.qvx"), folder + "/LATE.QVX");
}

}  // namespace
