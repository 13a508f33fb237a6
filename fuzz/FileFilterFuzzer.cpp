// Feeds arbitrary filters and typed names to the rules of the file-open dialog. The
// input's first line is a filter as the dialogs write it ("label|pattern|..."), the rest
// a name as the user types it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/filedialog/OpenFileRules.h"

namespace {

// The plain definition of a mask match, as a table over every pair of prefixes: slow,
// but too simple to be wrong, so the fast matcher is held against it.
bool ReferenceMatch(std::string_view name, std::string_view mask)
{
    if (mask == "*.*")
        return true;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // matched[j]: the name's first i characters match the mask's first j.
    std::vector<bool> matched(mask.size() + 1), next(mask.size() + 1);
    matched[0] = true;
    for (std::size_t j = 1; j <= mask.size(); ++j)
        matched[j] = matched[j - 1] && mask[j - 1] == '*';
    for (char c : name) {
        next[0] = false;
        for (std::size_t j = 1; j <= mask.size(); ++j) {
            char m = mask[j - 1];
            if (m == '*')
                next[j] = next[j - 1] || matched[j];
            else
                next[j] = matched[j - 1] && (m == '?' || fold(m) == fold(c));
        }
        matched.swap(next);
    }
    return matched[mask.size()];
}

void CheckEntries(const std::vector<openfile::FilterEntry>& entries, std::string_view name)
{
    for (const openfile::FilterEntry& entry : entries) {
        Require(!entry.label.empty(), "an entry has a label");
        for (const std::string& mask : entry.masks) {
            Require(!mask.empty() && mask.find(';') == std::string::npos, "a mask is one non-empty piece");
            Require(std::string_view(" \t").find(mask.front()) == std::string_view::npos
                        && std::string_view(" \t").find(mask.back()) == std::string_view::npos,
                    "a mask has no blanks around it");
            Require(openfile::MatchesMask(mask, mask) || mask.find_first_of("*?") != std::string::npos,
                    "a plain mask matches its own text");
        }
        if (name.size() <= 256)
            for (const std::string& mask : entry.masks)
                Require(openfile::MatchesMask(name, mask) == ReferenceMatch(name, mask),
                        "a mask matches exactly the names its wildcards describe");
        openfile::MatchesAny(name, entry.masks);
    }
    Require(openfile::MatchesMask(name, "*"), "a lone star matches every name");
}

void CheckTyped(std::string_view typed, const std::string& list, const std::vector<openfile::FilterEntry>& entries)
{
    auto none = [](const std::string&) { return false; };
    auto all = [](const std::string&) { return true; };
    openfile::Typed result = openfile::InterpretTyped(typed, "/disc/Free Games", "qvx", none, none);
    if (result.kind == openfile::TypedKind::File || result.kind == openfile::TypedKind::Folder)
        Require(!result.path.empty() && result.path.front() == '/', "a typed name becomes an absolute path");
    openfile::InterpretTyped(typed, "/disc", typed, all, all);
    openfile::DefaultExtension(typed);

    openfile::StartPoint start = openfile::StartingPoint(typed, typed, "/disc", none);
    Require(start.folder == "/disc", "with no folder found the dialog starts in the current one");

    // The record as the dialog component fills it, with the typed text as its file name.
    char file[MAX_PATH] = {};
    std::copy_n(typed.begin(), std::min<std::size_t>(typed.size(), sizeof file), file);
    OPENFILENAMEA ofn;
    ofn.lpstrFilter = list.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(typed.size());
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "racinggames";
    openfile::Request request = openfile::RequestFrom(ofn, "/disc");
    Require(request.entry >= 0 && (request.entries.empty() || std::size_t(request.entry) < request.entries.size()),
            "the selected entry is one of the list");

    openfile::Choice choice{result.path, static_cast<int>(entries.size())};
    if (openfile::Deliver(choice, ofn))
        Require(std::memcmp(file, result.path.c_str(), result.path.size() + 1) == 0,
                "a delivered path arrives whole, closing NUL included");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto [filter, typed] = FirstLineAndRest(AsText(data, size));
    std::string list = openfile::FilterList(filter);
    std::vector<openfile::FilterEntry> entries = openfile::ParseFilterList(list.c_str());
    CheckEntries(entries, typed);
    CheckTyped(typed, list, entries);
    return 0;
}
