#include "platform/win32/FolderListing.h"

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <iterator>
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

// Adds fresh entries to the sorted ones and ranks them all by their place.
void Merge(std::vector<FolderEntry>& sorted, std::vector<FolderEntry>& fresh)
{
    std::sort(fresh.begin(), fresh.end(), openfile::NameBefore);
    std::vector<FolderEntry> merged;
    merged.reserve(sorted.size() + fresh.size());
    std::merge(std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()),
               std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()), std::back_inserter(merged),
               openfile::NameBefore);
    for (std::size_t i = 0; i < merged.size(); ++i)
        merged[i].rank = static_cast<std::uint32_t>(i);
    sorted = std::move(merged);
    fresh.clear();
}

}  // namespace

// What the listing and its thread share; whichever of them goes last frees it.
struct FolderListing::Shared {
    std::shared_ptr<ReturnAddress> address;
    std::mutex mutex;
    Progress pending;
    bool announced = false;  // an Arrived is on its way and not yet taken

    void Publish(std::vector<FolderEntry> entries, bool finished, int error, FolderListing* listing)
    {
        bool announce = false;
        {
            std::lock_guard lock(mutex);
            // A hand-over that the user interface has not taken yet is simply replaced.
            pending.entries = std::move(entries);
            pending.finished = finished;
            pending.error = error;
            announce = !std::exchange(announced, true);
        }
        if (announce)
            address->Post([listing] { emit listing->Arrived(); });
    }

    void Read(const std::string& folder, std::vector<std::string> masks, FolderListing* listing)
    {
        // The reading gives way to the user interface when the two want the same processor.
        setpriority(PRIO_PROCESS, gettid(), 10);
        FolderReader reader(folder, std::move(masks));
        std::vector<FolderEntry> read, fresh;
        FolderEntry entry;
        const auto started = Clock::now();
        auto published = started;
        while (!address->Dropped()) {
            FolderReader::Step step = reader.Next(entry);
            if (step == FolderReader::Step::Listed)
                fresh.push_back(std::move(entry));
            bool end = step == FolderReader::Step::End;
            // Each hand-over doubles the list, so the user interface rearranges its rows a
            // few times only; on a slow medium one goes after a while if it adds an eighth.
            auto now = Clock::now();
            bool due = fresh.size() >= std::max(read.size(), kFirstEntries)
                       || (!fresh.empty() && fresh.size() * 8 >= read.size()
                           && now - published >= (read.empty() ? kFirstTime : kPublishEvery));
            if (!end && !due)
                continue;
            Merge(read, fresh);
            if (end) {
                Publish(std::move(read), true, reader.Error(), listing);
                return;
            }
            Publish(read, false, 0, listing);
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
}

FolderListing::Progress FolderListing::Take()
{
    std::lock_guard lock(shared_->mutex);
    Progress taken = std::move(shared_->pending);
    shared_->pending = {};
    shared_->pending.finished = taken.finished;
    shared_->pending.error = taken.error;
    shared_->announced = false;
    return taken;
}
