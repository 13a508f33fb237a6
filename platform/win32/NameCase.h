#pragma once
// Names typed in any case. The disc's home system matches file names without regard to
// the case of their letters, and the people who make discs name files as they like, so
// a typed or fixed name is looked up here the way that system would find it.
//
// Letters are the ASCII ones, A to Z: they are what the disc's names and the launcher's
// fixed names are made of, and folding them keeps every name the same length, so a path
// spelled as on disk is exactly as long as the path typed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The letter in lower case; every other byte as it is.
char FoldCase(char c);

// Whether two names differ in nothing but the case of their letters.
bool SameButCase(std::string_view a, std::string_view b);

// The names in a folder, "." and ".." left out; none when it cannot be read.
using FolderNames = std::function<std::vector<std::string>(const std::string& folder)>;
std::vector<std::string> ReadFolderNames(const std::string& folder);

// The path with each of its names spelled as the file system holds them, or nothing when
// one of them exists in no case at all. A relative path is taken against the current
// directory and stays relative; separators, "." and ".." stay as they are.
//
// A name that exists as typed is kept, whatever it is, so the file the user named is
// never traded for another one. Where it does not exist and several names in the folder
// differ from it only in case, the first of them in byte order is taken: "GAME.QVX"
// before "Game.qvx" before "game.QVX". A folder is read only for a name that does not
// exist as typed, so a path that exists costs one look-up.
std::optional<std::string> FindInAnyCase(std::string_view path, const FolderNames& names = ReadFolderNames);

// The path spelled as on disk where it exists in some case, else as it is.
std::string SpelledAsOnDisk(std::string_view path);
