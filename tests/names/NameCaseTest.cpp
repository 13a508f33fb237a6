#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>

#include "platform/names/NameCase.h"
#include "platform/win32/WinProcess.h"
#include "support/LaunchSupport.h"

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

// No look-up reads a folder twice, and a path just looked up is answered without a
// read: the names a folder held serve every name asked for in it, and the answer for
// a path serves its start, however many folders it took.
TEST_F(NameCase, AMemoryOfFoldersReadsEachOnce)
{
    std::vector<std::string> read;
    FolderMemory memory([&](const std::string& folder) {
        read.push_back(folder);
        return ReadFolderNames(folder);
    });
    struct Step {
        const char* typed;
        std::optional<std::string> onDisk;
    };
    const Step steps[] = {
        {"disc/free games/glimmer", std::nullopt},
        {"disc/free games/glimmer.qvx", "Disc/Free Games/GLIMMER.QVX"},
        {"disc/free games/glimmer.qvx", "Disc/Free Games/GLIMMER.QVX"},
        {"disc/free games/missing.qvx", std::nullopt},
        {"disc/free games/missing.qvx", std::nullopt},
        {"DISC/twins/game.qvx", "Disc/twins/GAME.qvx"},
    };
    for (const Step& s : steps)
        EXPECT_EQ(memory.Find(At(s.typed)), s.onDisk ? std::optional(At(*s.onDisk)) : std::nullopt) << s.typed;
    // The folders above the fixture's change as other programs come and go beside it.
    std::vector<std::string> once;
    std::copy_if(read.begin(), read.end(), std::back_inserter(once),
                 [&](const std::string& f) { return f.starts_with(dir_.Path().string()); });
    std::sort(once.begin(), once.end());
    auto twice = std::adjacent_find(once.begin(), once.end());
    EXPECT_EQ(twice, once.end()) << *twice << " was read twice";

    // A name that comes is seen at once: the folder's time of change moved.
    read.clear();
    WriteFile(At("Disc/Free Games/MISSING.QVX"), "", false);
    EXPECT_EQ(memory.Find(At("disc/free games/missing.qvx")), At("Disc/Free Games/MISSING.QVX"));
    EXPECT_EQ(read, std::vector<std::string>{At("Disc/Free Games/")});
}

// What the launcher does after the dialog looked a typed name up reads no folder that
// the look-up read: neither the look-up of the name with the default extension added,
// nor the start, which searches for the program and then for anything of its name.
// Seen by a folder's time of last access, which a read of it moves.
TEST_F(NameCase, TheStartAfterADialogsLookUpReadsNoFolderAgain)
{
    std::string deep = "Disc/deep";
    for (char c = 'a'; c <= 't'; ++c)
        deep += std::string("/") + c;
    fs::create_directories(dir_ / deep);
    auto accessed = [](const std::string& folder) {
        struct stat st;
        return stat(folder.c_str(), &st) == 0 ? st.st_atim.tv_sec : -1;
    };
    auto untouch = [](const std::string& folder) {
        const timespec times[2] = {{1, 0}, {0, UTIME_OMIT}};
        utimensat(AT_FDCWD, folder.c_str(), times, 0);
    };
    untouch(At("Disc"));
    ReadFolderNames(At("Disc"));
    if (accessed(At("Disc")) == 1)
        GTEST_SKIP() << "reading a folder does not move its time of access here";

    struct Case {
        const char* what;
        std::vector<std::string> lookedUp;  // by the dialog, in order
        std::string started;
        std::string watched;  // a folder the first look-up read
    };
    const Case cases[] = {
        {"a name typed without extension, found with it",
         {"disc/free games/glimmer", "disc/free games/glimmer.qvx"},
         "Disc/Free Games/GLIMMER.QVX",
         "Disc/Free Games"},
        {"a name missing in a deep folder", {deep + "/missing.qvx"}, deep + "/missing.qvx", deep},
    };
    StderrCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpelledAsOnDisk(At(c.lookedUp[0]));
        untouch(At(c.watched));
        for (std::size_t i = 1; i < c.lookedUp.size(); ++i)
            SpelledAsOnDisk(At(c.lookedUp[i]));
        std::string line = "\"" + At(c.started) + "\"";
        STARTUPINFOA si{};
        PROCESS_INFORMATION pi{};
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        EXPECT_EQ(accessed(At(c.watched)), 1) << c.watched << " was read again";
    }
}

}  // namespace
