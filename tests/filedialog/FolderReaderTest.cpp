// Reading a folder for the dialog's list, and the order of its names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/filedialog/FolderReader.h"

namespace {

namespace fs = std::filesystem;
using openfile::FolderEntry;
using openfile::FolderReader;

// Checks each pair both ways round, because a sort needs an order that turns its sign when the
// names are swapped.
TEST(CompareNames, CaseBlindWithNumbersByValue)
{
    // A run of digits counts as one number: "Game 9" comes before "Game 10" because 9 < 10, though
    // byte by byte '1' would come before '9'. "A" and "a", or "007" and "7", are equal but for
    // case or leading zeros, and must still compare as different so that their order in the list
    // is settled.
    struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"alpha.qvx", "Beta.qvx"},
        {"Alpha.qvx", "beta.QVX"},
        {"Game 9.qvx", "Game 10.qvx"},
        {"Game 009", "Game 10"},
        {"a", "ab"},
        {"x2y", "x10"},
        {"A", "a"},
        {"007", "7"},
        {"Card1", "card2"},
        {"readme", "r\xc3\xa9sum\xc3\xa9"},  // letters beyond ASCII sort after it
    };
    for (auto c : cases) {
        EXPECT_LT(openfile::CompareNames(c.before, c.after), 0) << c.before << " < " << c.after;
        EXPECT_GT(openfile::CompareNames(c.after, c.before), 0) << c.after << " > " << c.before;
    }
    EXPECT_EQ(openfile::CompareNames("Same.qvx", "Same.qvx"), 0);
}

TEST(CompareNames, FoldersComeFirst)
{
    // By name alone "alpha" would come first, so the expected result can come only from the folder
    // flag.
    FolderEntry folder{"zeta", 0, 0, true}, file{"alpha", 0, 0, false};
    EXPECT_TRUE(openfile::NameBefore(folder, file));
    EXPECT_FALSE(openfile::NameBefore(file, folder));
}

// Gives each test a folder of its own on the real file system, so that links, pipes and errno
// values are the system's.
class FolderReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        char pattern[] = "/tmp/folder-reader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Links are removed themselves and not followed, so the linked and dangling entries go like
    // the rest.
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of the statement, so the full size is on disk before
    // a test reads the folder.
    void File(const std::string& name, std::size_t size = 0) { std::ofstream(dir_ / name) << std::string(size, 'x'); }
    // Runs a reader to its end and returns the entries in the dialog's name order. The error is
    // asked for only after the last step; a null pointer means that the caller has no use for it.
    std::vector<FolderEntry> ReadAll(const std::string& folder, std::vector<std::string> masks, int* error = nullptr)
    {
        FolderReader reader(folder, std::move(masks));
        std::vector<FolderEntry> entries;
        FolderEntry entry;
        // The same entry is filled again at each step, so a listed one is copied out before the
        // next call. Steps that are neither Listed nor End add nothing.
        for (FolderReader::Step step; (step = reader.Next(entry)) != FolderReader::Step::End;)
            if (step == FolderReader::Step::Listed)
                entries.push_back(entry);
        // A directory hands out its names in no promised order; without the sort the expected
        // lists could not be fixed.
        std::sort(entries.begin(), entries.end(), openfile::NameBefore);
        if (error)
            *error = reader.Error();
        return entries;
    }

    fs::path dir_;
};

TEST_F(FolderReaderTest, ListsFoldersAndMatchingFilesWithSizeAndTime)
{
    File("Game.QVX", 1234);
    File("notes.txt");
    File(".hidden.qvx");
    // The name does not match the mask, yet the folder is expected: masks choose among files and
    // leave folders alone.
    fs::create_directory(dir_ / "sub.txt");
    fs::create_directory(dir_ / ".cache");
    fs::create_symlink(dir_ / "Game.QVX", dir_ / "link.qvx");
    fs::create_symlink(dir_ / "sub.txt", dir_ / "linked folder");
    fs::create_symlink(dir_ / "gone", dir_ / "dangling.qvx");
    // The pipe's name matches the mask, but it is neither a file nor a folder and has to be left
    // out.
    ASSERT_EQ(mkfifo((dir_ / "pipe.qvx").c_str(), 0600), 0);

    // Starts at a value that is not success, so the 0 below must have come from the reader.
    int error = -1;
    std::vector<FolderEntry> entries = ReadAll(dir_, {"*.qvx"}, &error);
    EXPECT_EQ(error, 0);
    std::vector<std::string> names;
    for (const FolderEntry& e : entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"linked folder", "sub.txt", "Game.QVX", "link.qvx"}));
    // Stops the test here if entries are missing, before they are indexed below.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].folder);
    EXPECT_FALSE(entries[2].folder);
    EXPECT_EQ(entries[2].size, 1234);
    struct stat st;
    ASSERT_EQ(stat((dir_ / "Game.QVX").c_str(), &st), 0);
    // Times are whole milliseconds: 5 s and 123456789 ns give 5 * 1000 + 123 = 5123.
    EXPECT_EQ(entries[2].modified, st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000);
}

TEST_F(FolderReaderTest, NoMasksListsEveryFile)
{
    File("a.txt");
    File("b");
    EXPECT_EQ(ReadAll(dir_, {}).size(), 2u);
}

TEST_F(FolderReaderTest, AFolderThatCannotBeReadSaysWhy)
{
    File("plain");
    struct {
        std::string folder;
        int error;
    } cases[] = {
        {dir_ / "missing", ENOENT},
        {dir_ / "plain", ENOTDIR},
    };
    for (const auto& c : cases) {
        int error = 0;
        EXPECT_TRUE(ReadAll(c.folder, {}, &error).empty()) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
    }
}

// The listing under limits that run out: no room to start its threads, room for them but
// not for the folder's names, no descriptor to open the folder with. The listing ends
// with the reason, which the dialog shows, and the process goes on; a generous room
// reads the folder through.
TEST_F(FolderReaderTest, ListingEndsWithTheReasonWhenALimitIsReached)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#endif
    // Each name has 200 letters, up to five digits and ".qvx", 209 bytes at most and so within the
    // usual limit of 255. Together they come to over 10 MB of text, before any other cost of an
    // entry.
    constexpr int files = 50000;
    const std::string stem(200, 'n');
    for (int i = 0; i < files; ++i) {
        std::string name = (dir_ / (stem + std::to_string(i) + ".qvx")).string();
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name;
        // Closed at once, as 50000 open files would run into the usual descriptor limit.
        close(fd);
    }
    struct {
        const char* what;
        const char* room;  // mebibytes
        bool noFiles;      // no descriptor left to open the folder with
        int error;
    } cases[] = {
        {"no room for the threads", "0", false, EAGAIN},
        {"room for the threads, not for the names", "24", false, ENOMEM},
        {"no descriptor left", "512", true, EMFILE},
        {"room for all", "512", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lies in the listed folder itself, but does not match the host's "*.qvx" and so is not
        // among the rows counted.
        const std::string output = (dir_ / "host.out").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string host = LISTING_HOST_PATH, folder = dir_.string(), room = c.room, noFiles = "no-files";
        // Without "no-files" the fourth slot is already the null that ends the arguments, so the
        // host sees three of them, otherwise four. The strings are named variables because argv
        // needs writable text that lives through the call.
        char* argv[] = {host.data(), folder.data(), room.data(), c.noFiles ? noFiles.data() : nullptr, nullptr};
        pid_t pid = -1;
        // The listing runs in a child because the limits hold for a whole process and would
        // otherwise bind the test program too. posix_spawn returns the error number itself, 0 for
        // success.
        ASSERT_EQ(posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // An exception that escapes in the host, such as a failed allocation, would end it by a
        // signal and show here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the listing's process ended with " << status;
        std::size_t rows = 0;
        // If the host printed nothing, this stays -1, which none of the cases expects.
        int error = -1;
        std::ifstream(output) >> rows >> error;
        EXPECT_EQ(error, c.error);
        // How many rows arrive before a limit is reached is not fixed, so they are counted only
        // for the full listing.
        if (c.error == 0) {
            EXPECT_EQ(rows, static_cast<std::size_t>(files));
        }
    }
}

}  // namespace
