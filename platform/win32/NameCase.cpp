#include "platform/win32/NameCase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// The names in a folder that differ from a name only in case, itself included where it
// is there, in byte order.
using Variants = std::function<std::vector<std::string>(const std::string& folder, std::string_view name)>;

// Whether the entry exists under exactly this name; a link counts as itself, even one
// that leads nowhere, because it is the name the user gave.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> VariantsAmong(std::vector<std::string> names, std::string_view name)
{
    std::erase_if(names, [&](const std::string& n) { return !SameButCase(n, name); });
    std::sort(names.begin(), names.end());
    return names;
}

std::string Folded(std::string_view name)
{
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
    return folded;
}

// The variants that the file system's folders held moments ago. A folder's time of last
// change moves whenever a name in it comes or goes, so an answer holds while that time
// is the same; and only for a few seconds, since some media keep that time coarsely.
class RecentVariants {
public:
    std::vector<std::string> Of(const std::string& folder, std::string_view name)
    {
        struct stat st;
        if (stat(folder.c_str(), &st) != 0)
            return {};
        Answer wanted{st.st_dev, st.st_ino, st.st_mtim, Folded(name), {}, Clock::now()};
        {
            std::lock_guard lock(mutex_);
            for (const Answer& a : answers_)
                if (a.Answers(wanted))
                    return a.variants;
        }
        // Read without holding others up: two threads that ask at once read twice.
        wanted.variants = VariantsAmong(ReadFolderNames(folder), name);
        std::lock_guard lock(mutex_);
        if (answers_.size() == kKept)
            answers_.pop_front();
        answers_.push_back(wanted);
        return wanted.variants;
    }

private:
    static constexpr std::size_t kKept = 16;
    static constexpr auto kFresh = std::chrono::seconds(3);

    struct Answer {
        dev_t device;
        ino_t inode;
        timespec changed;
        std::string folded;
        std::vector<std::string> variants;
        Clock::time_point when;

        bool Answers(const Answer& q) const
        {
            return device == q.device && inode == q.inode && changed.tv_sec == q.changed.tv_sec
                   && changed.tv_nsec == q.changed.tv_nsec && folded == q.folded && q.when - when < kFresh;
        }
    };

    std::mutex mutex_;
    std::deque<Answer> answers_;
};

// spelled holds the names before start as on disk; the rest are tried from there.
std::optional<std::string> Descend(const std::string& spelled, std::size_t start, const Variants& variants)
{
    std::size_t end = start;
    for (; start < spelled.size(); start = end + 1) {
        end = std::min(spelled.find('/', start), spelled.size());
        std::string_view name = std::string_view(spelled).substr(start, end - start);
        if (!name.empty() && name != "." && name != "..")
            break;
    }
    // A "." or ".." after a file is not checked on the way and leads nowhere.
    if (start >= spelled.size())
        return Exists(spelled) ? std::optional(spelled) : std::nullopt;
    const std::string typed = spelled.substr(start, end - start);
    auto below = [&](const std::string& name) {
        std::string path = spelled;
        path.replace(start, name.size(), name);
        return Descend(path, end + 1, variants);
    };
    bool exact = Exists(spelled.substr(0, end));
    if (exact)
        if (std::optional<std::string> found = below(typed))
            return found;
    for (const std::string& name : variants(start == 0 ? std::string(".") : spelled.substr(0, start), typed))
        if (!(exact && name == typed))
            if (std::optional<std::string> found = below(name))
                return found;
    return std::nullopt;
}

std::optional<std::string> Find(std::string_view path, const Variants& variants)
{
    std::string spelled(path);
    if (spelled.empty())
        return std::nullopt;
    if (Exists(spelled))
        return spelled;
    return Descend(spelled, 0, variants);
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

std::optional<std::string> FindInAnyCase(std::string_view path)
{
    // Never destroyed: a look-up thread may still use it while the program ends.
    static RecentVariants& recent = *new RecentVariants;
    return Find(path, [](const std::string& folder, std::string_view name) { return recent.Of(folder, name); });
}

std::optional<std::string> FindInAnyCase(std::string_view path, const FolderNames& names)
{
    return Find(path,
                [&](const std::string& folder, std::string_view name) { return VariantsAmong(names(folder), name); });
}

std::string SpelledAsOnDisk(std::string_view path)
{
    return FindInAnyCase(path).value_or(std::string(path));
}
