/*
 * Holds the settings of a file-open dialog and turns them into one GetOpenFileNameA call. Settings
 * arrive through the setters or, by name, through SetProperty, which ends in those same setters.
 * Execute copies them into the call's structure, waits for the answer and writes the confirmed
 * file and file type back, so that the next call starts from them.
 */
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cstring>

#include "platform/filedialog/FileOpenDialog.h"
#include "platform/vcl/Properties.h"

TOpenOptions::TOpenOptions(std::initializer_list<TOpenOption> options)
{
    for (TOpenOption option : options)
        Include(option);
}

namespace {

// A repeated name changes nothing, since Include just sets a bit. An empty list gives an empty
// set, which SetOptions then puts in place of the ofHideReadOnly default.
TOpenOptions OptionsFrom(const std::vector<std::string>& names)
{
    static constexpr Named<TOpenOption> known[] = {
        {"ofHideReadOnly", ofHideReadOnly},
        {"ofNoChangeDir", ofNoChangeDir},
    };
    TOpenOptions options;
    for (const std::string& name : names)
        options.Include(FromName(known, name, "option"));
    return options;
}

DWORD FlagsFrom(TOpenOptions options)
{
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING;
    if (options.Contains(ofHideReadOnly))
        flags |= OFN_HIDEREADONLY;
    if (options.Contains(ofNoChangeDir))
        flags |= OFN_NOCHANGEDIR;
    return flags;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

// Takes off one separator at most: "C:\Games\" is kept as "C:\Games", and a lone "\" is too short
// to be cut.
void TOpenDialog::SetInitialDir(std::string_view dir)
{
    // A root such as "C:\" keeps its separator; any other folder loses a trailing one.
    if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':')
        dir.remove_suffix(1);
    initialDir_ = dir;
}

bool TOpenDialog::Execute()
{
    char file[MAX_PATH] = {};
    // One byte is held back for the terminating zero already in the array; a longer name is cut to
    // fit.
    std::size_t kept = std::min(fileName_.size(), sizeof file - 1);
    std::memcpy(file, fileName_.data(), kept);
    // The structure points into this string, so it has to live until the dialog returns.
    std::string filter = openfile::FilterList(filter_);

    OPENFILENAMEA ofn;
    ofn.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(std::max(filterIndex_, 0));
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = initialDir_.c_str();
    ofn.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
    ofn.Flags = FlagsFrom(options_);
    ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
    if (!GetOpenFileNameA(&ofn))
        return false;
    fileName_ = file;
    filterIndex_ = static_cast<int>(ofn.nFilterIndex);
    return true;
}

bool TOpenDialog::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TOpenDialog> properties = {
        {"Title", [](auto& d, auto& v, auto&) { d.SetTitle(v.AsString()); }},
        {"Filter", [](auto& d, auto& v, auto&) { d.SetFilter(v.AsString()); }},
        {"FilterIndex", [](auto& d, auto& v, auto&) { d.SetFilterIndex(v.AsInt()); }},
        {"FileName", [](auto& d, auto& v, auto&) { d.SetFileName(v.AsString()); }},
        {"InitialDir", [](auto& d, auto& v, auto&) { d.SetInitialDir(v.AsString()); }},
        {"DefaultExt", [](auto& d, auto& v, auto&) { d.SetDefaultExt(v.AsString()); }},
        {"Options", [](auto& d, auto& v, auto&) { d.SetOptions(OptionsFrom(v.AsSet())); }},
    };
    return properties.Set(*this, name, value, binder) || TComponent::SetProperty(name, value, binder);
}
