#include "platform/filedialog/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/desktop/ReturnAddress.h"

namespace {

using Clock = std::chrono::steady_clock;
using openfile::FolderEntry;
using openfile::FolderReader;

// The first rows go over after this many entries or this long, whichever comes first,
// so a small folder arrives whole and a large or slow one shows its start at once.
constexpr std::size_t kFirstEntries = 512;
// The most that go over at once.
constexpr std::size_t kMostEntries = 32768;
constexpr auto kFirstTime = std::chrono::milliseconds(20);
// A slow medium still shows progress this often.
constexpr auto kPublishEvery = std::chrono::milliseconds(150);

// Starts work on a thread of its own, or says why it could not, as an errno value.
template <typename Work>
int StartThread(Work work)
{
    try {
        std::thread(std::move(work)).detach();
        return 0;
    } catch (const std::system_error& error) {
        return error.code().value();
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

}  // namespace

std::uint32_t ListedNames::Add(bool folder, std::string_view name)
{
    scratch_.clear();
    openfile::AppendSortText(scratch_, folder, name);
    std::size_t at = bytes_.Extend(scratch_.size() + 1);
    if (at == bytes_.npos || at >= kFull)
        return kFull;
    std::memcpy(bytes_.At(at), scratch_.c_str(), scratch_.size() + 1);
    return static_cast<std::uint32_t>(at);
}

std::string_view ListedNames::Name(std::uint32_t text) const
{
    const char* key = At(text);
    return key + std::strlen(key) + 1;
}

// What the listing and its threads share; whichever of them goes last frees it. One
// thread reads the folder, which is mostly waiting for the system; another sorts what
// it read meanwhile and hands it over, so the two go on side by side.
struct FolderListing::Shared {
    std::shared_ptr<ReturnAddress> address;
    std::shared_ptr<ListedNames> names = std::make_shared<ListedNames>();
    std::mutex mutex;
    std::condition_variable changed;  // any of what follows changed
    // From the reading to the sorting.
    MappedVector<ListedRow> batch;
    bool batchWaiting = false;
    bool batchLast = false;
    int error = 0;
    // From the sorting to the user interface.
    Progress pending;
    bool pendingWaiting = false;
    bool gone = false;   // the listing was dropped
    bool ended = false;  // the sorting gave up: nobody takes what is read any more

    // Sorts the fresh rows and merges them into the name order of all rows, noting
    // where each went. Only the fresh rows are handed over; the order stays here.
    void Merge(MappedVector<ListedRow>& fresh, MappedVector<std::uint32_t>& byName, MappedVector<std::uint32_t>& places)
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

    // Gives the sorting the rows read, unless it has some waiting still; the last rows
    // wait their turn.
    bool Hand(MappedVector<ListedRow>& fresh, bool last, int why)
    {
        std::unique_lock lock(mutex);
        if (last)
            changed.wait(lock, [&] { return !batchWaiting || gone || ended; });
        if (batchWaiting || gone || ended)
            return false;
        batch = std::move(fresh);
        batchWaiting = true;
        batchLast = last;
        error = why;
        lock.unlock();
        changed.notify_all();
        fresh = {};
        return true;
    }

    // A folder too large for the memory left ends its listing with that reason, as a
    // folder that cannot be read does; the rows handed over so far stay.
    void Read(const std::string& folder, std::vector<std::string> masks)
    {
        try {
            ReadRows(folder, std::move(masks));
        } catch (const std::bad_alloc&) {
            MappedVector<ListedRow> none;
            Hand(none, true, ENOMEM);
        }
    }

    bool Ended()
    {
        std::lock_guard lock(mutex);
        return gone || ended;
    }

    void ReadRows(const std::string& folder, std::vector<std::string> masks)
    {
        FolderReader reader(folder, std::move(masks));
        MappedVector<ListedRow> fresh;
        std::size_t handed = 0;
        FolderEntry entry;
        int why = 0;
        const auto started = Clock::now();
        auto published = started;
        while (!address->Dropped() && !Ended()) {
            FolderReader::Step step = reader.Next(entry);
            if (step == FolderReader::Step::Listed) {
                std::uint32_t text = names->Add(entry.folder, entry.name);
                if (text == ListedNames::kFull) {
                    why = EFBIG;
                    step = FolderReader::Step::End;
                } else {
                    fresh.push_back({text, entry.folder, entry.size, entry.modified});
                }
            }
            if (step == FolderReader::Step::End) {
                Hand(fresh, true, why ? why : reader.Error());
                return;
            }
            // The rows go over in batches that double up to a size that the user interface
            // takes in a moment; on a slow medium one goes after a while if it adds an eighth.
            auto now = Clock::now();
            bool due = fresh.size() >= std::clamp(handed, kFirstEntries, kMostEntries)
                       || (!fresh.empty() && fresh.size() * 8 >= handed
                           && now - published >= (handed == 0 ? kFirstTime : kPublishEvery));
            std::size_t count = fresh.size();
            if (due && Hand(fresh, false, 0)) {
                handed += count;
                published = now;
            }
        }
    }

    void Sort(FolderListing* listing)
    {
        try {
            SortRows(listing);
        } catch (const std::bad_alloc&) {
            Give(listing, {}, {}, true, ENOMEM);
        }
    }

    // Hands the user interface what was sorted, once it took what it had; false when
    // the listing was dropped meanwhile. The last one also ends the reading.
    bool Give(FolderListing* listing, MappedVector<ListedRow> rows, MappedVector<std::uint32_t> places, bool last,
              int why)
    {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !pendingWaiting || gone; });
            if (gone)
                return false;
            pending.rows = std::move(rows);
            pending.places = std::move(places);
            pending.finished = last;
            pending.error = why;
            pendingWaiting = true;
            ended = ended || last;
        }
        changed.notify_all();
        address->Post([listing] { emit listing->Arrived(); });
        return true;
    }

    void SortRows(FolderListing* listing)
    {
        MappedVector<std::uint32_t> byName;  // every row handed over, in name order
        for (bool last = false; !last;) {
            MappedVector<ListedRow> rows;
            int why = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return batchWaiting || gone; });
                if (gone)
                    return;
                rows = std::move(batch);
                batchWaiting = false;
                last = batchLast;
                why = error;
            }
            changed.notify_all();
            MappedVector<std::uint32_t> places;
            Merge(rows, byName, places);
            if (!Give(listing, std::move(rows), std::move(places), last, why))
                return;
        }
    }
};

FolderListing::FolderListing(const std::string& folder, std::vector<std::string> masks, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->address = ReturnAddress::Of(this);
    // Nobody waits for the threads: they hold what they use, and the folder is closed
    // when the reading ends. Without room for them the listing ends before it began.
    if (int why = StartThread([shared = shared_, this] { shared->Sort(this); })) {
        shared_->pending.finished = true;
        shared_->pending.error = why;
        return;
    }
    if (int why = StartThread([shared = shared_, folder, masks = std::move(masks)]() mutable {
            shared->Read(folder, std::move(masks));
        })) {
        MappedVector<ListedRow> none;
        shared_->Hand(none, true, why);
    }
}

FolderListing::~FolderListing()
{
    shared_->address->Drop();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->gone = true;
    }
    shared_->changed.notify_all();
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
        shared_->pendingWaiting = false;
    }
    shared_->changed.notify_all();
    return taken;
}
