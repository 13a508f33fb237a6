#pragma once
// Names typed in any case. The disc's home system matches file names without regard to
// the case of their letters, and the people who make discs name files as they like, so
// a typed or fixed name is looked up here the way that system would find it.
//
// Letters are the ASCII ones, A to Z: they are what the disc's names and the launcher's
// fixed names are made of, and folding them keeps every name the same length, so a path
// spelled as on disk is exactly as long as the path typed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The letter in lower case; every other byte as it is.
char FoldCase(char c);

// Whether two names differ in nothing but the case of their letters.
bool SameButCase(std::string_view a, std::string_view b);

// The names in a folder, "." and ".." left out; none when it cannot be read.
using FolderNames = std::function<std::vector<std::string>(const std::string& folder)>;
std::vector<std::string> ReadFolderNames(const std::string& folder);

// The path with each of its names spelled as the file system holds them, or nothing when
// it exists in no case at all. A relative path is taken against the current directory
// and stays relative; separators, "." and ".." stay as they are.
//
// A name that exists as typed is tried first, whatever it is, so the file the user named
// is never traded for another one. Then, and where it does not exist, each name in its
// folder that differs from it only in case is tried in byte order ("GAME.QVX" before
// "Game.qvx" before "game.QVX"), all the way down: with folders "RACING" (empty) and
// "racing" beside each other, "Racing/x.qvx" is found in the second. A folder is read
// only where the names as typed lead nowhere, so a path that exists costs one look-up.
//
// Without a reader of its own, the file system is read through the program's one
// FolderMemory: the dialog looks a typed name up away from the user interface, and the
// start that follows on it finds the answer without reading a folder again.
std::optional<std::string> FindInAnyCase(std::string_view path);
std::optional<std::string> FindInAnyCase(std::string_view path, const FolderNames& names);
// Lets go of the names that the program's FolderMemory keeps, a few megabytes for a
// huge folder, and keeps the answers: for when the look-ups that share them are over.
void ForgetFolderNames();

// The path spelled as on disk where it exists in some case, else as it is.
std::string SpelledAsOnDisk(std::string_view path);

// What folders held moments ago, and the paths found in them, so that no look-up reads a
// folder twice and a path just looked up is answered at once. A folder's names hold
// while its time of last change is the same, since that moves whenever a name comes or
// goes; and, as some media keep that time coarsely, only for a few seconds after the
// reading ended, as does the answer for a path. Safe to use from several threads.
struct FolderStamp;
class FolderMemory {
public:
    explicit FolderMemory(FolderNames read = ReadFolderNames);
    ~FolderMemory();
    FolderMemory(const FolderMemory&) = delete;
    FolderMemory& operator=(const FolderMemory&) = delete;

    std::optional<std::string> Find(std::string_view path);
    void ForgetNames();

private:
    struct State;
    // The names in folder that differ from name only in case, and the folder as it was.
    std::vector<std::string> Variants(const std::string& folder, std::string_view name,
                                      std::vector<std::pair<std::string, FolderStamp>>& consulted);

    FolderNames read_;
    std::unique_ptr<State> state_;
};
