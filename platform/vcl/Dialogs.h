#pragma once
// The file-open dialog component: remembers its file and file type from one use to the
// next and shows the system's file-open dialog on Execute.
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/vcl/Classes.h"

enum TOpenOption { ofHideReadOnly, ofNoChangeDir };

class TOpenOptions {
public:
    TOpenOptions() = default;
    TOpenOptions(std::initializer_list<TOpenOption> options);
    bool Contains(TOpenOption option) const { return (bits_ >> option) & 1u; }
    void Include(TOpenOption option) { bits_ |= 1u << option; }
    bool operator==(const TOpenOptions&) const = default;

private:
    unsigned bits_ = 0;
};

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    // Labels and patterns separated by "|": "Games (*.qvx)|*.QVX".
    const std::string& Filter() const { return filter_; }
    void SetFilter(std::string filter) { filter_ = std::move(filter); }
    // The selected file type, counted from 1.
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index) { filterIndex_ = index; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(std::string_view dir);
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(std::string ext) { defaultExt_ = std::move(ext); }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions options) { options_ = options; }

    // Shows the dialog and waits. True when a file was confirmed: FileName and
    // FilterIndex then hold the choice; otherwise both keep their values.
    bool Execute();

    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;

private:
    std::string title_;
    std::string filter_;
    int filterIndex_ = 1;
    std::string fileName_;
    std::string initialDir_;
    std::string defaultExt_;
    TOpenOptions options_{ofHideReadOnly};
};
