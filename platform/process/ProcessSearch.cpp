#include "platform/process/ProcessSearch.h"

#include "platform/names/NameCase.h"
#include "platform/process/CommandLine.h"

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

std::string ReadLink(const std::string& link)
{
    char target[PATH_MAX];
    ssize_t n = readlink(link.c_str(), target, sizeof target);
    return n > 0 && n < static_cast<ssize_t>(sizeof target) ? std::string(target, static_cast<std::size_t>(n))
                                                            : std::string();
}

// The file that holds the launcher's own code. Started through a dynamic loader (from a
// medium without execute bits, or on the C library the disc carries) the process's
// program is the loader, so the mapping that holds this very function names the
// launcher. Its name is read from the mapping's own link, which holds the name's bytes
// as they are: the memory map's text escapes some, a newline among them. /proc/self/exe
// serves where the mapping is not found.
std::string OwnProgramFile()
{
    const auto here = reinterpret_cast<std::uintptr_t>(&OwnProgramFile);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        fields >> std::hex >> from >> dash >> to;
        if (fields && from <= here && here < to) {
            std::string file = ReadLink("/proc/self/map_files/" + line.substr(0, line.find(' ')));
            if (!file.empty())
                return file;
            break;
        }
    }
    return ReadLink("/proc/self/exe");
}

// The folder the program the user started lies in. The disc's launcher lies in the disc's
// runtime folder, beside the libraries it carries, and the disc's starter of the same
// name at the root, beside the packages, is what the user started.
std::string OwnFolder(const std::string& self)
{
    std::size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return {};
    std::string folder = self.substr(0, slash == 0 ? 1 : slash);
    const std::string runtime = "/runtime";
    if (folder.size() > runtime.size() && folder.ends_with(runtime)) {
        std::string root = folder.substr(0, folder.size() - runtime.size());
        if (IsRegularFile(root + self.substr(slash)))
            return root;
    }
    return folder;
}

}  // namespace

SearchPlaces CurrentSearchPlaces()
{
    SearchPlaces places;
    places.ownFolder = OwnFolder(OwnProgramFile());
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
