#pragma once
// The reading of one folder for the file-open dialog. The first entries are read at once,
// so a small folder is complete before the dialog shows; the rest is read on a thread of
// its own, which hands over the entries in name order as they grow, and stops when the
// listing is dropped.
#include <QObject>
#include <QString>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/FolderReader.h"

class FolderListing : public QObject {
    Q_OBJECT
public:
    FolderListing(const QString& folder, std::vector<std::string> masks, QObject* parent = nullptr);
    // Stops the reading thread and waits for it, which takes at most one entry's read.
    ~FolderListing() override;

    struct Progress {
        // Every entry read so far, in name order, each ranked by its place; none when
        // nothing was added since the last call.
        std::optional<std::vector<openfile::FolderEntry>> entries;
        bool finished = false;
        int error = 0;  // errno of a folder that could not be read
    };
    // What arrived since the last call. Entries read at construction are there at once.
    Progress Take();

signals:
    // Entries arrived, or the reading ended: time to Take.
    void Arrived();

private:
    void Read(std::stop_token stop);
    void Publish(std::vector<openfile::FolderEntry> entries, bool finished);

    openfile::FolderReader reader_;
    std::vector<openfile::FolderEntry> read_;  // the reader's own, sorted
    std::mutex mutex_;
    Progress pending_;
    std::jthread thread_;
};
