#include "platform/win32/FolderListing.h"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/win32/ReturnAddress.h"

namespace {

using Clock = std::chrono::steady_clock;
using openfile::FolderEntry;
using openfile::FolderReader;

// The first rows go over after this many entries or this long, whichever comes first,
// so a small folder arrives whole and a large or slow one shows its start at once.
constexpr std::size_t kFirstEntries = 512;
constexpr auto kFirstTime = std::chrono::milliseconds(20);
// A slow medium still shows progress this often.
constexpr auto kPublishEvery = std::chrono::milliseconds(150);

}  // namespace

std::uint32_t ListedNames::Add(bool folder, std::string_view name)
{
    scratch_.assign(1, folder ? '\1' : '\2');
    openfile::AppendSortKey(scratch_, name);
    std::size_t at = bytes_.Extend(scratch_.size() + name.size() + 2);
    if (at == bytes_.npos || at >= kFull)
        return kFull;
    char* text = bytes_.At(at);
    std::memcpy(text, scratch_.c_str(), scratch_.size() + 1);
    std::memcpy(text + scratch_.size() + 1, name.data(), name.size());
    text[scratch_.size() + 1 + name.size()] = '\0';
    return static_cast<std::uint32_t>(at);
}

std::string_view ListedNames::Name(std::uint32_t text) const
{
    const char* key = At(text);
    return key + std::strlen(key) + 1;
}

bool ListedNames::Before(const char* a, const char* b)
{
    if (int c = std::strcmp(a, b))
        return c < 0;
    // Equal keys are of equal length.
    std::size_t length = std::strlen(a) + 1;
    return std::strcmp(a + length, b + length) < 0;
}

std::string ListedNames::TextOf(bool folder, std::string_view name)
{
    std::string text(1, folder ? '\1' : '\2');
    openfile::AppendSortKey(text, name);
    text += '\0';
    text += name;
    return text;
}

// What the listing and its thread share; whichever of them goes last frees it.
struct FolderListing::Shared {
    std::shared_ptr<ReturnAddress> address;
    std::shared_ptr<ListedNames> names = std::make_shared<ListedNames>();
    std::mutex mutex;
    std::condition_variable taken;
    Progress pending;
    bool waiting = false;  // a hand-over is waiting to be taken
    bool gone = false;     // the listing was dropped

    // Sorts the fresh rows and merges them into the name order of all rows, noting
    // where each went. Only the fresh rows are handed over; the order stays here.
    void Merge(std::vector<ListedRow>& fresh, std::vector<std::uint32_t>& byName, std::vector<std::uint32_t>& places)
    {
        const ListedNames& n = *names;
        std::sort(fresh.begin(), fresh.end(),
                  [&](const ListedRow& a, const ListedRow& b) { return n.Before(a.text, b.text); });
        places.resize(fresh.size());
        std::size_t old = byName.size();
        byName.resize(old + fresh.size());
        // From the back, so that nothing is moved twice and nothing needs room of its own.
        for (std::size_t k = byName.size(), j = fresh.size(); j > 0;) {
            --k;
            if (old > 0 && n.Before(fresh[j - 1].text, byName[old - 1])) {
                byName[k] = byName[--old];
            } else {
                byName[k] = fresh[--j].text;
                places[j] = static_cast<std::uint32_t>(k);
            }
        }
    }

    // Hands rows over unless the last hand-over is still waiting; a last one waits its turn.
    bool Publish(std::vector<ListedRow>& fresh, std::vector<std::uint32_t>& byName, bool finished, int error,
                 FolderListing* listing)
    {
        std::unique_lock lock(mutex);
        if (finished)
            taken.wait(lock, [&] { return !waiting || gone; });
        if (waiting || gone)
            return false;
        lock.unlock();
        std::vector<std::uint32_t> places;
        Merge(fresh, byName, places);
        lock.lock();
        pending.rows = std::move(fresh);
        pending.places = std::move(places);
        pending.finished = finished;
        pending.error = error;
        waiting = true;
        lock.unlock();
        fresh = {};
        address->Post([listing] { emit listing->Arrived(); });
        return true;
    }

    void Read(const std::string& folder, std::vector<std::string> masks, FolderListing* listing)
    {
        // The reading gives way to the user interface when the two want the same processor.
        setpriority(PRIO_PROCESS, gettid(), 10);
        FolderReader reader(folder, std::move(masks));
        std::vector<ListedRow> fresh;
        std::vector<std::uint32_t> byName;  // every row handed over, in name order
        FolderEntry entry;
        int error = 0;
        const auto started = Clock::now();
        auto published = started;
        while (!address->Dropped()) {
            FolderReader::Step step = reader.Next(entry);
            if (step == FolderReader::Step::Listed) {
                std::uint32_t text = names->Add(entry.folder, entry.name);
                if (text == ListedNames::kFull) {
                    error = EFBIG;
                    step = FolderReader::Step::End;
                } else {
                    fresh.push_back({text, entry.folder, entry.size, entry.modified});
                }
            }
            bool end = step == FolderReader::Step::End;
            // Each hand-over about doubles the list, so the rows are rearranged a few times
            // only; on a slow medium one goes after a while if it adds an eighth.
            auto now = Clock::now();
            bool due = fresh.size() >= std::max(byName.size(), kFirstEntries)
                       || (!fresh.empty() && fresh.size() * 8 >= byName.size()
                           && now - published >= (byName.empty() ? kFirstTime : kPublishEvery));
            if (end) {
                Publish(fresh, byName, true, error ? error : reader.Error(), listing);
                return;
            }
            if (due && Publish(fresh, byName, false, 0, listing))
                published = now;
        }
    }
};

FolderListing::FolderListing(const std::string& folder, std::vector<std::string> masks, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->address = ReturnAddress::Of(this);
    // Nobody waits for the thread: it holds what it uses, and the folder it opened is
    // closed when it ends.
    std::thread([shared = shared_, folder, masks = std::move(masks), this]() mutable {
        shared->Read(folder, std::move(masks), this);
    }).detach();
}

FolderListing::~FolderListing()
{
    shared_->address->Drop();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->gone = true;
    }
    shared_->taken.notify_all();
}

std::shared_ptr<const ListedNames> FolderListing::Names() const
{
    return shared_->names;
}

FolderListing::Progress FolderListing::Take()
{
    Progress taken;
    {
        std::lock_guard lock(shared_->mutex);
        taken = std::move(shared_->pending);
        shared_->pending = {};
        shared_->pending.finished = taken.finished;
        shared_->pending.error = taken.error;
        shared_->waiting = false;
    }
    shared_->taken.notify_all();
    return taken;
}
