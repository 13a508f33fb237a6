#include "platform/win32/FolderListing.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

using Clock = std::chrono::steady_clock;
using openfile::FolderEntry;
using openfile::FolderReader;

// What is read before the dialog shows: enough for the folders of a disc, little enough
// that a large or slow folder cannot hold up the user interface.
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

FolderListing::FolderListing(const QString& folder, std::vector<std::string> masks, QObject* parent)
    : QObject(parent), reader_(QFile::encodeName(folder).toStdString(), std::move(masks))
{
    std::vector<FolderEntry> fresh;
    FolderEntry entry;
    FolderReader::Step step = FolderReader::Step::Skipped;
    const auto until = Clock::now() + kFirstTime;
    for (std::size_t seen = 0; seen < kFirstEntries && Clock::now() < until; ++seen) {
        step = reader_.Next(entry);
        if (step == FolderReader::Step::End)
            break;
        if (step == FolderReader::Step::Listed)
            fresh.push_back(std::move(entry));
    }
    Merge(read_, fresh);
    bool finished = step == FolderReader::Step::End;
    pending_.entries = read_;
    pending_.finished = finished;
    pending_.error = reader_.Error();
    if (finished)
        read_ = {};
    else
        thread_ = std::jthread([this](std::stop_token stop) { Read(stop); });
}

FolderListing::~FolderListing()
{
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

FolderListing::Progress FolderListing::Take()
{
    std::lock_guard lock(mutex_);
    Progress taken = std::move(pending_);
    pending_ = {};
    pending_.finished = taken.finished;
    pending_.error = taken.error;
    return taken;
}

void FolderListing::Read(std::stop_token stop)
{
    // The reading gives way to the user interface when the two want the same processor.
    setpriority(PRIO_PROCESS, gettid(), 10);
    std::vector<FolderEntry> fresh;
    FolderEntry entry;
    auto published = Clock::now();
    while (!stop.stop_requested()) {
        FolderReader::Step step = reader_.Next(entry);
        if (step == FolderReader::Step::Listed)
            fresh.push_back(std::move(entry));
        bool end = step == FolderReader::Step::End;
        // Each hand-over doubles the list, so the user interface rearranges its rows a
        // few times only; on a slow medium one goes after a while if it adds an eighth.
        bool due = fresh.size() >= std::max(read_.size(), kFirstEntries)
                   || (!fresh.empty() && fresh.size() * 8 >= read_.size() && Clock::now() - published >= kPublishEvery);
        if (!end && !due)
            continue;
        Merge(read_, fresh);
        if (stop.stop_requested())
            return;
        if (end) {
            Publish(std::move(read_), true);
            read_ = {};
            return;
        }
        Publish(read_, false);
        published = Clock::now();
    }
}

void FolderListing::Publish(std::vector<FolderEntry> entries, bool finished)
{
    bool notify = false;
    {
        std::lock_guard lock(mutex_);
        // A hand-over that the user interface has not taken yet is simply replaced.
        notify = !pending_.entries;
        pending_.entries = std::move(entries);
        pending_.finished = finished;
        pending_.error = reader_.Error();
    }
    // The listing outlives this thread, which it joins before it goes.
    if (notify)
        QMetaObject::invokeMethod(this, &FolderListing::Arrived, Qt::QueuedConnection);
}
