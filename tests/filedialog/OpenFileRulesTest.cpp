// The rules of the file-open call, without a screen.
#include <gtest/gtest.h>

#include <set>

#include "platform/filedialog/OpenFileRules.h"
#include "platform/vcl/Dialogs.h"
#include "support/LaunchSupport.h"

using openfile::FilterEntry;

namespace {

struct FilterCase {
    const char* name;
    const char* filter;  // as the component is given it, with "|"
    std::vector<FilterEntry> entries;
};

// Pieces between bars alternate between label and pattern, whatever they look like. In the second
// case the four pieces make two pairs, so "*.exe" becomes the label of "*.url"; in the third,
// "*.URL" is a label with no pattern and is dropped. Within a pattern, blanks around a mask and
// empty masks go, while the case of the letters stays.
const FilterCase kFilters[] = {
    {"one category entry", "Fighting Games (*.qvx)|*.QVX", {{"Fighting Games (*.qvx)", {"*.QVX"}}}},
    {"second pair's label is a pattern text",
     "Self Installable Games (*.qvx, *.exe, *.url)|*.QVX|*.exe|*.url",
     {{"Self Installable Games (*.qvx, *.exe, *.url)", {"*.QVX"}}, {"*.exe", {"*.url"}}}},
    {"dangling label is left out",
     "Get the Full Game (*.qvx, *.url)|*.QVX|*.URL",
     {{"Get the Full Game (*.qvx, *.url)", {"*.QVX"}}}},
    {"masks split at semicolons", "Pictures|*.bmp; *.ICO;;*.png ", {{"Pictures", {"*.bmp", "*.ICO", "*.png"}}}},
    {"empty piece ends the list", "A|*.a||B|*.b", {{"A", {"*.a"}}}},
    {"no filter", "", {}},
};

TEST(FilterList, CutsAtBarsIntoLabelAndPatternPairs)
{
    for (const FilterCase& c : kFilters) {
        // The parser gets a bare pointer with no length, so it must find the end from the text
        // itself. That is why an empty piece ends the list and "B|*.b" is lost in the fifth case.
        std::string list = openfile::FilterList(c.filter);
        EXPECT_EQ(openfile::ParseFilterList(list.c_str()), c.entries) << c.name;
    }
    EXPECT_TRUE(openfile::ParseFilterList(nullptr).empty());
}

TEST(FilterList, OutOfRangeIndexSelectsFirstEntry)
{
    // The index counts from 1 and the resulting entry from 0. Anything outside the list, 0
    // included, falls back to entry 0. That holds for an empty list too, so a caller must check
    // that there are entries before using the result.
    struct {
        DWORD index;
        std::size_t count;
        int entry;
    } cases[] = {
        {1, 2, 0}, {2, 2, 1}, {3, 2, 0}, {0, 2, 0}, {1, 0, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(openfile::EntryIndex(c.index, c.count), c.entry) << c.index << " of " << c.count;
}

TEST(Masks, MatchWithoutRegardToCase)
{
    // A mask must cover the whole name: "*.qvx" refuses "game.qvxx". "*.*" also takes names
    // without a dot, and "?" needs exactly one character. For "*ab?" the first "ab" in "abcabd"
    // leaves too much behind, so the matcher has to try the later one. The long row of "a" would
    // keep a matcher that tries every split busy for ages. A star in the name is an ordinary
    // character.
    struct {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"quarvellademo.qvx", "*.QVX", true},
        {"Setup.QvX", "*.qvx", true},
        {"game.qvx.txt", "*.QVX", false},
        {"game.qvxx", "*.qvx", false},
        {"shortcut.URL", "*.url", true},
        {"shortcut.url", "*.exe", false},
        {"readme", "*.*", true},
        {"ab", "?b", true},
        {"b", "?b", false},
        {"abcabd", "*ab?", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},
        {"", "*", true},
        {"*star.qvx", "*.QVX", true},
        {"*.qvx; *.exe", "*", true},
    };
    for (auto c : cases)
        EXPECT_EQ(openfile::MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
    EXPECT_TRUE(openfile::MatchesAny("x.URL", {"*.exe", "*.url"}));
    EXPECT_FALSE(openfile::MatchesAny("x.txt", {"*.exe", "*.url"}));
    // An empty list of masks accepts every name, so having no filter hides nothing.
    EXPECT_TRUE(openfile::MatchesAny("x.txt", {}));
}

TEST(ReadableName, ShowsBytesThatAreNotUtf8AsTheOldDiscsMeantThem)
{
    // Valid UTF-8 passes unchanged. In the other names here each byte is read as a Windows-1252
    // character: a lone E9 becomes C3 A9, and 81, which that code page leaves undefined, becomes
    // the replacement character. The check for UTF-8 must be strict, or the overlong, surrogate
    // and cut-short sequences would slip through unconverted.
    struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"caf\xc3\xa9.qvx", "caf\xc3\xa9.qvx"},                // UTF-8 already
        {"caf\xe9.qvx", "caf\xc3\xa9.qvx"},                    // the same letter from an old disc
        {"caf\xef\xbf\xbd.qvx", "caf\xef\xbf\xbd.qvx"},        // a replacement character is a name too
        {"\x80\x81\x9f", "\xe2\x82\xac\xef\xbf\xbd\xc5\xb8"},  // the code page's own, and its gap
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                      // an overlong slash is no slash
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},      // nor a surrogate a letter
        {"\xe2\x82", "\xc3\xa2\xe2\x80\x9a"},                  // a sequence cut short
        {"\xf0\x9f\x8e\xae.qvx", "\xf0\x9f\x8e\xae.qvx"},      // beyond the first plane
    };
    for (auto c : cases)
        EXPECT_EQ(openfile::ReadableName(c.name), c.shown) << c.name;
}

// A made-up disc: which paths are folders and which files.
const std::set<std::string> kFolders = {"/", "/disc", "/disc/Free Games", "/disc/racinggames", "/disc/sub", "/other"};
// Both sets are searched for the exact string, so a path is found only after ".." and a trailing
// slash have been resolved: "../other/" from /disc has to arrive as "/other".
const std::set<std::string> kFiles = {"/disc/Free Games/setup"};
const openfile::PathTest kIsFolder = [](const std::string& p) { return kFolders.count(p) > 0; };
const openfile::PathTest kIsFile = [](const std::string& p) { return kFiles.count(p) > 0; };

TEST(StartingPoint, FileFolderBeforeInitialFolderBeforeCurrentDirectory)
{
    // A folder that does not exist is passed over for the next choice, but the file's name is
    // kept: "/gone/a.qvx" opens the initial folder with "a.qvx" filled in. Relative paths count
    // from the current directory, here /disc.
    struct {
        const char* name;
        const char* file;
        const char* initial;
        openfile::StartPoint start;
    } cases[] = {
        {"initial folder against cwd", "", "Free Games", {"/disc/Free Games", ""}},
        {"absolute initial folder", "", "/other", {"/other", ""}},
        {"initial folder climbing", "", "../other/", {"/other", ""}},
        {"nothing given", "", "", {"/disc", ""}},
        {"missing initial folder", "", "nowhere", {"/disc", ""}},
        {"file's folder wins", "/disc/Free Games/a.qvx", "racinggames", {"/disc/Free Games", "a.qvx"}},
        {"relative file folder", "sub/a.qvx", "", {"/disc/sub", "a.qvx"}},
        {"file in the root", "/a.qvx", "racinggames", {"/", "a.qvx"}},
        {"gone file folder", "/gone/a.qvx", "racinggames", {"/disc/racinggames", "a.qvx"}},
        {"bare file name", "a.qvx", "racinggames", {"/disc/racinggames", "a.qvx"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openfile::StartingPoint(c.file, c.initial, "/disc", kIsFolder), c.start) << c.name;
}

TEST(TypedName, MeansFileFolderOrMasks)
{
    using openfile::TypedKind;
    // Blanks and quotes around the text are removed first. An existing folder or file is taken as
    // typed, which is why "setup" gets no extension; otherwise a name without one gets the
    // default's, given as "*.qvx" or ".qvx". A default of "*.*" adds nothing. Text with wildcards
    // yields masks and no path, and blank text yields an empty result.
    struct {
        const char* text;
        const char* defExt;
        openfile::Typed typed;
    } cases[] = {
        {"a.qvx", "*.qvx", {TypedKind::File, "/disc/Free Games/a.qvx", {}}},
        {" \"/tmp/x y.qvx\" ", "*.qvx", {TypedKind::File, "/tmp/x y.qvx", {}}},
        {"new", "*.qvx", {TypedKind::File, "/disc/Free Games/new.qvx", {}}},
        {"new", "", {TypedKind::File, "/disc/Free Games/new", {}}},
        {"new", "*.*", {TypedKind::File, "/disc/Free Games/new", {}}},
        {"setup", "*.qvx", {TypedKind::File, "/disc/Free Games/setup", {}}},
        {"../sub/x", ".qvx", {TypedKind::File, "/disc/sub/x.qvx", {}}},
        {"../racinggames", "*.qvx", {TypedKind::Folder, "/disc/racinggames", {}}},
        {"/disc/", "*.qvx", {TypedKind::Folder, "/disc", {}}},
        {"*.url;*.EXE", "*.qvx", {TypedKind::Masks, "", {"*.url", "*.EXE"}}},
        {"   ", "*.qvx", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openfile::InterpretTyped(c.text, "/disc/Free Games", c.defExt, kIsFolder, kIsFile), c.typed)
            << "[" << c.text << "] with " << c.defExt;
}

// A disc made by people who name files as they like, with the file system's own answers.
class NamesInAnyCase : public ::testing::Test {
protected:
    // The twins and the two racinggames folders differ only in case, so the fixture needs a file
    // system that tells case apart; elsewhere each pair would collapse into one.
    void SetUp() override
    {
        for (const char* file :
             {"disc/QUARVELLADEMO.QVX", "disc/FIGHTINGGAMES/SHADOWBOUT.QVX", "disc/free games/GLIMMER.QVX",
              "disc/free games/Setup", "disc/twins/Game.qvx", "disc/twins/GAME.qvx"})
            WriteFile(dir_ / file, "", false);
        for (const char* folder : {"disc/racinggames", "disc/RACINGGAMES"})
            fs::create_directories(dir_ / folder);
    }

    // "@" at the start stands for the fixture folder.
    std::string At(std::string_view path) const
    {
        // Text without a leading "@" comes back unchanged, so relative and quoted names reach the
        // code as typed.
        return path.starts_with("@") ? dir_.Path().string() + std::string(path.substr(1)) : std::string(path);
    }

    // On such a file system these tests answer for the exact spelling only, so a match in another
    // case has to come from the code under test.
    const openfile::PathTest isFolder_ = [](const std::string& p) { return fs::is_directory(p); };
    const openfile::PathTest isFile_ = [](const std::string& p) { return fs::is_regular_file(p); };
    TempDir dir_;
};

TEST_F(NamesInAnyCase, TypedNamesAreConfirmedAsOnDisk)
{
    using openfile::TypedKind;
    // An exact spelling wins; without one, the twin that comes first in byte order is taken, so
    // "game.qvx" gives "GAME.qvx" and "RacingGames" gives "RACINGGAMES". The bare name is looked
    // up before the extension is added: "setup" finds "Setup", while "Glimmer" finds "GLIMMER.QVX"
    // only with it. A name with no match keeps its typed spelling.
    struct {
        const char* text;
        const char* defExt;
        TypedKind kind;
        const char* path;
    } cases[] = {
        {"GLIMMER.QVX", "*.qvx", TypedKind::File, "@/disc/free games/GLIMMER.QVX"},
        {"glimmer.qvx", "*.qvx", TypedKind::File, "@/disc/free games/GLIMMER.QVX"},
        {"Glimmer", "*.qvx", TypedKind::File, "@/disc/free games/GLIMMER.QVX"},
        {"setup", "*.qvx", TypedKind::File, "@/disc/free games/Setup"},
        {"glimmer", "", TypedKind::File, "@/disc/free games/glimmer"},
        {"missing", "*.qvx", TypedKind::File, "@/disc/free games/missing.qvx"},
        {"../FightingGames/shadowbout", "*.qvx", TypedKind::File, "@/disc/FIGHTINGGAMES/SHADOWBOUT.QVX"},
        {"@/DISC/Free Games/glimmer.QVX", "*.qvx", TypedKind::File, "@/disc/free games/GLIMMER.QVX"},
        {"\"../quarvellademo.qvx\"", "*.qvx", TypedKind::File, "@/disc/QUARVELLADEMO.QVX"},
        {"../twins/game.qvx", "*.qvx", TypedKind::File, "@/disc/twins/GAME.qvx"},
        {"../twins/Game.qvx", "*.qvx", TypedKind::File, "@/disc/twins/Game.qvx"},
        {"../fightinggames", "*.qvx", TypedKind::Folder, "@/disc/FIGHTINGGAMES"},
        {"../racinggames", "*.qvx", TypedKind::Folder, "@/disc/racinggames"},
        {"../RacingGames", "*.qvx", TypedKind::Folder, "@/disc/RACINGGAMES"},
        {"../Free Games/", "*.qvx", TypedKind::Folder, "@/disc/free games"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openfile::InterpretTyped(At(c.text), At("@/disc/free games"), c.defExt, isFolder_, isFile_),
                  (openfile::Typed{c.kind, At(c.path), {}}))
            << "[" << c.text << "] with " << c.defExt;
}

TEST_F(NamesInAnyCase, CategoryFoldersOpenInAnyCase)
{
    // The folder comes back as spelled on disk, but the file name stays as given, even though no
    // "knucklecourt.qvx" exists. A category without a folder in any case falls back to the current
    // directory.
    struct {
        const char* file;
        const char* initial;
        openfile::StartPoint start;
    } cases[] = {
        {"", "fightinggames", {"@/disc/FIGHTINGGAMES", ""}},
        {"", "Free Games", {"@/disc/free games", ""}},
        {"", "racinggames", {"@/disc/racinggames", ""}},
        {"", "strategygames", {"@/disc", ""}},
        {"FightingGames/knucklecourt.qvx", "Free Games", {"@/disc/FIGHTINGGAMES", "knucklecourt.qvx"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openfile::StartingPoint(c.file, c.initial, At("@/disc"), isFolder_),
                  (openfile::StartPoint{At(c.start.folder), c.start.name}))
            << c.initial << " " << c.file;
}

TEST(Deliver, PathMustLeaveRoomForItsNul)
{
    // MAX_PATH is 260, so 259 characters and the closing NUL just fill the buffer, and 260 is the
    // first length refused.
    for (std::size_t length : {1u, 259u, 260u, 400u}) {
        char buffer[MAX_PATH] = "before";
        OPENFILENAMEA ofn;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.nFilterIndex = 1;
        std::string path = "/" + std::string(length - 1, 'a');
        // The chosen entry counts from 0 and nFilterIndex from 1, so entry 1 is reported as 2. A
        // refused path must leave both the buffer and the index as they were.
        BOOL delivered = openfile::Deliver({path, 1}, ofn);
        EXPECT_EQ(delivered, length < 260 ? TRUE : FALSE) << length;
        EXPECT_EQ(std::string(buffer), delivered ? path : "before") << length;
        EXPECT_EQ(ofn.nFilterIndex, delivered ? 2u : 1u) << length;
    }
}

}  // namespace
