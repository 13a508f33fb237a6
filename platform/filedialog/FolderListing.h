#pragma once
// The reading of one folder for the file-open dialog, all of it on a thread of its own:
// the folder is opened and read there, and the rows are handed over as they come, each
// with its place in name order. A listing that is dropped returns at once; its thread
// notices when its current read is over, however long the medium takes, and ends on its
// own.
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filedialog/FolderReader.h"
#include "platform/filedialog/MappedMemory.h"

// One listed entry as the list keeps it, a few numbers: its name is in ListedNames.
struct ListedRow {
    std::uint32_t text = 0;  // where its sort key and name are in the listing's names
    bool folder = false;
    std::int64_t size = 0;      // bytes; 0 for a folder
    std::int64_t modified = 0;  // milliseconds since the epoch
};

// The names of one listing in one store, each as its sort text (the kind and the sort
// key, a NUL, the name, a NUL), so that rows compare without a copy. Only the listing's
// thread adds to it; whoever was handed a row reads its name without a lock.
class ListedNames {
public:
    static constexpr std::uint32_t kFull = UINT32_MAX;

    // Adds an entry's name; kFull when the store can hold no more.
    std::uint32_t Add(bool folder, std::string_view name);
    std::string_view Name(std::uint32_t text) const;
    // Whether the first entry comes before the second in name order, folders first.
    bool Before(std::uint32_t a, std::uint32_t b) const { return openfile::CompareSortTexts(At(a), At(b)) < 0; }
    // An entry's sort text.
    const char* At(std::uint32_t text) const { return bytes_.At(text); }

private:
    Blocks<char, 1 << 20> bytes_;
    std::string scratch_;
};

class FolderListing : public QObject {
    Q_OBJECT
public:
    // folder is a path as the file system takes it, in its own bytes.
    FolderListing(const std::string& folder, std::vector<std::string> masks, QObject* parent = nullptr);
    ~FolderListing() override;

    // The names that the rows point into; they live as long as anyone holds them.
    std::shared_ptr<const ListedNames> Names() const;

    struct Progress {
        // The rows read since the last call, in name order, and the place of each in
        // name order among all rows handed over so far, this call's included.
        MappedVector<ListedRow> rows;
        MappedVector<std::uint32_t> places;
        bool finished = false;
        int error = 0;  // errno of a folder that could not be read
    };
    // What arrived since the last call.
    Progress Take();

signals:
    // Rows arrived, or the reading ended: time to Take.
    void Arrived();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
