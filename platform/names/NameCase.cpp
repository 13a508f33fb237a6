#include "platform/names/NameCase.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

// A folder as it is now: which one, and when a name in it last came or went.
struct FolderStamp {
    dev_t device;
    ino_t inode;
    timespec changed;
    auto Key() const { return std::tuple(device, inode, changed.tv_sec, changed.tv_nsec); }
    bool operator==(const FolderStamp& o) const { return Key() == o.Key(); }
    bool operator<(const FolderStamp& o) const { return Key() < o.Key(); }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFresh = std::chrono::seconds(3);
// Enough for the names of a folder of a few million files; the answers are small.
constexpr std::size_t kKeptBytes = 64 << 20;
constexpr std::size_t kKeptAnswers = 64;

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

// The same, among names kept one after another, each closed by a NUL.
std::vector<std::string> VariantsAmong(const std::string& names, std::string_view name)
{
    std::vector<std::string> variants;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find('\0', at);
        std::string_view n = std::string_view(names).substr(at, end - at);
        if (SameButCase(n, name))
            variants.emplace_back(n);
        at = end + 1;
    }
    std::sort(variants.begin(), variants.end());
    return variants;
}

std::optional<FolderStamp> StampOf(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    return FolderStamp{st.st_dev, st.st_ino, st.st_mtim};
}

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

namespace {

FolderMemory& TheFolderMemory()
{
    // Never destroyed: a look-up thread may still use it while the program ends.
    static FolderMemory& memory = *new FolderMemory;
    return memory;
}

}  // namespace

std::optional<std::string> FindInAnyCase(std::string_view path)
{
    return TheFolderMemory().Find(path);
}

void ForgetFolderNames()
{
    TheFolderMemory().ForgetNames();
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

struct FolderMemory::State {
    struct Folder {
        std::shared_ptr<const std::string> names;  // each closed by a NUL
        Clock::time_point read;                    // when the reading ended
    };
    struct Answer {
        std::string path;
        std::optional<std::string> found;
        Clock::time_point when;
        // The folders it was found in or missed from, as they were: it holds while they do.
        std::vector<std::pair<std::string, FolderStamp>> folders;

        bool Holds() const
        {
            return std::all_of(folders.begin(), folders.end(),
                               [](const auto& f) { return StampOf(f.first) == f.second; })
                   && (!found || Exists(*found));
        }
    };

    // Oldest first, and none older than a few seconds.
    void Forget(Clock::time_point now)
    {
        while (!order.empty() && (now - folders.at(order.front()).read >= kFresh || bytes > kKeptBytes)) {
            bytes -= folders.at(order.front()).names->size();
            folders.erase(order.front());
            order.pop_front();
        }
        while (!answers.empty() && (now - answers.front().when >= kFresh || answers.size() > kKeptAnswers))
            answers.pop_front();
    }

    std::mutex mutex;
    std::map<FolderStamp, Folder> folders;
    std::deque<FolderStamp> order;  // oldest first
    std::size_t bytes = 0;
    std::deque<Answer> answers;
};

FolderMemory::FolderMemory(FolderNames read) : read_(std::move(read)), state_(std::make_unique<State>()) {}

FolderMemory::~FolderMemory() = default;

std::vector<std::string> FolderMemory::Variants(const std::string& folder, std::string_view name,
                                                std::vector<std::pair<std::string, FolderStamp>>& consulted)
{
    std::optional<FolderStamp> stamp = StampOf(folder);
    if (!stamp)
        return {};
    consulted.emplace_back(folder, *stamp);
    std::shared_ptr<const std::string> names;
    {
        std::lock_guard lock(state_->mutex);
        state_->Forget(Clock::now());
        if (auto f = state_->folders.find(*stamp); f != state_->folders.end())
            names = f->second.names;
    }
    if (!names) {
        // Read without holding others up: two threads that ask at once read twice.
        std::string kept;
        for (const std::string& n : read_(folder))
            kept.append(n).push_back('\0');
        names = std::make_shared<const std::string>(std::move(kept));
        std::lock_guard lock(state_->mutex);
        // Another thread may have read it meanwhile; its names serve as well.
        if (state_->folders.emplace(*stamp, State::Folder{names, Clock::now()}).second) {
            state_->order.push_back(*stamp);
            state_->bytes += names->size();
        }
        state_->Forget(Clock::now());
    }
    return VariantsAmong(*names, name);
}

std::optional<std::string> FolderMemory::Find(std::string_view path)
{
    const std::string asked(path);
    if (asked.empty())
        return std::nullopt;
    // A path that exists as given is itself, whatever was found before.
    if (Exists(asked))
        return asked;
    {
        std::lock_guard lock(state_->mutex);
        state_->Forget(Clock::now());
        for (auto a = state_->answers.rbegin(); a != state_->answers.rend(); ++a)
            if (a->path == asked && a->Holds())
                return a->found;
    }
    std::vector<std::pair<std::string, FolderStamp>> consulted;
    std::optional<std::string> found = Descend(
        asked, 0, [&](const std::string& folder, std::string_view name) { return Variants(folder, name, consulted); });
    std::lock_guard lock(state_->mutex);
    state_->answers.push_back({asked, found, Clock::now(), std::move(consulted)});
    state_->Forget(Clock::now());
    return found;
}

void FolderMemory::ForgetNames()
{
    std::lock_guard lock(state_->mutex);
    state_->folders.clear();
    state_->order.clear();
    state_->bytes = 0;
}
