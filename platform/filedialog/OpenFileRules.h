#pragma once
// The rules behind the file-open call: the filter list, name masks, where the dialog
// starts and what a typed name means. They are plain functions that need no screen and
// no Qt; where the dialog goes on the screen is the rule of every window, in
// platform/desktop/Placement.h.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/OpenFileName.h"

namespace openfile {

using PathTest = std::function<bool(const std::string& path)>;

struct FilterEntry {
    std::string label;
    std::vector<std::string> masks;  // empty: every file
    bool operator==(const FilterEntry&) const = default;
};

// The NUL-separated list that the call takes for a filter as components store it,
// "label|pattern|label|pattern", closed by a second NUL.
std::string FilterList(std::string_view filter);
// The entries of a NUL-separated filter list. A label without a pattern after it lists
// nothing and is left out.
std::vector<FilterEntry> ParseFilterList(const char* list);
// Masks of one pattern piece, split at ";", blanks around each dropped.
std::vector<std::string> SplitMasks(std::string_view pattern);
// "*" and "?" wildcards, letters compared without regard to case; "*.*" matches all.
bool MatchesMask(std::string_view name, std::string_view mask);
bool MatchesAny(std::string_view name, const std::vector<std::string>& masks);
// The zero-based entry for a filter index counted from 1; out of range gives the first.
int EntryIndex(DWORD filterIndex, std::size_t count);

// An absolute, lexically normal path: a relative one is taken against base.
std::string Absolute(std::string_view path, std::string_view base);
// A name in a folder, both as the file system holds them.
std::string InFolder(std::string_view folder, std::string_view name);
// The folders from the root down to an absolute, normal path, that path last.
std::vector<std::string> FolderChain(std::string_view path);

// File names are bytes. A name read from an old disc may not be valid UTF-8; it is shown
// with each byte that breaks the encoding read as the Western Windows code page that
// such discs were made with, so "caf\xe9" reads "café". Valid UTF-8 stays as it is. The
// name is only shown this way: the dialog keeps and starts the bytes themselves.
std::string ReadableName(std::string_view name);

struct StartPoint {
    std::string folder;
    std::string name;
    bool operator==(const StartPoint&) const = default;
};
// Where the dialog opens: the folder part of the file name, else the initial folder,
// else the current directory; the first of them that is a folder wins. Folders are found
// in any case of their letters and named as on disk; isFolder is asked about that name.
// Finding a folder in any case may read the folder above it, so this is for a thread
// that may wait for the medium.
StartPoint StartingPoint(std::string_view fileName, std::string_view initialDir, std::string_view currentDir,
                         const PathTest& isFolder);
// The name part of a file name, the name that StartingPoint gives; text alone.
std::string StartName(std::string_view fileName);

// The extension a default-extension text asks for, without wildcard or dot: "*.qvx"
// gives "qvx". A text that names no plain extension gives "".
std::string DefaultExtension(std::string_view defExt);

enum class TypedKind { Nothing, Folder, Masks, File };
struct Typed {
    TypedKind kind = TypedKind::Nothing;
    std::string path;                // Folder and File
    std::vector<std::string> masks;  // Masks
    bool operator==(const Typed&) const = default;
};
// What the text of the file-name field means in the given folder. A name without an
// extension that is not an existing file gets the default extension. Names are found in
// any case of their letters, as the disc's home system finds them, and a path is given
// as on disk; the predicates are asked about that path. A name found in no case stays
// as typed.
Typed InterpretTyped(std::string_view text, std::string_view folder, std::string_view defExt, const PathTest& isFolder,
                     const PathTest& isFile);

// Whether a path and its closing NUL fit a buffer of the given size.
bool FitsBuffer(std::string_view path, DWORD size);

// What the dialog is asked to show, taken from the record without a look at the disc.
struct Request {
    std::string title;
    std::vector<FilterEntry> entries;
    int entry = 0;  // zero-based
    // Where to start, as given; StartingPoint makes a folder of them.
    std::string fileName;
    std::string initialDir;
    std::string currentDir;
    std::string defaultExt;
};
Request RequestFrom(const OPENFILENAMEA& ofn, std::string_view currentDir);

// What the user confirmed.
struct Choice {
    std::string path;
    int entry = 0;  // zero-based
};
// Writes a choice back into the record; FALSE when the path does not fit.
BOOL Deliver(const Choice& choice, OPENFILENAMEA& ofn);

}  // namespace openfile
