#pragma once
// Helpers of the launch tests: temporary folders, the recorder's records, and counts of
// this process's descriptors and children.
#include <sys/types.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path operator/(const std::string& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Sets an environment variable, or unsets it for a null value, until it goes.
class ScopedEnv : public ScopedEnvironment {
public:
    ScopedEnv(const char* name, const char* value)
        : ScopedEnvironment({{name, value ? std::optional<std::string>(value) : std::nullopt}})
    {
    }
};

// Makes folder the current directory until it goes.
class ScopedCwd {
public:
    explicit ScopedCwd(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedCwd() { fs::current_path(old_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    fs::path old_;
};

// What one run of the recorder wrote: each key with its values in order.
struct Record {
    std::map<std::string, std::vector<std::string>> values;
    std::string One(const std::string& key) const;
    std::vector<std::string> All(const std::string& key) const;
};

// Catches what this process writes on standard error, until it goes.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // What was written since the last call.
    std::string Take();

private:
    int file_ = -1;
    int saved_ = -1;
};

// Mounts the folder on itself with noexec until it goes. Error() says why it could not,
// empty when it could.
class NoExecMount {
public:
    explicit NoExecMount(const fs::path& folder);
    ~NoExecMount();
    NoExecMount(const NoExecMount&) = delete;
    NoExecMount& operator=(const NoExecMount&) = delete;
    const std::string& Error() const { return error_; }

private:
    fs::path folder_;
    bool mounted_ = false;
    std::string error_;
};

// The headers of an ELF program, enough to be read but not run: a file header and its
// program header table, with a PT_INTERP entry holding interpreterField when given.
std::string ElfImage(int bits, bool bigEndian, unsigned type, const std::optional<std::string>& interpreterField);

void WriteFile(const fs::path& path, const std::string& text, bool executable);
void CopyProgram(const fs::path& from, const fs::path& to, bool executable = true);

// The records in the folder, keyed by process id, once there are at least count of them
// or the wait limit passed.
std::map<pid_t, Record> WaitForRecords(const fs::path& folder, std::size_t count);

int CountOpenDescriptors();
// Processes whose parent is this one, running or ended but not yet reaped.
int CountChildren();
