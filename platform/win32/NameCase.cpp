#include "platform/win32/NameCase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <memory>

namespace {

// Whether the entry exists under exactly this name; a link counts as itself, even one
// that leads nowhere, because it is the name the user gave.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The first name in byte order that differs from the typed one only in case.
std::optional<std::string> FirstVariant(const std::vector<std::string>& names, std::string_view typed)
{
    std::optional<std::string> first;
    for (const std::string& name : names)
        if (SameButCase(name, typed) && (!first || name < *first))
            first = name;
    return first;
}

}  // namespace

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameButCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

std::vector<std::string> ReadFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> FindInAnyCase(std::string_view path, const FolderNames& names)
{
    std::string spelled(path);
    if (spelled.empty())
        return std::nullopt;
    if (Exists(spelled))
        return spelled;
    // Name by name from the left; spelled holds the names before `start` as on disk.
    for (std::size_t start = 0; start < spelled.size();) {
        std::size_t end = std::min(spelled.find('/', start), spelled.size());
        std::string_view name = std::string_view(spelled).substr(start, end - start);
        if (!name.empty() && name != "." && name != ".." && !Exists(spelled.substr(0, end))) {
            std::string folder = start == 0 ? std::string(".") : spelled.substr(0, start);
            std::optional<std::string> found = FirstVariant(names(folder), name);
            if (!found)
                return std::nullopt;
            spelled.replace(start, found->size(), *found);
        }
        start = end + 1;
    }
    // A "." or ".." after a file is not checked on the way and leads nowhere.
    return Exists(spelled) ? std::optional(spelled) : std::nullopt;
}

std::string SpelledAsOnDisk(std::string_view path)
{
    return FindInAnyCase(path).value_or(std::string(path));
}
