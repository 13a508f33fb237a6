#include "platform/process/ProcessPlan.h"

#include "platform/names/NameCase.h"
#include "platform/process/CommandLine.h"
#include "platform/process/ProcessImage.h"
#include "platform/process/ProcessSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

std::vector<std::string> ProgramCandidates(const char* applicationName, const CommandLine& line,
                                           const SearchPlaces& places)
{
    if (applicationName)
        return {applicationName};
    return SearchCandidates(ProgramFileName(line.program), places);
}

// Whether a candidate names anything at all, in any case: a folder, a pipe or a device
// under the program's name is there, and is no program, where nothing is missing.
bool NamesSomething(const std::vector<std::string>& candidates)
{
    struct stat st;
    for (const std::string& c : candidates)
        if (std::optional<std::string> spelled = FindInAnyCase(c); spelled && stat(spelled->c_str(), &st) == 0)
            return true;
    return false;
}

std::optional<CommandLine> ReadRequest(const char* applicationName, const char* commandLine)
{
    if (commandLine)
        return ParseCommandLine(commandLine);
    if (applicationName && *applicationName)
        return CommandLine{applicationName, {}};
    return std::nullopt;
}

// The program file, held without being opened for reading, so that a device is never
// opened. Every check of the plan meets this one file, whatever its name comes to mean
// while the checks run.
class ProgramFile {
public:
    explicit ProgramFile(const std::string& path) : fd_(open(path.c_str(), O_PATH | O_CLOEXEC)) {}
    ~ProgramFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    ProgramFile(const ProgramFile&) = delete;
    ProgramFile& operator=(const ProgramFile&) = delete;

    bool Stat(struct stat& st) const { return fd_ >= 0 && fstat(fd_, &st) == 0; }

    // An administrator mounts removable media noexec so that nothing on them runs; the
    // kernel enforces that for its own route only, so every route asks here first.
    bool OnNoExecMount() const
    {
        struct statvfs fs;
        return fstatvfs(fd_, &fs) == 0 && (fs.f_flag & ST_NOEXEC) != 0;
    }

    // Whether this user may execute the file, as the kernel decides it.
    bool MayExecute() const { return access(Self().c_str(), X_OK) == 0; }

    // What its contents say, read from this very file, which stays open for reading in
    // reader; nothing, with errno set, when this user may not read it.
    std::optional<ProgramImage> Image(HeldFile& reader) const
    {
        reader = HeldFile(open(Self().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (reader.Get() < 0)
            return std::nullopt;
        return ReadProgramImage(reader.Get());
    }

private:
    // The name that opens this descriptor's file again, whatever its own name now holds.
    std::string Self() const { return "/proc/self/fd/" + std::to_string(fd_); }

    int fd_;
};

// A reason the system gave, in the words the refusals use.
std::string ReasonOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "missing";
    case EACCES:
    case EPERM:
        return "not permitted";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    default:
        return std::strerror(error);
    }
}

// Why the search found no program: something of its name that is none; else, for the
// one file a path names, what the system said of it, such as that it lies in a folder
// this user may read but not search. A search through several places found nothing.
std::string NotFound(const std::vector<std::string>& candidates)
{
    if (NamesSomething(candidates))
        return "not a program";
    struct stat st;
    if (candidates.size() == 1 && stat(candidates.front().c_str(), &st) != 0)
        return ReasonOf(errno);
    return "missing";
}

// The name that the started process opens the handed program file by.
std::string HandedName()
{
    return "/dev/fd/" + std::to_string(kHandedDescriptor);
}

// The loader reads a name without a slash as a library to search for, and one that
// begins with a dash as an option of its own.
std::string AsLoaderOperand(const std::string& path)
{
    return path.starts_with('-') || path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

std::variant<ProcessPlan, Refusal> PlanProcess(const char* applicationName, const char* commandLine)
{
    std::optional<CommandLine> line = ReadRequest(applicationName, commandLine);
    if (!line) {
        bool quoted = commandLine && std::strchr(commandLine, '"');
        return Refusal{quoted ? "a double quote makes the command line ambiguous"
                              : "the command line names no program"};
    }

    SearchPlaces places = CurrentSearchPlaces();
    const std::vector<std::string> candidates = ProgramCandidates(applicationName, *line, places);
    std::optional<std::string> found = FindRegularFile(candidates);
    if (!found)
        return Refusal{NotFound(candidates)};
    ProgramFile file(*found);
    struct stat st;
    if (!file.Stat(st))
        return Refusal{ReasonOf(errno)};
    if (!S_ISREG(st.st_mode))
        return Refusal{"not a program"};
    if (file.OnNoExecMount())
        return Refusal{"not permitted: its file system is mounted noexec"};
    // Any execute bit at all means the file's modes were set by someone, and they decide
    // for this user on every route, as the kernel decides on its own. Only a file without
    // any, as media without modes give every file, starts by its contents alone.
    const bool executeBits = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (executeBits && !file.MayExecute())
        return Refusal{"not permitted"};
    HeldFile reader;
    std::optional<ProgramImage> read = file.Image(reader);
    if (!read && !executeBits)
        return Refusal{ReasonOf(errno)};
    // A program this user may execute but not read is the kernel's to start.
    const ProgramImage image = read.value_or(ProgramImage{});
    // The kernel takes only an ELF program as a loader, and refuses the rest in words
    // that depend on its version; started by name, a script would run in its place.
    if (image.kind == ImageKind::Elf && !image.interpreter.empty()) {
        std::optional<ProgramImage> loader = ReadProgramImage(image.interpreter);
        if (loader && loader->kind != ImageKind::Elf)
            return Refusal{"not a program: the loader it names is none: " + image.interpreter};
    }

    // The kernel's route and the loader's are held at the start itself: the kernel
    // refuses to execute, or to map for execution, a file on a noexec mount or without
    // this user's execute right, whatever the name leads to by then. An interpreter and
    // the runner open the file by the name they are given and check nothing, so they are
    // given the checked file itself, held open across the start; that name is also what
    // the program knows itself by ($0), and it reads the program for as long as it runs.
    ProcessPlan plan{*found, {}, {}, {}};
    if (image.kind == ImageKind::Windows) {
        std::optional<std::string> runner = FindFirst(PathCandidates("wine", places.path), IsExecutableFile);
        if (!runner)
            return Refusal{"a Windows program, and no wine on PATH to start it"};
        plan.file = *runner;
        plan.argv = {*runner, HandedName()};
        plan.handed = std::move(reader);
    } else if (executeBits) {
        plan.file = *found;
        plan.argv = {SpelledAsFound(line->program, *found)};
    } else if (image.kind == ImageKind::Script && !image.interpreter.empty()) {
        // The arguments the kernel gives an interpreter: the name as the line has it,
        // the line's one argument, then the script's path.
        plan.file = image.interpreter;
        plan.argv = {image.interpreter};
        if (image.argument)
            plan.argv.push_back(*image.argument);
        plan.argv.push_back(HandedName());
        plan.handed = std::move(reader);
    } else if (image.kind == ImageKind::Elf && !image.interpreter.empty()) {
        // The program keeps the first argument the kernel would have given it, where the
        // loader can give it one; an older loader gives it the path it is named by.
        plan.file = image.interpreter;
        plan.argv = {image.interpreter};
        if (LoaderTakesArgv0(image.interpreter))
            plan.argv.insert(plan.argv.end(), {"--argv0", SpelledAsFound(line->program, *found)});
        plan.argv.push_back(AsLoaderOperand(*found));
    } else if (image.kind == ImageKind::Elf) {
        return Refusal{"not permitted: no execute right, and the program names no loader"};
    } else {
        return Refusal{"not a program"};
    }
    plan.argv.insert(plan.argv.end(), line->args.begin(), line->args.end());
    return plan;
}

Refusal SpawnRefusal(const ProcessPlan& plan, int error)
{
    const bool direct = plan.file == plan.program;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Refusal{direct ? "missing: the interpreter or loader it names" : "missing: " + plan.file};
    case ENOEXEC:
        return Refusal{direct ? "not a program" : "not a program: " + plan.file};
    case EACCES:
    case EPERM:
        return Refusal{direct ? "not permitted" : "not permitted: " + plan.file};
    default:
        return Refusal{ReasonOf(error)};
    }
}

HeldFile::~HeldFile()
{
    if (fd_ >= 0)
        close(fd_);
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}
