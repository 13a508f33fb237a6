#pragma once
// The reading of one folder for the file-open dialog, all of it on a thread of its own:
// the folder is opened and read there, and the entries are handed over in name order as
// they grow. A listing that is dropped returns at once; its thread notices when its
// current read is over, however long the medium takes, and ends on its own.
#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/FolderReader.h"

class ReturnAddress;

class FolderListing : public QObject {
    Q_OBJECT
public:
    // folder is a path as the file system takes it, in its own bytes.
    FolderListing(const std::string& folder, std::vector<std::string> masks, QObject* parent = nullptr);
    ~FolderListing() override;

    struct Progress {
        // Every entry read so far, in name order, each ranked by its place; none when
        // nothing was added since the last call.
        std::optional<std::vector<openfile::FolderEntry>> entries;
        bool finished = false;
        int error = 0;  // errno of a folder that could not be read
    };
    // What arrived since the last call.
    Progress Take();

signals:
    // Entries arrived, or the reading ended: time to Take.
    void Arrived();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
