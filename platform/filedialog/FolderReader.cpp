#include "platform/filedialog/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/filedialog/OpenFileRules.h"

namespace openfile {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char Fold(char c)
{
    return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}

std::int64_t Millis(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void AppendSortKey(std::string& key, std::string_view name)
{
    for (std::size_t i = 0; i < name.size();) {
        if (!IsDigit(name[i])) {
            key += static_cast<char>(Fold(name[i++]));
            continue;
        }
        // A run of digits. Against any other character it sorts as a digit does; against
        // another run, the shorter value first, then digit by digit. A name is at most
        // 255 bytes, so the length fits the byte after the mark, and is never 0.
        while (name[i] == '0' && i + 1 < name.size() && IsDigit(name[i + 1]))
            ++i;
        std::size_t first = i;
        while (i < name.size() && IsDigit(name[i]))
            ++i;
        key += '0';
        key += static_cast<char>(std::min<std::size_t>(i - first, 255));
        key.append(name.substr(first, i - first));
    }
}

int CompareEntries(bool folderA, std::string_view a, bool folderB, std::string_view b)
{
    std::string x, y;
    AppendSortText(x, folderA, a);
    AppendSortText(y, folderB, b);
    return CompareSortTexts(x.c_str(), y.c_str());
}

}  // namespace

void AppendSortText(std::string& text, bool folder, std::string_view name)
{
    text += folder ? '\1' : '\2';
    AppendSortKey(text, name);
    text += '\0';
    text += name;
}

int CompareSortTexts(const char* a, const char* b)
{
    int c = std::strcmp(a, b);
    // Equal keys, as those of "a" and "A" or "7" and "007" are, are of equal length: a
    // fixed order all the same, by the names' own bytes.
    if (c == 0) {
        std::size_t length = std::strlen(a) + 1;
        c = std::strcmp(a + length, b + length);
    }
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CompareNames(std::string_view a, std::string_view b)
{
    return CompareEntries(false, a, false, b);
}

bool NameBefore(const FolderEntry& a, const FolderEntry& b)
{
    return CompareEntries(a.folder, a.name, b.folder, b.name) < 0;
}

FolderReader::FolderReader(const std::string& folder, std::vector<std::string> masks) : masks_(std::move(masks))
{
    dir_ = opendir(folder.c_str());
    if (!dir_)
        error_ = errno;
}

FolderReader::~FolderReader()
{
    if (dir_)
        closedir(dir_);
}

FolderReader::Step FolderReader::Next(FolderEntry& entry)
{
    if (!dir_)
        return Step::End;
    errno = 0;
    const dirent* found = readdir(dir_);
    if (!found) {
        error_ = errno;
        closedir(dir_);
        dir_ = nullptr;
        return Step::End;
    }
    std::string_view name = found->d_name;
    if (name.front() == '.')
        return Step::Skipped;
    // Most entries say what they are, so a file that the masks leave out costs no
    // look at its attributes.
    if (found->d_type == DT_REG && !MatchesAny(name, masks_))
        return Step::Skipped;
    struct stat st;
    if (fstatat(dirfd(dir_), found->d_name, &st, 0) != 0)
        return Step::Skipped;
    bool folder = S_ISDIR(st.st_mode);
    if (!folder && (!S_ISREG(st.st_mode) || !MatchesAny(name, masks_)))
        return Step::Skipped;
    entry.name.assign(name);
    entry.folder = folder;
    entry.size = folder ? 0 : st.st_size;
    entry.modified = Millis(st.st_mtim);
    return Step::Listed;
}

}  // namespace openfile
