#pragma once
// Turning a process-start request into the file to execute and its arguments, or into
// the reason why nothing starts.
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A descriptor of our own, closed when it goes.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(int fd) : fd_(fd) {}
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HeldFile& operator=(HeldFile&& other) noexcept;
    int Get() const { return fd_; }

private:
    int fd_ = -1;
};

struct ProcessPlan {
    std::string program;  // the program file that the request names, as found
    std::string file;     // what the kernel is asked to execute: the program or what runs it
    std::vector<std::string> argv;
    // The program file as checked, open for reading, when what runs it is given it as
    // the started process's descriptor kHandedDescriptor, by the name /dev/fd/3: an
    // interpreter or the runner opens the name it is given, which could lead to another
    // file by then. Not held when the kernel or the loader opens the program itself.
    HeldFile handed;
};

inline constexpr int kHandedDescriptor = 3;

// Why nothing starts, in words for whoever reads the launcher's standard error.
struct Refusal {
    std::string reason;
};

// Finds the program and decides how it starts, by its contents. A Windows program image
// goes to "wine" on PATH. Otherwise a file with an execute bit goes to the kernel. A file
// without any execute bit, as every file of a FAT stick or an image read without Rock
// Ridge has, starts the way the kernel would start it if it had one: a script through
// the interpreter of its "#!" line, an ELF program through the loader it names, which
// must be an ELF program itself. Nothing starts from a file system mounted noexec, by
// any route, and a file whose execute bits leave this user out starts by none.
//
// Refuses, before any process exists, when the command line is ambiguous, no file is
// found, what is found is no regular file, its file system is mounted noexec, this user
// may not execute or read it, it is no program, or a Windows program image has no runner
// on PATH. An applicationName is used as it is, unsearched. The checks, the reading of
// the contents and what an interpreter or the runner is given all meet one open file.
std::variant<ProcessPlan, Refusal> PlanProcess(const char* applicationName, const char* commandLine);

// The reason for a start of plan that the kernel refused with the error number error.
Refusal SpawnRefusal(const ProcessPlan& plan, int error);
