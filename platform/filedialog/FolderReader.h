#pragma once
// Reads one folder for the file-open dialog, an entry at a time: its folders and the
// files that match the masks, with size and time of last change. Reading one entry at a
// time lets the caller stop between any two and go on from another thread.
#include <dirent.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace openfile {

// One entry as the reader finds it.
struct FolderEntry {
    std::string name;           // as stored on disk
    std::int64_t size = 0;      // bytes; 0 for a folder
    std::int64_t modified = 0;  // milliseconds since the epoch
    bool folder = false;
};

// The list's order: folders first, then names without regard to case, runs of digits by
// their value, so that "Game 9" comes before "Game 10"; names that differ only there are
// ordered by their bytes.
//
// An entry's sort text holds that order as bytes: its kind, then its name's letters
// without their case and each run of digits as a mark, its length and its digits without
// leading zeros, then a NUL and the name's own bytes. The part before the NUL holds no
// NUL itself, so two texts compare with strcmp, the names' bytes deciding between equal
// keys.
void AppendSortText(std::string& text, bool folder, std::string_view name);
// Two sort texts, each closed by a NUL after its name: -1, 0 or 1.
int CompareSortTexts(const char* a, const char* b);
// The order of two file names, and of two entries.
int CompareNames(std::string_view a, std::string_view b);
bool NameBefore(const FolderEntry& a, const FolderEntry& b);

class FolderReader {
public:
    enum class Step { Listed, Skipped, End };

    // Hidden entries (a name that starts with a dot) are left out, as are entries that are
    // neither a folder nor a regular file, such as a link that leads nowhere.
    FolderReader(const std::string& folder, std::vector<std::string> masks);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Looks at the next entry: Listed fills entry; Skipped leaves it; End once the
    // folder is read through, or could not be read.
    Step Next(FolderEntry& entry);
    // Why the folder could not be read (an errno value), 0 when it could.
    int Error() const { return error_; }

private:
    DIR* dir_ = nullptr;
    std::vector<std::string> masks_;
    int error_ = 0;
};

}  // namespace openfile
