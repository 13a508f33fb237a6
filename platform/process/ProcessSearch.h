#pragma once
// Where the process-start call looks for a program file.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SearchPlaces {
    std::string ownFolder;  // the folder of this program's own file; empty when unknown
    std::string path;       // the PATH variable
};

// The paths to try for a program file, in order. A name with a folder part is the only
// candidate itself; a bare name is tried in the own folder, then the current directory,
// then each folder of PATH.
std::vector<std::string> SearchCandidates(std::string_view fileName, const SearchPlaces& places);

// The paths to try for a file name in the folders of a PATH value, in order.
std::vector<std::string> PathCandidates(std::string_view fileName, std::string_view path);

// The first candidate that accept takes.
std::optional<std::string> FindFirst(const std::vector<std::string>& candidates,
                                     const std::function<bool(const std::string&)>& accept);

// The first candidate that names a regular file, its names matched without regard to
// case as the disc's home system matches them, spelled as on disk.
std::optional<std::string> FindRegularFile(const std::vector<std::string>& candidates);

// The program name of a command line with its letters as on disk, where found is the
// file that the search took for it; the name as it is when found is another file.
std::string SpelledAsFound(std::string_view program, std::string_view found);

// The search places of the running program.
SearchPlaces CurrentSearchPlaces();

bool IsRegularFile(const std::string& path);
bool IsExecutableFile(const std::string& path);
