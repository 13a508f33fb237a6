#include "platform/win32/FolderReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

#include "platform/win32/OpenFileName.h"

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

// The run of digits that starts at i, without its leading zeros; i moves past it.
std::string_view DigitRun(std::string_view s, std::size_t& i)
{
    while (i < s.size() && s[i] == '0' && i + 1 < s.size() && IsDigit(s[i + 1]))
        ++i;
    std::size_t first = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return s.substr(first, i - first);
}

std::int64_t Millis(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::string_view x = DigitRun(a, i), y = DigitRun(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (int c = x.compare(y))
                return c < 0 ? -1 : 1;
            continue;
        }
        unsigned char x = Fold(a[i++]), y = Fold(b[j++]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal so far, as "a" and "A" or "7" and "007" are: a fixed order all the same.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool NameBefore(const FolderEntry& a, const FolderEntry& b)
{
    if (a.folder != b.folder)
        return a.folder;
    return CompareNames(a.name, b.name) < 0;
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
    entry.rank = 0;
    return Step::Listed;
}

}  // namespace openfile
