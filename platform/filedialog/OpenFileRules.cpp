/*
 * Turns the raw texts and numbers of a file-open record into values the dialog can use, and writes
 * the user's choice back into it. RequestFrom copies the record, StartingPoint picks the folder to
 * open in, InterpretTyped decides what a typed text means, and Deliver fills the record in again.
 * The functions keep no state of their own. Paths are made absolute by text alone; the disc is
 * consulted through SpelledAsOnDisk and the predicates that the caller passes, so the functions
 * that use those may wait for it.
 */
#include "platform/filedialog/OpenFileRules.h"

#include "platform/names/NameCase.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace openfile {

namespace {

// Gives a view into s, not a copy, so the result lasts no longer than the text behind s. Text of
// nothing but spaces and tabs gives an empty view.
std::string_view Trim(std::string_view s)
{
    const char* blanks = " \t";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Wildcard match by backtracking over the last "*": linear in practice and never
// recursive, so a long name with many stars cannot exhaust the stack.
bool Wildcard(std::string_view name, std::string_view mask)
{
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // A star in the mask is a wildcard even where the name holds a star itself.
        if (m < mask.size() && mask[m] == '*') {
            // The star first stands for nothing; starName remembers where its stretch of the name
            // begins, so that it can grow later.
            starMask = m++;
            // With "*ab" against "aab", the first "a" fits but the next fails against "b"; the
            // star then takes one "a" and the rest matches.
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || FoldCase(mask[m]) == FoldCase(name[n]))) {
            // Matching goes byte by byte, so a letter stored as two UTF-8 bytes needs two "?".
            ++n;
            ++m;
        } else if (starMask != std::string_view::npos) {
            // Let the last star take one more byte and try the mask after it again. Earlier stars
            // need no second try, since a later star can take up whatever they would have.
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; stars left in the mask may stand for nothing, anything else left means
    // no match.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// The length of the valid UTF-8 sequence at the start of s, 0 when there is none.
std::size_t Utf8Length(std::string_view s)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so s must not be empty; ReadableName calls this only while
    // bytes remain.
    unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    // 0xc0 and 0xc1 could only begin overlong forms and 0x80 to 0xbf only continue a sequence, so
    // they get 0 here.
    std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                         : lead >= 0xe0 && lead <= 0xef ? 3
                         : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                        : 0;
    if (length == 0 || s.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((at(i) & 0xc0) != 0x80)
            return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((lead == 0xe0 && at(1) < 0xa0) || (lead == 0xed && at(1) > 0x9f) || (lead == 0xf0 && at(1) < 0x90)
        || (lead == 0xf4 && at(1) > 0x8f))
        return 0;
    return length;
}

// Writes at most three bytes, so c must lie below 0x10000, as all that ReadableName passes does.
// For 0xe9 it writes 0xc3 0xa9.
void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xc0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        text += static_cast<char>(0xe0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (c & 0x3f));
    }
}

}  // namespace

std::string FilterList(std::string_view filter)
{
    std::string list(filter);
    std::replace(list.begin(), list.end(), '|', '\0');
    // One NUL ends the last piece and the second ends the list: "a|b" becomes a, NUL, b, NUL, NUL.
    // ParseFilterList relies on the second to stop.
    list.append(2, '\0');
    return list;
}

// Walks the list pair by pair until an empty piece stands where a label or a pattern should be. A
// null list gives no entries; any other must be closed by two NULs, as nothing else bounds the
// walk.
std::vector<FilterEntry> ParseFilterList(const char* list)
{
    std::vector<FilterEntry> entries;
    if (!list)
        return entries;
    while (*list) {
        std::string_view label(list);
        const char* pattern = list + label.size() + 1;
        if (!*pattern)
            break;  // a label with nothing to list
        std::string_view masks(pattern);
        entries.push_back({std::string(label), SplitMasks(masks)});
        list = pattern + masks.size() + 1;
    }
    return entries;
}

// Empty pieces are dropped, so "*.qvx; *.mid;" gives two masks and ";" gives none, which
// MatchesAny takes as every file.
std::vector<std::string> SplitMasks(std::string_view pattern)
{
    std::vector<std::string> masks;
    while (true) {
        std::size_t cut = pattern.find(';');
        std::string_view mask = Trim(pattern.substr(0, cut));
        if (!mask.empty())
            masks.emplace_back(mask);
        if (cut == std::string_view::npos)
            return masks;
        pattern.remove_prefix(cut + 1);
    }
}

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (mask == "*.*")
        return true;  // the usual spelling of "every file", with or without a dot
    return Wildcard(name, mask);
}

bool MatchesAny(std::string_view name, const std::vector<std::string>& masks)
{
    // Needed because any_of over an empty list is false, while no masks means no restriction.
    if (masks.empty())
        return true;
    return std::any_of(masks.begin(), masks.end(), [&](const std::string& mask) { return MatchesMask(name, mask); });
}

int EntryIndex(DWORD filterIndex, std::size_t count)
{
    // With three entries, 3 gives 2, while 0 and 4 give 0. An empty list also gives 0, so the
    // caller must not take the result as proof that an entry exists.
    if (filterIndex < 1 || filterIndex > count)
        return 0;
    return static_cast<int>(filterIndex - 1);
}

std::string Absolute(std::string_view path, std::string_view base)
{
    std::filesystem::path p(path);
    if (p.is_relative())
        p = std::filesystem::path(base) / p;
    // Normalising works on the text alone: "../b/" against "/home/a" becomes "/home/b/", and the
    // loop then drops the closing slash. A ".." after a link therefore goes by the spelling, not
    // by where the link leads. The root keeps its slash.
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string InFolder(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::vector<std::string> FolderChain(std::string_view path)
{
    std::vector<std::string> chain{"/"};
    // For "/a/b" the slash at 2 gives "/a", then no further slash gives the whole path and ends
    // the loop. An empty path or "/" gives the root alone.
    for (std::size_t slash = path.find('/', 1); !path.empty() && path != "/"; slash = path.find('/', slash + 1)) {
        chain.emplace_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
    }
    return chain;
}

std::string ReadableName(std::string_view name)
{
    // What the bytes 0x80 to 0x9f stand for in that code page; 0 where it has none.
    static constexpr char16_t kHigh[32] = {
        0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
        0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178,
    };
    std::string text;
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = Utf8Length(name.substr(i));
        if (length > 0) {
            text.append(name.substr(i, length));
            i += length;
            continue;
        }
        // Only this one byte is given up; the next is tested afresh, so valid text after a broken
        // byte survives. It is at least 0x80, since Utf8Length accepts all below, which keeps the
        // table index in range.
        auto byte = static_cast<unsigned char>(name[i++]);
        char32_t c = byte < 0xa0 ? kHigh[byte - 0x80] : byte;
        AppendUtf8(text, c ? c : 0xfffd);
    }
    return text;
}

StartPoint StartingPoint(std::string_view fileName, std::string_view initialDir, std::string_view currentDir,
                         const PathTest& isFolder)
{
    StartPoint start;
    std::string cwd = Absolute(currentDir, "/");
    std::vector<std::string> candidates;
    start.name = StartName(fileName);
    // A file name without a slash says nothing about a folder and adds no candidate; one whose
    // last slash comes first means the root, where the cut would leave an empty text.
    if (std::size_t slash = fileName.rfind('/'); slash != std::string_view::npos)
        candidates.push_back(SpelledAsOnDisk(Absolute(slash == 0 ? "/" : fileName.substr(0, slash), cwd)));
    if (!initialDir.empty())
        candidates.push_back(SpelledAsOnDisk(Absolute(initialDir, cwd)));
    auto found = std::find_if(candidates.begin(), candidates.end(), isFolder);
    // The candidates stand in order of preference. The current directory is the last resort and is
    // taken without asking isFolder.
    start.folder = found != candidates.end() ? *found : cwd;
    return start;
}

std::string StartName(std::string_view fileName)
{
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name.
    return std::string(fileName.substr(fileName.rfind('/') + 1));
}

std::string DefaultExtension(std::string_view defExt)
{
    // "*.*" has nothing left after this and gives "", while "*.tar.gz" leaves "tar.gz", which the
    // inner dot rules out below.
    std::size_t first = defExt.find_first_not_of("*.");
    if (first == std::string_view::npos)
        return {};
    std::string_view ext = defExt.substr(first);
    if (ext.find_first_of("*?./; ") != std::string_view::npos)
        return {};
    return std::string(ext);
}

// The order of the tests decides: wildcards without a slash are masks, then an existing folder
// wins over a file name, and whatever remains is a File, whether it exists or not.
Typed InterpretTyped(std::string_view text, std::string_view folder, std::string_view defExt, const PathTest& isFolder,
                     const PathTest& isFile)
{
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);  // a pasted path in quotes
    if (text.empty())
        return {};
    if (text.find_first_of("*?") != std::string_view::npos && text.find('/') == std::string_view::npos)
        return {TypedKind::Masks, {}, SplitMasks(text)};
    std::string path = SpelledAsOnDisk(Absolute(text, folder));
    if (isFolder(path))
        return {TypedKind::Folder, path, {}};
    std::string ext = DefaultExtension(defExt);
    std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    // The extended name is looked up anew, because the first search was for another name: "game"
    // with "qvx" can find "GAME.QVX" here. An existing file without an extension is kept. name
    // views the old path and must not be used after this assignment.
    if (!ext.empty() && name.find('.') == std::string_view::npos && !isFile(path))
        path = SpelledAsOnDisk(path + "." + ext);
    return {TypedKind::File, path, {}};
}

bool FitsBuffer(std::string_view path, DWORD size)
{
    // Strictly less leaves room for the NUL: 259 bytes fit a buffer of 260, and nothing fits one
    // of 0.
    return path.size() < size;
}

Request RequestFrom(const OPENFILENAMEA& ofn, std::string_view currentDir)
{
    Request request;
    // A null pointer in the record counts as an empty text, since a std::string must not be made
    // from null.
    request.title = ofn.lpstrTitle ? ofn.lpstrTitle : "";
    request.entries = ParseFilterList(ofn.lpstrFilter);
    request.entry = EntryIndex(ofn.nFilterIndex, request.entries.size());
    // The buffer may hold no NUL, so strnlen keeps the read within nMaxFile.
    if (ofn.lpstrFile && ofn.nMaxFile > 0)
        request.fileName.assign(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
    request.initialDir = ofn.lpstrInitialDir ? ofn.lpstrInitialDir : "";
    request.currentDir = currentDir;
    request.defaultExt = ofn.lpstrDefExt ? ofn.lpstrDefExt : "";
    return request;
}

BOOL Deliver(const Choice& choice, OPENFILENAMEA& ofn)
{
    // Tested before anything is written, so a refused choice leaves the record as it was.
    if (!ofn.lpstrFile || !FitsBuffer(choice.path, ofn.nMaxFile))
        return FALSE;
    std::memcpy(ofn.lpstrFile, choice.path.c_str(), choice.path.size() + 1);
    // Back to counting from 1, the reverse of EntryIndex.
    ofn.nFilterIndex = static_cast<DWORD>(choice.entry + 1);
    return TRUE;
}

}  // namespace openfile
