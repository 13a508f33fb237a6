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

// The search places of the running program.
SearchPlaces CurrentSearchPlaces();

bool IsRegularFile(const std::string& path);
bool IsExecutableFile(const std::string& path);
