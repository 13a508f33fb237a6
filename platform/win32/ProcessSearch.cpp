#include "platform/win32/ProcessSearch.h"

#include "platform/win32/CommandLine.h"
#include "platform/win32/NameCase.h"

#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Join(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (path.back() != '/')
        path += '/';
    path += name;
    return path;
}

}  // namespace

std::vector<std::string> PathCandidates(std::string_view fileName, std::string_view path)
{
    std::vector<std::string> candidates;
    while (!path.empty()) {
        std::size_t colon = path.find(':');
        std::string_view folder = path.substr(0, colon);
        // An empty entry stands for the current directory, which is searched already.
        if (!folder.empty())
            candidates.push_back(Join(folder, fileName));
        if (colon == std::string_view::npos)
            break;
        path.remove_prefix(colon + 1);
    }
    return candidates;
}

std::vector<std::string> SearchCandidates(std::string_view fileName, const SearchPlaces& places)
{
    if (fileName.empty())
        return {};
    if (HasFolderPart(fileName))
        return {std::string(fileName)};
    std::vector<std::string> candidates;
    if (!places.ownFolder.empty())
        candidates.push_back(Join(places.ownFolder, fileName));
    candidates.push_back(Join(".", fileName));
    for (std::string& c : PathCandidates(fileName, places.path))
        candidates.push_back(std::move(c));
    return candidates;
}

std::optional<std::string> FindFirst(const std::vector<std::string>& candidates,
                                     const std::function<bool(const std::string&)>& accept)
{
    for (const std::string& c : candidates)
        if (accept(c))
            return c;
    return std::nullopt;
}

std::optional<std::string> FindRegularFile(const std::vector<std::string>& candidates)
{
    // Each place is searched in any case before the next one, as the search order is
    // about places: a name in the own folder wins even over an exact one further on.
    for (const std::string& c : candidates)
        if (std::optional<std::string> spelled = FindInAnyCase(c); spelled && IsRegularFile(*spelled))
            return spelled;
    return std::nullopt;
}

std::string SpelledAsFound(std::string_view program, std::string_view found)
{
    // The search keeps the length of every name, so the file name the program was looked
    // for under ends the found path, and the program's own name begins it.
    std::string file = ProgramFileName(program);
    if (found.size() < file.size())
        return std::string(program);
    std::size_t cut = found.size() - file.size();
    std::string_view tail = found.substr(cut);
    if ((cut > 0 && found[cut - 1] != '/') || !SameButCase(tail, file))
        return std::string(program);
    return std::string(tail.substr(0, program.size()));
}

namespace {

// The file that holds the launcher's own code. Started through the dynamic loader (from
// a medium without execute bits) the process's program is the loader, so the mapping
// that holds this very function names the launcher; /proc/self/exe serves otherwise.
std::string OwnProgramFile()
{
    const auto here = reinterpret_cast<std::uintptr_t>(&OwnProgramFile);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::string perms, offset, device, inode;
        fields >> std::hex >> from >> dash >> to >> perms >> offset >> device >> inode;
        std::size_t path = line.find('/');
        if (fields && from <= here && here < to && path != std::string::npos)
            return line.substr(path);
    }
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self);
    return n > 0 && n < static_cast<ssize_t>(sizeof self) ? std::string(self, static_cast<std::size_t>(n))
                                                          : std::string();
}

}  // namespace

SearchPlaces CurrentSearchPlaces()
{
    SearchPlaces places;
    std::string self = OwnProgramFile();
    std::size_t slash = self.rfind('/');
    if (slash != std::string::npos)
        places.ownFolder = self.substr(0, slash == 0 ? 1 : slash);
    if (const char* path = std::getenv("PATH"))
        places.path = path;
    return places;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path)
{
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}
